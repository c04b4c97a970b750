#include "readers/mail/mime/Addresses.h"
#include "readers/mail/mime/TransferEncodings.h"
#include "readers/mail/writers/MessageWriters.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

constexpr qsizetype FoldingLength = 76;
constexpr qsizetype MaxWordLength = 900; // A line may have 998 characters (RFC 5322 2.1.1).

/// A message or one of its parts.
struct TEntity {
    QByteArray Header;
    QByteArray Body;
};

bool IsPlain(const QString& text) {
    const bool isPrintable = std::ranges::all_of(text, [](QChar c) { return c >= u' ' && c <= u'~'; });
    return isPrintable && text.size() < MaxWordLength && !text.contains(u"=?");
}

bool Matches(const QString& text, const char* pattern) {
    return text.size() < MaxWordLength && QRegularExpression(QRegularExpression::anchoredPattern(QString(pattern)),
                                                             QRegularExpression::CaseInsensitiveOption)
                                              .match(text)
                                              .hasMatch();
}

/// The text as UTF-8, in pieces of at most `size` bytes that each hold whole characters.
QByteArrayList Utf8Pieces(const QString& text, qsizetype size) {
    const QByteArray bytes = text.toUtf8();
    QByteArrayList pieces;
    for (qsizetype start = 0, end = 0; start < bytes.size(); start = end) {
        end = std::min(start + size, bytes.size());
        while (end < bytes.size() && (bytes[end] & 0xC0) == 0x80)
            --end;
        pieces << bytes.sliced(start, end - start);
    }
    return pieces;
}

// Control characters become blanks: a line break in a value must never start another field.
QString OnOneLine(QString text) {
    static const QRegularExpression controls(QStringLiteral(R"([\x00-\x1F\x7F]+)"));
    return text.replace(controls, QStringLiteral(" ")).trimmed();
}

QByteArray EncodedWords(const QString& text) {
    QByteArrayList words = Utf8Pieces(text, 39);
    for (QByteArray& word : words)
        word = "=?UTF-8?B?" + word.toBase64() + "?=";
    return words.join(' ');
}

/// A field, folded at blanks; nothing when the value is empty.
QByteArray Field(const char* name, const QByteArray& value) {
    if (value.isEmpty())
        return {};
    QByteArray text = QByteArray(name) + ':';
    const qsizetype nameEnd = text.size();
    qsizetype lineStart = 0;
    for (const QByteArray& word : value.split(' ')) {
        if (text.size() > nameEnd && !word.isEmpty() && text.size() - lineStart + word.size() >= FoldingLength) {
            text += "\r\n";
            lineStart = text.size();
        }
        text += ' ' + word;
    }
    return text + "\r\n";
}

QByteArray TextField(const char* name, const QString& value) {
    const QString text = OnOneLine(value);
    return Field(name, IsPlain(text) ? text.toLatin1() : EncodedWords(text));
}

QByteArray IdField(const char* name, QString id) {
    id = id.remove(u'<').remove(u'>').trimmed();
    return Matches(id, "[!-?A-~]+(@[!-?A-~]+)?") ? Field(name, '<' + id.toLatin1() + '>') : QByteArray();
}

bool IsInternetAddress(const QString& text) {
    return Matches(text, R"([\w!#$%&'*+/=?^`{|}~-]+(\.[\w!#$%&'*+/=?^`{|}~-]+)*@[\w-]+(\.[\w-]+)*)");
}

// Outlook lists recipients by name alone, and keeps their addresses in the recipient table.
QHash<QString, QString> AddressesByName(const TMSGProperties& message) {
    QHash<QString, QString> addresses;
    for (const TMSGProperty& item : message.Items)
        if (item.TagID == Tag::Recipient)
            for (const uint32_t tag : {Tag::EmailAddress, Tag::SmtpAddress})
                if (const QString address = item.SubProperties.GetText(tag); IsInternetAddress(address))
                    addresses.insert(item.SubProperties.GetText(Tag::DisplayName), address);
    return addresses;
}

