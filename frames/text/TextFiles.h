#pragma once

#include "richtext/document/RichDocument.h"
#include "services/FileDialogs.h"

// How the viewer opens and saves a text document. The text frame and lxprobe both go through here.

/// Reads a file as its extension says, and a word-processing file as its content says. Throws EError.
std::unique_ptr<TRichDocument> LoadTextDocument(const QString& filePath);

/// The entries of the Save As dialog.
std::vector<TFileFilter> TextDocumentFilters();

/// Saves in the format that the extension names, showing progress over `owner` if there is one. Where the format has
/// no form for something that the document holds, the user is asked first, naming what would be lost; without an
/// owner, that is told on standard error and the file is saved. False when the user cancelled. Throws EError.
bool SaveTextDocument(TRichDocument& document, const QString& filePath, QWidget* owner = nullptr);
