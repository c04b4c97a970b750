#pragma once

#include <QSizeF>

class QPrinter;
class QString;
class QWidget;
class TRichDocument;

/// In points: the paper of the document's section.
QSizeF DocumentPaper(const TRichDocument& document);

/// Prints the printer's page range, copy after copy, with progress over `owner`. A document without paper of its own
/// is laid out on the printer's. False when the printer fails.
bool PrintPages(TRichDocument& document, QPrinter& printer, QWidget* owner = nullptr);

/// Shows the print dialog with the document's paper, or the printer's where the document has none, which the user may
/// change there, and prints. If the printer fails, the user is shown `errorMessage`.
void PrintDocument(QWidget* owner, TRichDocument& document, const QString& errorMessage);
