#include "frames/text/TextFiles.h"

#include "base/AtomicFile.h"
#include "base/Errors.h"
#include "base/MappedFile.h"
#include "base/Paths.h"
#include "controls/progress/ModalProgress.h"
#include "controls/text/DocumentPictures.h"
#include "platform/process/HelperProcess.h"
#include "readers/documents/FictionBook.h"
#include "readers/documents/WordPerfectFile.h"
#include "richtext/DocumentFormats.h"
#include "services/BackgroundWork.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr struct {
    const char* Title;
    const char* Extension;
    TDocumentFormat Format;
} SaveFormats[] = {{"Microsoft Word", "docx", TDocumentFormat::Docx},
                   {"Microsoft Word 97-2003", "doc", TDocumentFormat::Doc},
                   {"PDF", "pdf", TDocumentFormat::Pdf},
                   {"Rich Text", "rtf", TDocumentFormat::Rtf},
                   {"Plain Text", "txt", TDocumentFormat::Text},
                   {"HTML", "html", TDocumentFormat::Html}};

const QStringList WordProcessingExtensions = {".rtf", ".doc", ".dot", ".docx", ".dotx", ".docm", ".dotm"};

constexpr int WorksMilliseconds = 15000;
constexpr qint64 MaxWorksOutput = 64 << 20;

/// Beyond this, the laid-out text would not fit into memory. The side views show a file of any size.
constexpr size_t MaxTextFileSize = 64 << 20;

QByteArray ConvertWorksDocument(const QString& filePath) {
    constexpr int PollMilliseconds = 100;
    THelperProcess converter;
    converter.setStandardErrorFile(QProcess::nullDevice());
    converter.Launch("wps2html", {QFileInfo(filePath).absoluteFilePath()});
    const QDeadlineTimer deadline(WorksMilliseconds);
    while (converter.state() != QProcess::NotRunning && !converter.waitForFinished(PollMilliseconds))
        if (deadline.hasExpired() || converter.bytesAvailable() > MaxWorksOutput)
            throw EFormatError("The Works document could not be converted in time.");
    const QByteArray html = converter.readAllStandardOutput();
    if (!converter.Succeeded() || html.isEmpty() || html.startsWith("ERROR: Unsupported file format!"))
        throw EFormatError("The file is not a Works document that can be read.");
    return html;
}

QString TextOf(TMSWBaseDocument& reader, const QString& filePath) {
    reader.FileName = filePath;
    reader.Execute();
    return reader.Text().Text();
}

void LoadOwnFormat(TRichDocument& document, const QString& filePath) {
    const TMappedFile file(filePath);
    const TBytes bytes = file.Bytes();
    const bool isText = !WordProcessingExtensions.contains(LowerFileExt(filePath));
    const TDocumentFormat format = isText ? TDocumentFormat::Text : DetectDocumentFormat(bytes);
    if (format == TDocumentFormat::Text) {
        if (bytes.size() > MaxTextFileSize)
            throw EFormatError("The file is too large to be shown as a document.");
        document.SetBaseFont("Courier New", 10);
    }
    AppendDocument(document, bytes, format);
}

TDocumentFormat SaveFormatOf(const QString& filePath) {
    for (const auto& format : SaveFormats)
        if (LowerFileExt(filePath).mid(1) == QLatin1String(format.Extension))
            return format.Format;
    ThrowNoWriter(filePath);
}

} // namespace

std::unique_ptr<TRichDocument> LoadTextDocument(const QString& filePath) {
    UseImageReadersForDocuments();
    auto document = std::make_unique<TRichDocument>();
    const QString extension = LowerFileExt(filePath);
    if (extension == u".wps") {
        document->AppendHtml(QString::fromUtf8(ConvertWorksDocument(filePath)));
    } else if (extension == u".wpd") {
        TWordPerfectFile reader;
        document->AppendText(TextOf(reader, filePath));
    } else if (extension == u".fb2") {
        TFictionBook reader;
        document->AppendText(TextOf(reader, filePath));
        if (!reader.HasBook())
            throw EFormatError("The file is not a FictionBook.");
    } else {
        LoadOwnFormat(*document, filePath);
    }
    return document;
}

std::vector<TFileFilter> TextDocumentFilters() {
    std::vector<TFileFilter> filters;
    for (const auto& format : SaveFormats)
        filters.push_back({format.Title, {format.Extension}});
    return filters;
}

namespace {

/// Names what the document holds that the format has no form for; empty where it loses none of it.
QString LossMessage(const TDocumentModel& model, TDocumentFormat format) {
    // The names of TDocumentFeature.
    constexpr int FeatureTexts[] = {900, 901, 902, 903, 904, 905, 950};
    QStringList names;
    for (const TDocumentFeature feature : LostOnSaving(model, format))
        names.push_back(GetLocalizedString(FeatureTexts[int(feature)]));
    return names.isEmpty() ? QString() : GetLocalizedString(899).arg(names.join(u", "));
}

} // namespace

bool SaveTextDocument(TRichDocument& document, const QString& filePath, QWidget* owner) {
    const TDocumentFormat format = SaveFormatOf(filePath);
    if (format == TDocumentFormat::Pdf) {
        const auto pdf = WritePdf(document, owner ? TModalProgress(owner, 509, 100).Handler() : TDocumentProgress());
        if (!pdf)
            return false;
        SaveFile(filePath, *pdf);
        return true;
    }
    if (KeepsExtent(format) &&
        !document.CountExtent(owner ? TModalProgress(owner, 509, 100).Handler() : TDocumentProgress()))
        return false;
    const TDocumentModel model = document.Model();
    // Nobody is asked without a window: the loss is told, and the file saved.
    if (const QString loss = LossMessage(model, format); !loss.isEmpty()) {
        if (!owner)
            std::fputs(qPrintable(loss + u'\n'), stderr);
        else if (TDlgHelper::CreateYesCancelDlg(owner, loss, GetLocalizedString(19), TMsgDlgType::Warning) !=
                 TModalResult::Yes)
            return false;
    }
    if (!owner)
        SaveFile(filePath, WriteModel(model, format));
    else
        RunInBackground(owner, [&] { SaveFile(filePath, WriteModel(model, format)); });
    return true;
}
