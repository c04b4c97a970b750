#include "readers/mail/EmlFile.h"

#include "base/CodePages.h"
#include "base/Limits.h"
#include "readers/mail/MessageCodePages.h"
#include "readers/mail/mime/Addresses.h"
#include "readers/mail/mime/HeaderFields.h"
#include "readers/mail/mime/TransferEncodings.h"

namespace {

constexpr size_t MaxParts = 10'000;

constexpr std::pair<const char*, uint32_t> TextFields[] = {
    {"Subject", Tag::Subject},
    {"Organization", Tag::Organization},
    {"Content-Type", Tag::ContentType},
    {"Content-Description", Tag::Description},
    {"Content-ID", Tag::ContentIdentifier},
    {"Message-ID", Tag::InternetMessageId},
    {"Thread-Topic", Tag::ConversationTopic},
    {"Thread-Index", Tag::ConversationIndex},
};

struct TAddressField {
    const char* Name;
    uint32_t NameTag; ///< 0 when the whole list goes into the other one.
    uint32_t AddressTag;
};

constexpr TAddressField AddressFields[] = {
    {"From", Tag::SentRepresentingName, Tag::SentRepresentingAddress},
    {"To", Tag::RcvdRepresentingName, Tag::RcvdRepresentingAddress},
    {"Cc", 0, Tag::OriginalDisplayCc},
    {"Bcc", 0, Tag::OriginalDisplayBcc},
};

struct TBodyKind {
    std::string_view MimeType;
    uint32_t Tag;
    TMailMessageFormat Format;
};

constexpr TBodyKind BodyKinds[] = {
    {"text/plain", Tag::Body, TMailMessageFormat::mfText},
    {"text/html", Tag::HtmlBody, TMailMessageFormat::mfHTML},
    {"text/rtf", Tag::RtfBody, TMailMessageFormat::mfRTF},
};

/// The parts of a multipart body (RFC 2046 5.1.1). The line break before a delimiter belongs to the delimiter.
std::vector<std::string_view> SplitMultipart(std::string_view body, const QByteArray& boundary) {
    const std::string delimiter = "--" + boundary.trimmed().toStdString();
    std::vector<std::string_view> parts;
    const char* partStart = nullptr;
    const char* previousLineEnd = body.data();
    while (!body.empty() && parts.size() < MaxParts) {
        const std::string_view line = TakeLine(body);
        if (line.starts_with(delimiter)) {
            const bool isLast = line.substr(delimiter.size()).starts_with("--");
            if (line.find_first_not_of(" \t", delimiter.size() + (isLast ? 2 : 0)) == line.npos) {
                if (partStart && partStart <= previousLineEnd)
                    parts.emplace_back(partStart, previousLineEnd);
                if (isLast)
                    return parts;
                partStart = body.data();
            }
        }
        previousLineEnd = line.data() + line.size();
    }
    if (partStart && partStart < previousLineEnd)
        parts.emplace_back(partStart, previousLineEnd);
    return parts;
}

QString DecodeCharset(TBytes bytes, const QString& charset) {
    // What is labelled ASCII and is not, is as good as unlabelled.
    const int codePage = charset.contains(u"ascii", Qt::CaseInsensitive) ? 0 : CodePageOfCharset(charset.toStdString());
    if (codePage != CodePage::Utf16LE)
        return DecodeMessageText(bytes, codePage);
    return DetectTextEncoding(bytes).BomSize > 0 ? DecodeTextFile(bytes) : DecodeText(bytes, codePage);
}

std::optional<int32_t> ParsePriority(const QByteArray& field) {
    const QByteArray value = field.toLower();
    if (value.isEmpty())
        return std::nullopt;
    if (value.contains("non-urgent") || value.contains("non-priority"))
        return -1;
    if (value.contains("urgent"))
        return 1;
    return value[0] >= '1' && value[0] <= '5' ? '3' - value[0] : 0;
}

class TEmlReader {
public:
    explicit TEmlReader(TEMLFile& file) : FMessage(file.Properties) {
        FDecode = [&file](TBytes bytes, const QString& charset) {
            QString text = DecodeCharset(bytes, charset);
            const bool isOther = !charset.isEmpty() && charset.compare(u"utf-8", Qt::CaseInsensitive) != 0;
            if (file.OnConvertCodepage && isOther && !text.isEmpty())
                file.OnConvertCodepage(charset, text);
            return text;
        };
    }

