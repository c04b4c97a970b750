#include "base/CodePages.h"

#include <QStringConverter>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iconv.h>
#include <map>
#include <memory>
#include <optional>

using namespace std::string_view_literals;

namespace {

struct TNamedCodePage {
    int Number;
    const char* IconvName;
    std::string_view Charsets; // Lower case, without punctuation, each between blanks.
};

// As in browsers, the names of subsets stand for their common supersets.
constexpr TNamedCodePage NamedCodePages[] = {
    {65001, "UTF-8", " utf8 unicode11utf8 "},
    {65000, "UTF-7", " utf7 unicode11utf7 "},
    {1200, "UTF-16LE", " utf16 utf16le unicode ucs2 "},
    {1201, "UTF-16BE", " utf16be unicodefffe "},
    {1252, "CP1252", " usascii ascii ansix341968 iso88591 latin1 "},
    {874, "CP874", " tis620 iso885911 "},
    {932, "CP932", " shiftjis sjis xsjis windows31j mskanji "},
    {936, "GB18030", " gb2312 gbk xgbk euccn gb18030 "},
    {54936, "GB18030", ""},
    {949, "CP949", " euckr ksc56011987 ksc5601 "},
    {51949, "CP949", ""},
    {950, "CP950", " big5 xxbig5 big5hkscs "},
    {1361, "JOHAB", " johab "},
    {10000, "MACINTOSH", " macintosh mac macroman xmacroman "},
    {32768, "MACINTOSH", ""},
    {10007, "MAC-CYRILLIC", " xmaccyrillic "},
    {10029, "MAC-CENTRALEUROPE", " xmacce "},
    {20866, "KOI8-R", " koi8r koi8 "},
    {21866, "KOI8-U", " koi8u "},
    {28591, "ISO-8859-1", ""},
    {28592, "ISO-8859-2", " iso88592 latin2 "},
    {28593, "ISO-8859-3", " iso88593 "},
    {28594, "ISO-8859-4", " iso88594 "},
    {28595, "ISO-8859-5", " iso88595 "},
    {28596, "ISO-8859-6", " iso88596 "},
    {28597, "ISO-8859-7", " iso88597 "},
    {28598, "ISO-8859-8", " iso88598 iso88598i "},
    {28599, "ISO-8859-9", " iso88599 latin5 "},
    {28603, "ISO-8859-13", " iso885913 "},
    {28605, "ISO-8859-15", " iso885915 latin9 "},
    {50220, "ISO-2022-JP-3", " iso2022jp csiso2022jp "},
    {50221, "ISO-2022-JP-3", ""},
    {50222, "ISO-2022-JP-3", ""},
    {50225, "ISO-2022-KR", " iso2022kr "},
    {51932, "EUC-JP", " eucjp xeucjp "},
    {20932, "EUC-JP", ""},
};

QByteArray IconvName(int codePage) {
    for (const auto& named : NamedCodePages)
        if (named.Number == codePage)
            return named.IconvName;
    return "CP" + QByteArray::number(codePage);
}

/// One direction between a code page and UTF-16LE.
class TConverter {
public:
    TConverter(int codePage, bool decoding) : FDecoding(decoding) {
        for (const QByteArray& name : {IconvName(codePage), IconvName(CodePage::Ansi)}) {
            FHandle = decoding ? iconv_open("UTF-16LE", name.constData()) : iconv_open(name.constData(), "UTF-16LE");
            if (IsOpen())
                break;
        }
    }

    ~TConverter() {
        if (IsOpen())
            iconv_close(FHandle);
    }

    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    QByteArray Convert(TBytes bytes, bool& lossless) {
        QByteArray result;
        char* in = const_cast<char*>(AsText(bytes).data());
        size_t inLeft = IsOpen() ? bytes.size() : 0;
        while (inLeft > 0) {
            const int error = Step(&in, &inLeft, result);
            if (error == 0 || error == E2BIG)
                continue;
            lossless = false;
            result += FDecoding ? QByteArray("\xFD\xFF") : QByteArray("?");
            const size_t skipped = std::min<size_t>(FDecoding ? 1 : 2, inLeft);
            in += skipped;
            inLeft -= skipped;
        }
        if (IsOpen())
            Step(nullptr, nullptr, result); // Flushes and resets the shift state.
        return result;
    }

private:
    bool IsOpen() const { return FHandle != iconv_t(-1); }

    int Step(char** in, size_t* inLeft, QByteArray& result) {
        char buffer[4096];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const int error = iconv(FHandle, in, inLeft, &out, &outLeft) == size_t(-1) ? errno : 0;
        result.append(buffer, out - buffer);
        return error;
    }

