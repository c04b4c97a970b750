#pragma once

class QPrinter;
class QString;
class QWidget;
class TRichDocument;

/// Prints the printer's page range, copy after copy, with progress over `owner`. False when the printer fails.
bool PrintPages(TRichDocument& document, QPrinter& printer, QWidget* owner = nullptr);

/// Shows the print dialog and prints. If the printer fails, the user is shown `errorMessage`.
void PrintDocument(QWidget* owner, TRichDocument& document, const QString& errorMessage);
