#pragma once

#include "base/Bytes.h"
#include "richtext/document/RichDocument.h"

enum class TDocumentFormat { Text, Html, Rtf, Doc, Docx, Pdf };

/// The format of a word-processing file by its content, whatever its name says. Throws EFormatError when it has none.
TDocumentFormat DetectDocumentFormat(TBytes bytes);

/// Adds the content of a file to the end of the document. Throws EFormatError; PDF is not read.
void AppendDocument(TRichDocument& document, TBytes bytes, TDocumentFormat format);

/// The document as the content of a file.
QByteArray WriteDocument(TRichDocument& document, TDocumentFormat format);
