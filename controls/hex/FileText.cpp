#include "controls/hex/FileText.h"

#include "base/Errors.h"
#include "base/Log.h"

#include <bit>
#include <numeric>

namespace {

constexpr uint64_t BlockSize = 64 * 1024;
constexpr int LongestUtf8 = 4;

bool IsContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

TTextEncoding GuessEncoding(const TInputFile& file) {
    QByteArray sample = file.Read(0, BlockSize + 1);
    // The sample must not end inside a character.
    for (int cut = 0; cut < LongestUtf8 && file.Size() > BlockSize && !sample.isEmpty(); ++cut) {
        const bool inside = IsContinuation(uint8_t(sample.back()));
        sample.chop(1);
        if (!inside)
            break;
    }
    return DetectTextEncoding(AsBytes(sample));
}

} // namespace

char32_t AnsiChar(uint8_t byte) {
    static const QString characters = [] {
        std::array<uint8_t, 256> bytes;
        std::iota(bytes.begin(), bytes.end(), 0);
        return DecodeText(bytes, CodePage::Ansi);
    }();
    return characters[byte].unicode();
}

TFileText::TFileText(const QString& path) : FFile(path), FSize(FFile.Size()), FEncoding(GuessEncoding(FFile)) {
    if (CodePage() == CodePage::Utf16LE || CodePage() == CodePage::Utf16BE)
        FUnitSize = 2;
    if (CodePage() == CodePage::Utf32LE || CodePage() == CodePage::Utf32BE)
        FUnitSize = 4;
}

bool TFileText::Refresh() {
    const uint64_t size = FFile.Size();
    if (std::exchange(FSize, size) == size)
        return false;
    FCache.clear();
    return true;
}

void TFileText::Load(uint64_t offset) const {
    // The block before and the block after are read too, since views walk both ways.
    constexpr qsizetype cacheSize = 3 * BlockSize;
    FCacheStart = (std::max<uint64_t>(offset / BlockSize, 1) - 1) * BlockSize;
    FCache.clear();
    try {
        FCache = FFile.Read(FCacheStart, cacheSize);
    } catch (const EError& error) {
        qCDebug(Log) << error.Message();
    }
    FCache.append(cacheSize - FCache.size(), '\0');
}

char32_t TFileText::UnitAt(uint64_t offset) const {
    const bool bigEndian = CodePage() == CodePage::Utf16BE || CodePage() == CodePage::Utf32BE;
    char32_t unit = 0;
    for (int i = 0; i < FUnitSize; ++i)
        unit = unit << 8 | ByteAt(offset + (bigEndian ? i : FUnitSize - 1 - i));
    return unit;
}

TFileChar TFileText::Utf8At(uint64_t offset) const {
    constexpr char32_t smallestOfSize[] = {0, 0, 0x80, 0x800, 0x10000};
    constexpr TFileChar invalid{QChar::ReplacementCharacter, 1};
    const uint8_t lead = ByteAt(offset);
    const int size = std::countl_one(lead);
    if (size == 0)
        return {lead, 1};
    if (size == 1 || size > LongestUtf8)
        return invalid;
    char32_t code = lead & (0x7F >> size);
    for (int i = 1; i < size; ++i) {
        if (!IsContinuation(ByteAt(offset + i)))
            return invalid;
        code = code << 6 | (ByteAt(offset + i) & 0x3F);
    }
    const bool valid = code >= smallestOfSize[size] && code <= QChar::LastValidCodePoint && !QChar::isSurrogate(code);
    return valid ? TFileChar{code, size} : invalid;
}

TFileChar TFileText::CharAt(uint64_t offset) const {
    if (CodePage() == CodePage::Utf8)
        return Utf8At(offset);
    if (FUnitSize == 1)
        return {AnsiChar(ByteAt(offset)), 1};
    const char32_t unit = UnitAt(offset);
    if (FUnitSize == 2 && QChar::isHighSurrogate(unit) && QChar::isLowSurrogate(UnitAt(offset + 2)))
        return {QChar::surrogateToUcs4(char16_t(unit), char16_t(UnitAt(offset + 2))), 4};
    const bool valid = unit <= QChar::LastValidCodePoint && !QChar::isSurrogate(unit);
    return {valid ? unit : char32_t(QChar::ReplacementCharacter), FUnitSize};
}

uint64_t TFileText::CharStart(uint64_t offset) const {
    offset -= offset % FUnitSize;
    for (uint64_t back = FUnitSize; back < LongestUtf8 && back <= offset; back += FUnitSize) {
        if (uint64_t(CharAt(offset - back).Size) > back)
            return offset - back;
    }
    return offset;
}