QByteArray AddressField(const char* name, const QString& list, const QHash<QString, QString>& known) {
    const auto phrase = [](const QString& text) {
        return IsPlain(text) ? Quoted(text).toLatin1() : EncodedWords(text);
    };
    // In Outlook's lists a comma is part of a name.
    const bool hasCommas = list.contains(u'@') && !list.contains(u';');
    QByteArrayList entries;
    for (const TMailbox& mailbox : ParseMailboxes(OnOneLine(list), hasCommas ? u"," : u";")) {
        const QString address = IsInternetAddress(mailbox.Address) ? mailbox.Address : known.value(mailbox.Name);
        if (address.isEmpty()) // A group without members is the one valid way to give just a name.
            entries << phrase(mailbox.Name.isEmpty() ? mailbox.Address : mailbox.Name) + " :;";
        else if (mailbox.Name.isEmpty())
            entries << address.toLatin1();
        else
            entries << phrase(mailbox.Name) + " <" + address.toLatin1() + '>';
    }
    return Field(name, entries.join(", "));
}

QByteArray DateField(const QDateTime& date) {
    if (!date.isValid())
        return {};
    const QDateTime local = date.toLocalTime();
    const int minutes = std::abs(local.offsetFromUtc()) / 60;
    const QString offset =
        QString::asprintf("%c%02d%02d", local.offsetFromUtc() < 0 ? '-' : '+', minutes / 60, minutes % 60);
    const QString moment = QLocale::c().toString(local, u"ddd, d MMM yyyy HH:mm:ss ");
    return Field("Date", (moment + (minutes == 0 ? QStringLiteral("GMT") : offset)).toLatin1());
}

/// RFC 2231, where a quoted string will not do.
QByteArray Parameter(const QByteArray& name, const QString& value) {
    const QString text = OnOneLine(value);
    if (IsPlain(text))
        return "; " + name + '=' + Quoted(text).toLatin1();
    QByteArray sections;
    int index = 0;
    for (const QByteArray& piece : Utf8Pieces(text, 20)) {
        sections += "; " + name + '*' + QByteArray::number(index) + (index == 0 ? "*=UTF-8''" : "*=");
        sections += piece.toPercentEncoding();
        ++index;
    }
    return sections;
}

/// Text in lines of a length that mail may carry, without NUL (RFC 2045 2.7, 2.8).
bool IsLineText(const QByteArray& text, bool mayHaveEightBits) {
    qsizetype lineLength = 0;
    return std::ranges::all_of(text, [&](char c) {
        lineLength = c == '\n' ? 0 : lineLength + 1;
        return uint8_t(c) > 0 && (mayHaveEightBits || uint8_t(c) < 0x80) && lineLength < MaxWordLength;
    });
}

bool IsSevenBit(const QByteArray& text) {
    return IsLineText(text, false);
}

// A message may not be encoded (RFC 2046 5.2.1), so the label has to say what it holds.
const char* EncodingOfMessage(const QByteArray& message) {
    if (IsSevenBit(message))
        return "7bit";
    return IsLineText(message, true) ? "8bit" : "binary";
}

TEntity Leaf(const QByteArray& type, const char* encoding, const QByteArray& body) {
    return {Field("Content-Type", type) + Field("Content-Transfer-Encoding", encoding), body};
}

TEntity TextEntity(const QByteArray& type, QByteArray text) {
    text.replace("\r\n", "\n").replace('\r', '\n').replace('\n', "\r\n");
    return IsSevenBit(text) ? Leaf(type, "7bit", text) : Leaf(type, "quoted-printable", EncodeQuotedPrintable(text));
}

// Made from the parts' digest, so that the same message is always written the same way. It must not occur in them.
QByteArray BoundaryOf(const std::vector<TEntity>& parts) {
    QCryptographicHash digest(QCryptographicHash::Sha1);
    for (const TEntity& part : parts) {
        digest.addData(part.Header);
        digest.addData(part.Body);
    }
    const QByteArray seed = digest.result();
    const auto occurs = [&](const QByteArray& boundary) {
        return std::ranges::any_of(
            parts, [&](const TEntity& part) { return part.Header.contains(boundary) || part.Body.contains(boundary); });
    };
    QByteArray boundary;
    for (int attempt = 0; boundary.isEmpty() || occurs(boundary); ++attempt)
        boundary =
            "=_" +
            QCryptographicHash::hash(seed + QByteArray::number(attempt), QCryptographicHash::Sha1).toHex().left(32);
    return boundary;
}

