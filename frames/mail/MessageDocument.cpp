#include "frames/mail/MessageDocument.h"

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "richtext/DocumentFormats.h"
#include "services/FileDialogs.h"
#include "services/LocalizedTexts.h"

namespace {

constexpr double FontSize = 10;
constexpr int RuleLength = 43;

std::unique_ptr<TRichDocument> NewDocument() {
    auto document = std::make_unique<TRichDocument>();
    document->SetBaseFont(QStringLiteral("Arial"), FontSize);
    return document;
}

void AppendHtml(TRichDocument& document, const QString& html, const TMSGProperties& message) {
    for (const TMSGProperty* attachment : message.GetAttachments())
        if (const QString id = attachment->SubProperties.GetText(Tag::AttachContentId); !id.isEmpty())
            document.AddPicture("cid:" + id, attachment->GetAttachmentData());
    document.AppendHtml(html);
}

void AppendRtf(TRichDocument& document, const QString& rtf) {
    try {
        AppendDocument(document, AsBytes(rtf.toLatin1()), TDocumentFormat::Rtf);
    } catch (const EFormatError&) {
        document.AppendText(rtf); // The header and the attachments are still worth showing.
    }
}

void AppendBody(TRichDocument& document, const TMSGProperties& message) {
    const TMessageBody body = message.GetShownBody();
    if (body.Format == TMailMessageFormat::mfHTML)
        AppendHtml(document, body.Text, message);
    else if (body.Format == TMailMessageFormat::mfRTF)
        AppendRtf(document, body.Text);
    else
        document.AppendText(body.Text.isEmpty() ? u'<' + GetLocalizedString(239) + u'>' : body.Text);
}

} // namespace

std::unique_ptr<TRichDocument> BodyDocument(const TMSGProperties& message) {
    auto document = NewDocument();
    AppendBody(*document, message);
    return document;
}

std::unique_ptr<TRichDocument> HeadedDocument(const TMSGProperties& message) {
    const std::pair<int, QString> lines[] = {{231, message.GetSenderName()},
                                             {232, message.GetRecipientName()},
                                             {233, message.GetCC()},
                                             {234, message.GetSubject()}};
    QString header;
    for (const auto& [label, value] : lines)
        header += GetLocalizedString(label) + ": " + value.simplified() + "\n\n";
    auto document = NewDocument();
    document->AppendText(header + QString(RuleLength, u'-') + u'\n');
    AppendBody(*document, message);
    return document;
}

void SaveMessageAs(const TMailMessage& message, const QString& path) {
    const QString extension = LowerFileExt(path);
    if (extension == u".eml")
        message.SaveToEMLFile(path);
    else if (extension == u".txt")
        SaveFile(path, WriteDocument(*HeadedDocument(message.Properties), TDocumentFormat::Text));
    else
        ThrowNoWriter(path);
}