    void Read(std::string_view content) {
        const THeaderBlock header(content);
        if (header.Fields().empty() && content.find('\0') != content.npos)
            throw EFormatError("Invalid message file");
        AddHeader(header, FMessage);
        ReadContent(header, content, {}, 0);
    }

private:
    // A header is UTF-8 (RFC 6532), or else in whatever the body is.
    static QString HeaderCharset(const THeaderBlock& header, const QByteArray& value) {
        return QString::fromLatin1(IsValidUtf8(AsBytes(value)) ? "utf-8" : ContentTypeOf(header).Raw("charset"));
    }

    QString HeaderText(const THeaderBlock& header, const QByteArray& value) const {
        return FDecode(AsBytes(value), HeaderCharset(header, value));
    }

    static TParameterizedValue ContentTypeOf(const THeaderBlock& header) {
        return TParameterizedValue(header.Value("Content-Type"));
    }

    static void AddText(TMSGProperties& list, uint32_t tag, const QString& text) {
        if (!text.isEmpty())
            list.Add(tag, text);
    }

    void AddHeader(const THeaderBlock& header, TMSGProperties& list) const {
        QByteArray whole;
        for (const THeaderBlock::TField& field : header.Fields())
            whole += field.Name + ": " + field.Value + "\r\n";
        AddText(list, Tag::TransportHeaders, HeaderText(header, whole));
        for (const auto& [name, tag] : TextFields) {
            const QByteArray value = header.Value(name);
            AddText(list, tag, DecodeEncodedWords(ByteText(value), HeaderCharset(header, value), FDecode));
        }
        for (const TAddressField& field : AddressFields) {
            const QByteArray value = header.Value(field.Name);
            AddAddresses(ByteText(value), HeaderCharset(header, value), field, list);
        }
        if (const QDateTime date = ParseMessageDate(QString::fromLatin1(header.Value("Date"))); date.isValid())
            list.Add(Tag::ClientSubmitTime, date);
        for (const char* name : {"X-Priority", "Priority"})
            if (const auto priority = ParsePriority(header.Value(name)))
                list.Add(Tag::Priority, *priority);
        if (const QByteArray charset = ContentTypeOf(header).Raw("charset"); !charset.isEmpty())
            list.Add(Tag::MessageCodePage, int32_t(GetCodePageFromString(QString::fromLatin1(charset))));
    }

    /// The list is taken apart before it is decoded, so that an encoded comma or bracket stays in its name.
    void AddAddresses(const QString& byteText, const QString& charset, const TAddressField& field,
                      TMSGProperties& list) const {
        std::vector<TMailbox> mailboxes = ParseMailboxes(byteText);
        QStringList texts;
        for (TMailbox& mailbox : mailboxes) {
            mailbox = {DecodeEncodedWords(mailbox.Name, charset, FDecode),
                       DecodeEncodedWords(mailbox.Address, charset, FDecode)};
            texts << mailbox.ToText();
        }
        const bool isSplit = mailboxes.size() == 1 && field.NameTag != 0;
        AddText(list, field.NameTag, isSplit ? mailboxes[0].Name : QString());
        AddText(list, field.AddressTag, isSplit ? mailboxes[0].Address : texts.join(u", "));
    }

