#pragma once

#include "base/Bytes.h"

#include <QString>

/// Windows code page numbers, which is how most formats name an encoding.
namespace CodePage {

constexpr int Ansi = 1252;
constexpr int Utf16LE = 1200;
constexpr int Utf16BE = 1201;
constexpr int Utf32LE = 12000;
constexpr int Utf32BE = 12001;
constexpr int MacRoman = 10000;
constexpr int Latin1 = 28591;
constexpr int Utf8 = 65001;

} // namespace CodePage

/// Decodes text. An unknown code page counts as Windows-1252, and invalid bytes become U+FFFD.
QString DecodeText(TBytes bytes, int codePage);

/// Encodes text. Characters that the code page lacks become '?', and `lossless` is cleared.
QByteArray EncodeText(QStringView text, int codePage, bool* lossless = nullptr);

/// The code page of a MIME, HTML or XML character set name; 0 when it is unknown.
int CodePageOfCharset(std::string_view name);

/// The code page of a Windows font character set, as RTF and the Office formats store it; 0 when it has none.
int CodePageOfFontCharset(int charset);

bool IsValidUtf8(TBytes bytes);

struct TTextEncoding {
    int CodePage = CodePage::Utf8;
    size_t BomSize = 0;
};

/// The encoding of a text file: by its byte-order mark, else UTF-8 if it is valid, else Windows-1252.
TTextEncoding DetectTextEncoding(TBytes bytes);

/// A text file's content without its byte-order mark.
QString DecodeTextFile(TBytes bytes);
