#include "readers/mail/mime/HeaderFields.h"

#include "readers/mail/mime/TransferEncodings.h"

#include <QRegularExpression>

namespace {

constexpr size_t MaxFields = 10'000;

QByteArray Trimmed(std::string_view text) {
    return ToByteArray(AsBytes(text)).trimmed();
}

/// Empty unless the line starts a field.
QByteArray FieldName(std::string_view line) {
    const size_t colon = line.find(':');
    const QByteArray name = colon == line.npos ? QByteArray() : Trimmed(line.substr(0, colon));
    return std::ranges::all_of(name, [](char c) { return c > ' ' && c <= '~'; }) ? name : QByteArray();
}

// Broken mailers fold a line without indenting it. The header goes on after that if a field follows at once.
bool FieldFollows(std::string_view rest) {
    std::string_view line = TakeLine(rest);
    while (line.starts_with(' ') || line.starts_with('\t'))
        line = TakeLine(rest);
    return !FieldName(line).isEmpty();
}

/// Takes a parameter's value, and the semicolon after it, off `text`.
QByteArray TakeParameterValue(std::string_view& text) {
    text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
    const bool isQuoted = text.starts_with('"');
    QByteArray value;
    size_t i = isQuoted;
    for (; i < text.size() && text[i] != (isQuoted ? '"' : ';'); ++i) {
        // Other backslashes stay: mailers put Windows paths here unescaped.
        if (isQuoted && (text.substr(i).starts_with("\\\"") || text.substr(i).starts_with("\\\\")))
            ++i;
        value += text[i];
    }
    const size_t end = text.find(';', i);
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
    return isQuoted ? value : value.trimmed();
}

constexpr char16_t FirstByteCharacter = 0xF700;

/// The bytes that ByteText stands for.
QByteArray BytesOf(QStringView byteText) {
    QByteArray bytes(byteText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < byteText.size(); ++i) {
        const char16_t c = byteText[i].unicode();
        bytes[i] = char(c >= FirstByteCharacter + 0x80 && c <= FirstByteCharacter + 0xFF ? c - FirstByteCharacter : c);
    }
    return bytes;
}

int ZoneOffsetMinutes(const QString& zone) {
    constexpr std::pair<const char*, int> NamedZones[] = {{"EST", -5}, {"EDT", -4}, {"CST", -6}, {"CDT", -5},
                                                          {"MST", -7}, {"MDT", -6}, {"PST", -8}, {"PDT", -7}};
    for (const auto& [name, hours] : NamedZones)
        if (zone == QLatin1String(name))
            return hours * 60;
    const int digits = zone.toInt();
    return std::abs(digits) <= 1400 ? digits / 100 * 60 + digits % 100 : 0;
}

} // namespace

std::string_view TakeLine(std::string_view& text) {
    const auto end = std::ranges::find_if(text, [](char c) { return c == '\r' || c == '\n'; });
    const std::string_view line(text.begin(), end);
    text.remove_prefix(line.size());
    text.remove_prefix(text.starts_with("\r\n") ? 2 : !text.empty());
    return line;
}

THeaderBlock::THeaderBlock(std::string_view& entity) {
    // A message that was cut from a mailbox file starts with that file's separator line.
    if (std::string_view rest = entity; entity.starts_with("From ") && FieldName(TakeLine(rest)).isEmpty())
        if (FieldFollows(rest))
            entity = rest;
    while (!entity.empty() && FFields.size() < MaxFields) {
        std::string_view rest = entity;
        const std::string_view line = TakeLine(rest);
        if (line.empty()) {
            entity = rest;
            break;
        }
        const bool isIndented = line[0] == ' ' || line[0] == '\t';
        const QByteArray name = isIndented ? QByteArray() : FieldName(line);
        if (!name.isEmpty())
            FFields.push_back({name, Trimmed(line.substr(line.find(':') + 1))});
        else if (!FFields.empty() && (isIndented || FieldFollows(rest)))
            FFields.back().Value += ' ' + Trimmed(line);
        else
            break;
        entity = rest;
    }
    for (TField& field : FFields)
        field.Value = field.Value.trimmed();
}

QByteArray THeaderBlock::Value(const char* name) const {
    for (const TField& field : FFields)
        if (field.Name.compare(name, Qt::CaseInsensitive) == 0)
            return field.Value;
    return {};
}