// Each part's text is copied once, and let go of at once: an attachment may be large.
TEntity Multipart(const QByteArray& type, std::vector<TEntity> parts) {
    const QByteArray boundary = BoundaryOf(parts);
    TEntity entity{Field("Content-Type", type + "; boundary=\"" + boundary + '"')};
    qsizetype size = 0;
    for (const TEntity& part : parts)
        size += part.Header.size() + part.Body.size() + boundary.size() + 8;
    entity.Body.reserve(size + boundary.size() + 6);
    for (TEntity& part : parts) {
        entity.Body.append("--").append(boundary).append("\r\n");
        entity.Body.append(part.Header).append("\r\n").append(part.Body).append("\r\n");
        part = {};
    }
    entity.Body.append("--").append(boundary).append("--\r\n");
    return entity;
}

TEntity BodyEntity(const TMSGProperties& message) {
    std::vector<TEntity> bodies;
    const QString html = message.GetHTMLBody();
    const QString rtf = message.GetRTFBody();
    if (const QString text = message.GetBody(); !text.isEmpty() || (html.isEmpty() && rtf.isEmpty()))
        bodies.push_back(TextEntity("text/plain; charset=\"UTF-8\"", text.toUtf8()));
    if (!html.isEmpty())
        bodies.push_back(TextEntity("text/html; charset=\"UTF-8\"", html.toUtf8()));
    if (!rtf.isEmpty())
        bodies.push_back(Leaf("text/rtf", "base64", EncodeBase64Lines(rtf.toLatin1())));
    return bodies.size() == 1 ? bodies[0] : Multipart("multipart/alternative", std::move(bodies));
}

TEntity AttachmentEntity(const TMSGProperty& attachment, int index) {
    const QByteArray data = attachment.GetAttachmentData();
    const QByteArray name = Parameter("name", attachment.GetAttachmentName(index));
    QString type = attachment.SubProperties.GetText(Tag::AttachMimeTag).toLower();
    // RFC 2045 6.4: the composite types may not be encoded.
    if (!Matches(type, R"((?!multipart/|message/)[\w.+-]+/[\w.+-]+)"))
        type = QStringLiteral("application/octet-stream");
    TEntity entity = attachment.AttachmentIsEmbeddedMessage()
                         ? Leaf("message/rfc822" + name, EncodingOfMessage(data), data)
                         : Leaf(type.toLatin1() + name, "base64", EncodeBase64Lines(data));
    entity.Header += IdField("Content-ID", attachment.SubProperties.GetText(Tag::AttachContentId));
    entity.Header +=
        Field("Content-Disposition", "attachment" + Parameter("filename", attachment.GetAttachmentFileName(index)));
    return entity;
}

} // namespace

QByteArray WriteEml(const TMSGProperties& message) {
    const auto known = AddressesByName(message);
    QByteArray header = AddressField("From", message.GetSenderName(), known);
    header += AddressField("To", message.GetRecipientName(), known);
    header += AddressField("Cc", message.GetCC(), known);
    header += TextField("Subject", message.GetSubject());
    header += DateField(message.GetMessageDate());
    header += IdField("Message-ID", message.GetMessageID());
    header += Field("MIME-Version", "1.0");
    header += Field("X-Priority", QByteArray::number(5 - int(message.GetPriority())));
    header += TextField("X-Mailer", GeneratorNotice);
    header +=
        TextField("X-Authentication-Warning", message.GetPropertyAsString(Tag::AuthenticationWarning, false, false));

    std::vector<TEntity> parts = {BodyEntity(message)};
    for (const TMSGProperty* attachment : message.GetAttachments())
        parts.push_back(AttachmentEntity(*attachment, int(parts.size()) - 1));
    TEntity entity = parts.size() == 1 ? std::move(parts[0]) : Multipart("multipart/mixed", std::move(parts));
    header.reserve(header.size() + entity.Header.size() + entity.Body.size() + 2);
    header.append(entity.Header).append("\r\n").append(entity.Body);
    return header;
}