    iconv_t FHandle = iconv_t(-1);
    bool FDecoding;
};

TConverter& Converter(int codePage, bool decoding) {
    thread_local std::map<std::pair<int, bool>, TConverter> converters;
    if (converters.size() > 64)
        converters.clear();
    return converters.try_emplace({codePage, decoding}, codePage, decoding).first->second;
}

std::optional<QStringConverter::Encoding> UnicodeEncoding(int codePage) {
    switch (codePage) {
    case CodePage::Utf8:
        return QStringConverter::Utf8;
    case CodePage::Utf16LE:
        return QStringConverter::Utf16LE;
    case CodePage::Utf16BE:
        return QStringConverter::Utf16BE;
    case CodePage::Utf32LE:
        return QStringConverter::Utf32LE;
    case CodePage::Utf32BE:
        return QStringConverter::Utf32BE;
    default:
        return std::nullopt;
    }
}

// Windows maps the five unassigned bytes to the control characters of the same number, so every byte survives.
constexpr std::u16string_view Windows1252High =
    u"\u20AC\x81\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039"
    u"\u0152\x8D\u017D\x8F\x90\u2018\u2019\u201C\u201D\u2022\u2013\u2014"
    u"\u02DC\u2122\u0161\u203A\u0153\x9D\u017E\u0178";

QString DecodeWindows1252(TBytes bytes) {
    QString text = QString::fromLatin1(AsText(bytes).data(), qsizetype(bytes.size()));
    for (QChar& c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            c = Windows1252High[c.unicode() - 0x80];
    return text;
}

QByteArray EncodeWindows1252(QStringView text, bool& lossless) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)) {
            bytes += char(c.unicode());
        } else if (const size_t index = Windows1252High.find(c.unicode()); index != std::u16string_view::npos) {
            bytes += char(0x80 + index);
        } else {
            bytes += '?';
            lossless = false;
        }
    }
    return bytes;
}

} // namespace

QString DecodeText(TBytes bytes, int codePage) {
    if (codePage == CodePage::Ansi || codePage == 0)
        return DecodeWindows1252(bytes);
    if (const auto encoding = UnicodeEncoding(codePage))
        return QStringDecoder(*encoding, QStringConverter::Flag::Stateless)(QByteArrayView(bytes.data(), bytes.size()));
    bool lossless = true;
    const QByteArray units = Converter(codePage, true).Convert(bytes, lossless);
    return QString(reinterpret_cast<const QChar*>(units.constData()), units.size() / 2);
}

QByteArray EncodeText(QStringView text, int codePage, bool* lossless) {
    bool complete = true;
    QByteArray bytes;
    if (codePage == CodePage::Ansi || codePage == 0)
        bytes = EncodeWindows1252(text, complete);
    else if (const auto encoding = UnicodeEncoding(codePage))
        bytes = QStringEncoder(*encoding)(text);
    else
        bytes = Converter(codePage, false)
                    .Convert({reinterpret_cast<const uint8_t*>(text.data()), size_t(text.size()) * 2}, complete);
    if (lossless)
        *lossless = complete;
    return bytes;
}

int CodePageOfCharset(std::string_view name) {
    std::string key;
    for (const char c : name)
        if (std::isalnum(uint8_t(c)))
            key += char(std::tolower(uint8_t(c)));
    for (const auto& named : NamedCodePages)
        if (named.Charsets.find(' ' + key + ' ') != std::string_view::npos)
            return named.Number;
    for (const std::string_view prefix : {"windows"sv, "win"sv, "xcp"sv, "cp"sv, "ibm"sv, "ms"sv}) {
        int number = 0;
        const char* end = key.data() + key.size();
        if (key.starts_with(prefix) && std::from_chars(key.data() + prefix.size(), end, number).ptr == end)
            return number;
    }
    return 0;
}

int CodePageOfFontCharset(int charset) {
    constexpr std::pair<int, int> Charsets[] = {{0, 1252},   {77, 10000}, {128, 932},  {129, 949},  {130, 1361},
                                                {134, 936},  {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
                                                {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},
                                                {238, 1250}, {254, 437},  {255, 850}};
    for (const auto& [number, codePage] : Charsets)
        if (number == charset)
            return codePage;
    return 0;
}

bool IsValidUtf8(TBytes bytes) {
    return QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8();
}

TTextEncoding DetectTextEncoding(TBytes bytes) {
    constexpr std::pair<std::string_view, int> Marks[] = {{"\xEF\xBB\xBF"sv, CodePage::Utf8},
                                                          {"\xFF\xFE\0\0"sv, CodePage::Utf32LE},
                                                          {"\0\0\xFE\xFF"sv, CodePage::Utf32BE},
                                                          {"\xFF\xFE"sv, CodePage::Utf16LE},
                                                          {"\xFE\xFF"sv, CodePage::Utf16BE}};
    for (const auto& [mark, codePage] : Marks)
        if (StartsWith(bytes, mark))
            return {codePage, mark.size()};
    return {IsValidUtf8(bytes) ? CodePage::Utf8 : CodePage::Ansi, 0};
}

QString DecodeTextFile(TBytes bytes) {
    const TTextEncoding encoding = DetectTextEncoding(bytes);
    return DecodeText(bytes.subspan(encoding.BomSize), encoding.CodePage);
}