TParameterizedValue::TParameterizedValue(const QByteArray& field) {
    std::string_view rest = AsText(AsBytes(field));
    const size_t end = std::min(rest.find_first_of("; \t"), rest.size());
    FValue = Trimmed(rest.substr(0, end)).toLower();
    rest.remove_prefix(end);
    for (size_t equals = rest.find('='); equals != rest.npos; equals = rest.find('=')) {
        const QByteArray before = Trimmed(rest.substr(0, equals)).toLower();
        const QByteArray name = before.mid(std::max(before.lastIndexOf(';'), before.lastIndexOf(' ')) + 1);
        rest.remove_prefix(equals + 1);
        const QByteArray value = TakeParameterValue(rest);
        if (!FParameters.contains(name))
            FParameters.insert(name, value);
    }
}

QString TParameterizedValue::Text(const QByteArray& name, const TCharsetDecoder& decode) const {
    QByteArray bytes;
    QString charset;
    const auto appendEncoded = [&](QByteArray section) {
        if (const auto pieces = section.split('\''); bytes.isEmpty() && pieces.size() >= 3) {
            charset = QString::fromLatin1(pieces[0]);
            section = pieces.mid(2).join('\'');
        }
        bytes += QByteArray::fromPercentEncoding(section);
    };
    appendEncoded(Raw(name + '*'));
    for (int index = 0;; ++index) {
        const QByteArray key = name + '*' + QByteArray::number(index);
        if (FParameters.contains(key + '*'))
            appendEncoded(Raw(key + '*'));
        else if (FParameters.contains(key))
            bytes += Raw(key);
        else if (index > 0) // Early writers count from 1.
            break;
    }
    if (bytes.isEmpty())
        bytes = Raw(name);
    // Encoded words are not allowed here, yet they are how most mailers write a name.
    return DecodeEncodedWords(ByteText(bytes), charset, decode);
}

QString ByteText(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = uint8_t(bytes[i]);
        text[i] = QChar(byte < 0x80 ? char16_t(byte) : char16_t(FirstByteCharacter + byte));
    }
    return text;
}

QString DecodeEncodedWords(const QString& text, const QString& outsideCharset, const TCharsetDecoder& decode) {
    static const QRegularExpression word(QStringLiteral(R"(=\?([^?*\s]*+)(?:\*[^?\s]*+)?\?([BbQq])\?([^?]*+)\?=)"));
    QString result;
    QString charset;
    QByteArray pending; // Adjacent words are decoded together, since writers split characters between them.
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : word.globalMatch(text)) {
        const QStringView between = QStringView(text).sliced(done, match.capturedStart() - done);
        const bool isAdjacent = done > 0 && between.trimmed().isEmpty();
        if (!isAdjacent || match.capturedView(1).compare(charset, Qt::CaseInsensitive) != 0)
            result += decode(AsBytes(std::exchange(pending, {})), charset);
        if (!isAdjacent)
            result += decode(AsBytes(BytesOf(between)), outsideCharset);
        charset = match.captured(1);
        QByteArray content = BytesOf(match.capturedView(3));
        if (match.capturedView(2).front().toUpper() == u'B')
            pending += DecodeBase64(AsText(AsBytes(content)));
        else
            pending += DecodeQuotedPrintable(AsText(AsBytes(content.replace('_', "=20"))));
        done = match.capturedEnd();
    }
    return result + decode(AsBytes(pending), charset) +
           decode(AsBytes(BytesOf(QStringView(text).sliced(done))), outsideCharset);
}

QDateTime ParseMessageDate(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"((\d\d?)[ -]([A-Z]{3})[A-Z]*[ -](\d{2,4}) (\d\d?) ?: ?(\d\d?)(?: ?: ?(\d\d?))? ?([+-]\d{4}|[A-Z]+)?)"));
    static const QStringList months = QStringLiteral("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC").split(u' ');
    const QRegularExpressionMatch match = form.match(text.simplified().toUpper());
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    int year = number(3);
    if (year < 1000)
        year += year < 50 ? 2000 : 1900; // RFC 5322 4.3
    const QDate date(year, int(months.indexOf(match.captured(2))) + 1, number(1));
    const QTime time(number(4), number(5), std::min(number(6), 59));
    if (!date.isValid() || !time.isValid())
        return {};
    return {date, time, Qt::OffsetFromUTC, ZoneOffsetMinutes(match.captured(7)) * 60};
}
