#include "fuzz/support/Bundles.h"
#include "fuzz/support/FuzzTarget.h"
#include "readers/documents/FictionBook.h"
#include "readers/documents/WordPerfectFile.h"
#include "readers/documents/word/WordDocument.h"
#include "readers/documents/word/WordXDocument.h"
#include "richtext/DocumentFormats.h"

#include <QGuiApplication>

namespace {

void NeedApplication() {
    static int count = 1;
    static char name[] = "fuzz";
    static char* values[] = {name, nullptr};
    if (qGuiApp)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(count, values);
}

void ReadRichText(TBytes input, TDocumentFormat format) {
    NeedApplication();
    TRichDocument document;
    AppendDocument(document, input, format);
    document.PlainText();
}

template <class TReader> void ExtractText(TBytes input) {
    using enum TWordParseItem;
    TReader reader;
    reader.TextFormating = TMSTextFormating::tfHTML;
    reader.ParseItems = {wpiText, wpiVBA, wpiPictures, wpiSummaryInformation, wpiHiddenText};
    reader.LoadFromStream(input);
}

/// Word files have two readers: one for the properties and the bare text, one for the document as it is shown.
template <class TReader> void ReadWord(const QByteArray& file, TDocumentFormat format) {
    Attempt([&] { ExtractText<TReader>(AsBytes(file)); });
    ReadRichText(AsBytes(file), format);
}

} // namespace

std::vector<TFuzzTarget> FuzzTargets() {
    return {
        {"rtf", [](TBytes input) { ReadRichText(input, TDocumentFormat::Rtf); }},
        {"doc", [](TBytes input) { ReadWord<TMSWordDocument>(BundleAsCompoundFile(input), TDocumentFormat::Doc); }},
        {"docx", [](TBytes input) { ReadWord<TMSWordXDocument>(BundleAsZip(input), TDocumentFormat::Docx); }},
        {"wordperfect", ExtractText<TWordPerfectFile>},
        {"fictionbook", ExtractText<TFictionBook>},
    };
}