    void ReadContent(const THeaderBlock& header, std::string_view body, const QByteArray& parentType, int depth) {
        const TParameterizedValue contentType = ContentTypeOf(header);
        QByteArray type = contentType.Value();
        if (!type.contains('/'))
            type = parentType == "multipart/digest" ? "message/rfc822" : "text/plain";
        if (type.startsWith("multipart/")) {
            const auto parts = depth < Limits::MaxNesting ? SplitMultipart(body, contentType.Raw("boundary"))
                                                          : std::vector<std::string_view>();
            for (std::string_view part : parts) {
                if (++FPartCount > MaxParts)
                    throw EFormatError("The message has too many parts.");
                const THeaderBlock partHeader(part);
                ReadContent(partHeader, part, type, depth + 1);
            }
            if (!parts.empty())
                return;
            type = "text/plain"; // Without its boundaries, the rest is one text.
        }
        ReadLeaf(header, DecodeContent(body, header.Value("Content-Transfer-Encoding").toLower()), type, parentType);
    }

    void ReadLeaf(const THeaderBlock& header, const QByteArray& content, const QByteArray& type,
                  const QByteArray& parentType) {
        const TParameterizedValue contentType = ContentTypeOf(header);
        const TParameterizedValue disposition(header.Value("Content-Disposition"));
        const QString fileName = disposition.Text("filename", FDecode);
        const QString name = contentType.Text("name", FDecode);
        const auto* kind = std::ranges::find(BodyKinds, AsText(AsBytes(type)), &TBodyKind::MimeType);
        const bool isBody =
            kind != std::end(BodyKinds) && fileName.isEmpty() && name.isEmpty() && disposition.Value() != "attachment";

        TMSGProperties& part = FMessage.Add(Tag::Attachment).SubProperties;
        AddHeader(header, part);
        if (isBody) {
            const QString text = kind->Tag == Tag::RtfBody
                                     ? QString::fromLatin1(content)
                                     : FDecode(AsBytes(content), QString::fromLatin1(contentType.Raw("charset")));
            part.Add(Tag::MessageClass, QStringLiteral("IPM.Note"));
            AddText(part, kind->Tag, text);
            AddToBody(*kind, text, parentType == "multipart/alternative");
            return;
        }
        const QString location = HeaderText(header, header.Value("Content-Location"));
        const QString contentId = part.GetText(Tag::ContentIdentifier);
        AddText(part, Tag::AttachLongFileName, fileName);
        AddText(part, Tag::AttachFileName, name.isEmpty() ? location.section(u'/', -1) : name);
        AddText(part, Tag::AttachMimeTag, QString::fromLatin1(type));
        AddText(part, Tag::AttachContentId, QString(contentId).remove(u'<').remove(u'>'));
        part.Add(Tag::AttachData, content);
    }

    // The texts before and after an inline attachment are parts of their own; alternatives say the same twice.
    void AddToBody(const TBodyKind& kind, const QString& text, bool isAlternative) {
        if (text.trimmed().isEmpty())
            return;
        TMSGProperty*& body = FBodies[&kind - BodyKinds];
        if (!body) {
            body = &FMessage.Add(kind.Tag, text);
            FMessage.MessageFormat = kind.Format;
        } else if (!isAlternative && kind.Tag != Tag::RtfBody) {
            std::get<QString>(body->Value) += "\r\n" + text;
        }
    }

    TMSGProperties& FMessage;
    TCharsetDecoder FDecode;
    std::array<TMSGProperty*, std::size(BodyKinds)> FBodies = {};
    size_t FPartCount = 0;
};

} // namespace

void TEMLFile::ClearMessage() {
    TMailMessage::ClearMessage();
    Feml.clear();
}

void TEMLFile::Read(const QByteArray& content, const QString&) {
    Feml = content;
    const TBytes bytes = AsBytes(content);
    const TTextEncoding encoding = DetectTextEncoding(bytes.first(std::min<size_t>(bytes.size(), 4)));
    if (encoding.BomSize > 0) // The file went through a text editor.
        Feml = DecodeTextFile(bytes).toUtf8();
    TEmlReader(*this).Read(AsText(AsBytes(Feml)));
}
