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

// The two ways of WriteDocument, for a window that must stay alive meanwhile.

/// Gives nothing when it was cancelled.
std::optional<QByteArray> WritePdf(TRichDocument& document, const TDocumentProgress& progress);

/// Whether the format keeps the count of the document's pages and words, which TRichDocument::CountExtent makes
/// before the model is taken.
bool KeepsExtent(TDocumentFormat format);

/// What a document may hold that some formats have no form for.
enum class TDocumentFeature {
    Comments,
    Bookmarks,
    Fields,
    ContentControls,
    Charts,
    CustomProperties,
    EmbeddedObjects ///< Objects of other programs, which are kept as their pictures where the format keeps them not.
};

/// What the document holds that saving in the format loses, each once, in the order of TDocumentFeature. A PDF is a
/// print of the document, which loses none of what it shows.
std::vector<TDocumentFeature> LostOnSaving(const TDocumentModel& model, TDocumentFormat format);

/// Any format but PDF, on any thread.
QByteArray WriteModel(const TDocumentModel& model, TDocumentFormat format);
