#include "readers/mail/MessageProperties.h"

#include "base/AtomicFile.h"
#include "base/ByteWriter.h"
#include "base/CodePages.h"
#include "readers/mail/MessageCodePages.h"
#include "readers/mail/mime/Addresses.h"

#include <QRegularExpression>

namespace {

int CodePageDeclaredInHtml(const QByteArray& html) {
    static const QRegularExpression declaration(QStringLiteral(R"(<meta[^>]+charset=["']?([\w-]+))"),
                                                QRegularExpression::CaseInsensitiveOption);
    constexpr int HeadSize = 4096;
    return CodePageOfCharset(declaration.match(QString::fromLatin1(html.left(HeadSize))).captured(1).toStdString());
}

} // namespace

TMSGProperty& TMSGProperties::Add(uint32_t tag, TMSGValue value) {
    return Items.emplace_back(TMSGProperty{.TagID = tag, .Value = std::move(value)});
}

TMSGProperty& TMSGProperties::AddStored(uint32_t tag, const QByteArray& data) {
    if (Tag::IdOf(tag) == Tag::IdOf(Tag::Body) && MessageFormat == TMailMessageFormat::mfUnknown)
        MessageFormat = TMailMessageFormat::mfText;
    else if (tag == Tag::RtfBody)
        MessageFormat = TMailMessageFormat::mfRTF;
    else if (Tag::IdOf(tag) == Tag::IdOf(Tag::HtmlBody))
        MessageFormat = TMailMessageFormat::mfHTML;
    TMSGProperty& property = Add(tag);
    property.ApplyValue(data);
    return property;
}

void TMSGProperties::Clear() {
    Items.clear();
    MessageFormat = TMailMessageFormat::mfUnknown;
}

void TMSGProperties::AssignCodePages(int inherited) {
    const int internet = FixedInteger(Tag::InternetCodePage).value_or(0);
    int ansi = FixedInteger(Tag::MessageCodePage).value_or(0);
    if (ansi == 0)
        ansi = GuessAnsiCodePage(internet, FixedInteger(Tag::MessageLocale).value_or(0));
    if (ansi == 0)
        ansi = inherited;
    for (TMSGProperty& item : Items) {
        item.CodePage = ansi;
        // [MS-OXCMSG] 2.2.1.58.6: an HTML body that is stored as bytes is in the code page it was sent in.
        const auto* bytes = std::get_if<QByteArray>(&item.Value);
        if (bytes && item.TagID == Tag::WithType(Tag::HtmlBody, PropType::Binary)) {
            if (const int declared = internet != 0 ? internet : CodePageDeclaredInHtml(*bytes))
                item.CodePage = declared;
        }
        item.SubProperties.AssignCodePages(ansi);
    }
}

const TMSGProperty* TMSGProperties::GetPropertyByTag(uint32_t tag, bool withoutType, bool includeDetails) const {
    for (const TMSGProperty& item : Items)
        if (withoutType ? item.PropertyID() == Tag::IdOf(tag) : item.TagID == tag)
            return &item;
    if (includeDetails)
        for (const TMSGProperty& item : Items)
            if (const TMSGProperty* found = item.SubProperties.GetPropertyByTag(tag, withoutType, true))
                return found;
    return nullptr;
}

QString TMSGProperties::GetPropertyAsString(uint32_t tag, bool withoutType, bool includeDetails) const {
    const TMSGProperty* property = GetPropertyByTag(tag, withoutType, includeDetails);
    return property ? property->AsString() : QString();
}

QString TMSGProperties::GetText(uint32_t tag) const {
    const QString text = GetPropertyAsString(Tag::WithType(tag, PropType::Unicode), false, false);
    return text.isEmpty() ? GetPropertyAsString(tag, true, false) : text;
}

const TMSGProperty* TMSGProperties::GetFixed(uint32_t tag) const {
    if (const TMSGProperty* property = GetPropertyByTag(tag, false, false))
        return property;
    const TMSGProperty* fixed = GetPropertyByTag(Tag::FixedProperties, false, false);
    return fixed ? fixed->SubProperties.GetPropertyByTag(tag, false, false) : nullptr;
}

QString TMSGProperties::FirstText(std::initializer_list<uint32_t> tags) const {
    for (const uint32_t tag : tags)
        if (const QString text = GetText(tag); !text.isEmpty())
            return text;
    if (!IsMainProperties)
        for (const TMSGProperty& item : Items)
            if (item.TagID != Tag::FixedProperties)
                if (const QString text = item.SubProperties.FirstText(tags); !text.isEmpty())
                    return text;
    return {};
}

std::optional<int> TMSGProperties::FixedInteger(uint32_t tag) const {
    const TMSGProperty* property = GetFixed(tag);
    const int32_t* value = property ? std::get_if<int32_t>(&property->Value) : nullptr;
    return value ? std::optional(*value) : std::nullopt;
}

QString TMSGProperties::GetSubject() const {
    return FirstText({Tag::Subject, Tag::ConversationTopic});
}

QString TMSGProperties::GetBody() const {
    return FirstText({Tag::Body});
}

QString TMSGProperties::GetHTMLBody() const {
    return FirstText({Tag::HtmlBody});
}

QString TMSGProperties::GetRTFBody() const {
    const TMSGProperty* body = GetPropertyByTag(Tag::RtfBody, true, !IsMainProperties);
    return body && std::holds_alternative<QString>(body->Value) ? body->AsString() : QString();
}

TMessageBody TMSGProperties::GetShownBody() const {
    using enum TMailMessageFormat;
    for (const TMessageBody& body : {TMessageBody{mfHTML, GetHTMLBody()}, {mfText, GetBody()}, {mfRTF, GetRTFBody()}})
        if (!body.Text.isEmpty())
            return body;
    return {};
}

QString TMSGProperties::GetTransportHeader() const {
    return FirstText({Tag::TransportHeaders});
}

QString TMSGProperties::GetMessageID() const {
    return FirstText({Tag::InternetMessageId});
}

QString TMSGProperties::GetSenderAddress() const {
    return FirstText({Tag::SentRepresentingAddress});
}

QString TMSGProperties::GetSenderName() const {
    const QString sender = TMailbox{FirstText({Tag::SentRepresentingName}), GetSenderAddress()}.ToText();
    return sender.isEmpty() ? TMailbox{FirstText({Tag::SenderName}), FirstText({Tag::SenderAddress})}.ToText() : sender;
}

QString TMSGProperties::GetRecipientName() const {
    const QString to =
        TMailbox{FirstText({Tag::RcvdRepresentingName}), FirstText({Tag::RcvdRepresentingAddress})}.ToText();
    return to.isEmpty() ? FirstText({Tag::DisplayTo}) : to;
}

QString TMSGProperties::GetCC() const {
    return FirstText({Tag::OriginalDisplayCc, Tag::DisplayCc});
}

QString TMSGProperties::GetBCC() const {
    return FirstText({Tag::OriginalDisplayBcc, Tag::DisplayBcc});
}

QDateTime TMSGProperties::GetMessageDate() const {
    for (const uint32_t tag : {Tag::ClientSubmitTime, Tag::DeliveryTime}) {
        const TMSGProperty* property = GetFixed(tag);
        if (const auto* date = property ? std::get_if<QDateTime>(&property->Value) : nullptr; date && date->isValid())
            return *date;
    }
    return {};
}

TMailMessagePriority TMSGProperties::GetPriority() const {
    // Priority runs from -2 to 2, importance from 0 to 2; the middle of each is normal.
    if (const auto priority = FixedInteger(Tag::Priority))
        return TMailMessagePriority(std::clamp(*priority, -2, 2) + 2);
    return TMailMessagePriority(std::clamp(FixedInteger(Tag::Importance).value_or(1), 0, 2) * 2);
}

int TMSGProperties::GetCodePage() const {
    return FixedInteger(Tag::MessageCodePage).value_or(FixedInteger(Tag::InternetCodePage).value_or(0));
}

QString TMSGProperties::GetHTMLCharset() const {
    return CharsetOfCodePage(GetCodePage());
}

bool TMSGProperties::MessageFlagValue(uint16_t flag) const {
    return (FixedInteger(Tag::MessageFlags).value_or(0) & flag) != 0;
}

std::vector<const TMSGProperty*> TMSGProperties::GetAttachments() const {
    std::vector<const TMSGProperty*> attachments;
    for (const TMSGProperty& item : Items) {
        const bool hasData = item.PropertyID() == Tag::IdOf(Tag::AttachData) ||
                             item.SubProperties.GetPropertyByTag(Tag::AttachData, true, false);
        if (item.GetCategory() == TMSGPropertyCategory::mpcAttachment && hasData)
            attachments.push_back(&item);
    }
    return attachments;
}

int TMSGProperties::GetAttachmentCount() const {
    return int(GetAttachments().size());
}

const TMSGProperty* TMSGProperties::GetAttachment(int index) const {
    const auto attachments = GetAttachments();
    return size_t(index) < attachments.size() ? attachments[index] : nullptr;
}

void TMSGProperties::SaveAttachmentToStream(int index, TByteWriter& stream) const {
    const TMSGProperty* attachment = GetAttachment(index);
    if (!attachment)
        throw EFileError("The message has no such attachment.");
    stream.Bytes(attachment->GetAttachmentData());
}

void TMSGProperties::SaveAttachmentToFile(int index, const QString& fileName) const {
    TByteWriter stream;
    SaveAttachmentToStream(index, stream);
    SaveFile(fileName, stream.Take());
}
