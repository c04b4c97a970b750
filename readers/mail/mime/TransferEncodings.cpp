#include "readers/mail/mime/TransferEncodings.h"

#include <array>
#include <charconv>

namespace {

constexpr qsizetype MaxLineLength = 76;
constexpr uint8_t NoDigit = 0xFF;

constexpr auto Base64Values = [] {
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::array<uint8_t, 256> values;
    values.fill(NoDigit);
    for (size_t i = 0; i < alphabet.size(); ++i)
        values[uint8_t(alphabet[i])] = uint8_t(i);
    return values;
}();

} // namespace

QByteArray DecodeBase64(std::string_view text) {
    QByteArray data(qsizetype(text.size() / 4 * 3 + 3), Qt::Uninitialized);
    char* out = data.data();
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        const uint8_t value = Base64Values[uint8_t(c)];
        if (value != NoDigit) {
            bits = bits << 6 | value;
            count += 6;
            if (count >= 8)
                *out++ = char(bits >> (count -= 8));
        } else if (c == '=') {
            count = 0; // Some writers pad each chunk of their input, so more may follow.
        }
    }
    data.truncate(out - data.constData());
    return data;
}

QByteArray DecodeQuotedPrintable(std::string_view text) {
    QByteArray data;
    data.reserve(qsizetype(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            data += text[i];
            continue;
        }
        uint8_t byte = 0;
        const char* digits = text.data() + i + 1;
        const size_t next = std::min(text.find_first_not_of(" \t", i + 1), text.size());
        if (i + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            data += char(byte);
            i += 2;
        } else if (next == text.size() || text[next] == '\r' || text[next] == '\n') {
            i = next + text.substr(next).starts_with("\r\n");
        } else {
            data += '=';
        }
    }
    return data;
}

QByteArray DecodeContent(std::string_view content, const QByteArray& encoding) {
    if (encoding.startsWith("base64"))
        return DecodeBase64(content);
    if (encoding.startsWith("quoted"))
        return DecodeQuotedPrintable(content);
    return {content.data(), qsizetype(content.size())};
}

QByteArray EncodeBase64Lines(const QByteArray& data) {
    constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    constexpr qsizetype BytesPerLine = MaxLineLength / 4 * 3;
    const qsizetype digits = (data.size() + 2) / 3 * 4;
    // Written in place: the text of a large attachment is made once, not once more per line.
    QByteArray text(digits + (digits + MaxLineLength - 1) / MaxLineLength * 2, Qt::Uninitialized);
    char* out = text.data();
    const auto* in = reinterpret_cast<const uint8_t*>(data.constData());
    for (qsizetype lineStart = 0; lineStart < data.size(); lineStart += BytesPerLine) {
        const qsizetype lineEnd = std::min(lineStart + BytesPerLine, data.size());
        for (qsizetype i = lineStart; i < lineEnd; i += 3) {
            const qsizetype count = std::min<qsizetype>(3, lineEnd - i);
            const uint32_t bits = in[i] << 16 | (count > 1 ? in[i + 1] << 8 : 0) | (count > 2 ? in[i + 2] : 0);
            *out++ = Alphabet[bits >> 18];
            *out++ = Alphabet[bits >> 12 & 63];
            *out++ = count > 1 ? Alphabet[bits >> 6 & 63] : '=';
            *out++ = count > 2 ? Alphabet[bits & 63] : '=';
        }
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

QByteArray EncodeQuotedPrintable(const QByteArray& text) {
    QByteArray encoded;
    qsizetype lineStart = 0;
    const auto breaksAt = [&](qsizetype i) { return QByteArrayView(text).sliced(i).startsWith("\r\n"); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (breaksAt(i)) {
            encoded += "\r\n";
            lineStart = encoded.size();
            ++i;
            continue;
        }
        const char c = text[i];
        const bool endsLine = i + 1 == text.size() || breaksAt(i + 1);
        const bool isLiteral = (c > ' ' && c <= '~' && c != '=') || ((c == ' ' || c == '\t') && !endsLine);
        if (encoded.size() - lineStart + (isLiteral ? 1 : 3) >= MaxLineLength) {
            encoded += "=\r\n";
            lineStart = encoded.size();
        }
        if (isLiteral)
            encoded += c;
        else
            encoded += '=' + QByteArray(1, c).toHex().toUpper();
    }
    return encoded;
}
