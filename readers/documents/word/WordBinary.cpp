#include "readers/documents/word/WordBinary.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"

namespace {

constexpr uint16_t MacWord5Ident = 0xFE37;
constexpr uint16_t BareIdents[] = {0x6031, 0xA59B, 0xA5DB, 0xA5DC, 0xBE31, 0xBE32};

// Where the versions before Word 97 keep their counts and tables.
constexpr int OldStoryLengthsOffset = 52;
constexpr int OldTablesOffset = 88;
constexpr int OldTableCount = 38;
constexpr int Word2StoryCount = 5;
constexpr int Word2PieceTableOffset = 286;

int VersionOf(uint16_t ident, uint16_t fibVersion) {
    if (ident == MacWord5Ident || ident == qbswap(MacWord5Ident))
        return 5;
    if (fibVersion < 101)
        return 2;
    return fibVersion <= 102 ? 6 : fibVersion == 103 ? 0 : fibVersion <= 105 ? 7 : 8;
}

void ReadTables(TFIB& fib, TByteReader in, int count) {
    for (int i = 0; i < count; ++i)
        fib.Tables.push_back({in.U32(), in.U32()});
}

void ReadStoryLengths(TFIB& fib, TByteReader in, int count) {
    for (int story = 0; story < count; ++story)
        fib.StoryLengths[story] = in.U32();
}

void ReadWord97Part(TFIB& fib, TByteReader in) {
    constexpr int FarEastLanguageOffset = 26;
    constexpr int StoryLengthsOffset = 12;
    const TByteReader words = in.Sub(in.U16() * 2);
    if (fib.Flags & TFIB::FarEastFlag)
        fib.Language = words.At(FarEastLanguageOffset).U16();
    ReadStoryLengths(fib, in.Sub(in.U16() * 4).At(StoryLengthsOffset), WordStoryCount);
    const int count = in.U16();
    ReadTables(fib, in, count);
}

/// Keeps one character for each byte, which the positions in the file's tables count.
QString DecodeNarrow(TBytes bytes, int codePage) {
    QString text = DecodeText(bytes, codePage);
    if (text.size() != std::ssize(bytes)) {
        text.clear();
        for (size_t i = 0; i < bytes.size();) {
            const bool isPair =
                bytes[i] >= 0x80 && i + 1 < bytes.size() && DecodeText(bytes.subspan(i, 2), codePage).size() == 1;
            const size_t length = isPair ? 2 : 1;
            text += DecodeText(bytes.subspan(i, length), codePage).leftJustified(qsizetype(length), QChar(), true);
            i += length;
        }
    }
    return text;
}

} // namespace

bool TFIB::HasBareSignature(TBytes bytes) {
    return bytes.size() >= 2 && std::ranges::count(BareIdents, TByteReader(bytes).U16()) > 0;
}

TFIB TFIB::Read(TBytes mainStream) {
    TByteReader in(mainStream);
    TFIB fib;
    const uint16_t ident = in.U16();
    fib.DocVersion = VersionOf(ident, in.U16());
    fib.Language = in.At(6).U16();
    fib.Flags = in.At(10).U16();
    in.Seek(24);
    fib.TextStart = in.U32();
    fib.TextEnd = in.U32();
    if (fib.Flags & EncryptedFlag)
        return fib;
    if (fib.IsWord97()) {
        ReadWord97Part(fib, in);
    } else if (fib.DocVersion == 2) {
        ReadStoryLengths(fib, in.At(OldStoryLengthsOffset), Word2StoryCount);
        in.Seek(Word2PieceTableOffset);
        fib.Tables.resize(size_t(TWordTable::Pieces));
        fib.Tables.push_back({in.U32(), in.U16()});
    } else {
        ReadStoryLengths(fib, in.At(OldStoryLengthsOffset), WordStoryCount);
        ReadTables(fib, in.At(OldTablesOffset), OldTableCount);
    }
    return fib;
}

int CodePageOfLanguage(uint16_t language) {
    static const std::map<uint16_t, int> byLanguage = {{0x0C1A, 1251}, {0x082C, 1251}, {0x0843, 1251},
                                                       {0x0404, 950},  {0x0C04, 950},  {0x0804, 936},
                                                       {0x0812, 1361}, {0x0412, 949},  {0x041E, 874}};
    static const std::pair<int, std::vector<int>> byPrimaryLanguage[] = {{1250, {5, 14, 21, 24, 27, 36}},
                                                                         {1251, {2, 25, 28, 34, 35, 47}},
                                                                         {1253, {8}},
                                                                         {1254, {31}},
                                                                         {1257, {37, 38, 39}},
                                                                         {1255, {13}},
                                                                         {1256, {1}},
                                                                         {932, {17}}};
    if (const auto found = byLanguage.find(language); found != byLanguage.end())
        return found->second;
    for (const auto& [codePage, languages] : byPrimaryLanguage)
        if (std::ranges::count(languages, language & 0xFF) > 0)
            return codePage;
    return CodePage::Ansi;
}

TWordText::TWordText(const TFIB& fib, TBytes mainStream, TBytes tableStream, int codePage) {
    if (fib.Table(TWordTable::Pieces).Size != 0 && (fib.IsWord97() || fib.Flags & TFIB::ComplexFlag))
        ReadPieceTable(fib, tableStream);
    if (FPieces.empty()) {
        const bool isWide = fib.IsWord97() && fib.Flags & TFIB::ExtendedCharactersFlag;
        FPieces.push_back({0, (fib.TextEnd - fib.TextStart) / (isWide ? 2 : 1), fib.TextStart, isWide});
    }
    for (const TPiece& piece : FPieces) {
        const uint64_t size = uint64_t(piece.Length) * (piece.IsWide ? 2 : 1);
        // Pieces might share their bytes, but no true document is much longer than its stream.
        if (piece.Offset + size > mainStream.size() || size_t(FCharacters.size()) > 2 * mainStream.size())
            throw EFormatError("Piece Bounds out of range");
        const TBytes bytes = mainStream.subspan(piece.Offset, size);
        // [MS-DOC] 2.9.73: from Word 97 on, 8-bit text is Windows-1252 in every language.
        FCharacters += piece.IsWide ? TByteReader(bytes).Utf16(piece.Length)
                                    : DecodeNarrow(bytes, fib.IsWord97() ? CodePage::Ansi : codePage);
    }
    const auto length = uint32_t(FCharacters.size());
    for (int story = 0; story < WordStoryCount; ++story) {
        const uint32_t declared = story == 0 && fib.StoryLengths[0] == 0 ? length : fib.StoryLengths[story];
        FStarts[story + 1] = FStarts[story] + std::min(declared, length - FStarts[story]);
    }
}

void TWordText::ReadPieceTable(const TFIB& fib, TBytes tableStream) {
    constexpr uint8_t ModifierEntry = 1;
    constexpr uint8_t PieceEntry = 2;
    constexpr uint32_t NarrowFlag = 0x40000000;
    constexpr int DescriptorSize = 8;
    TByteReader in = TByteReader(tableStream).At(fib.Table(TWordTable::Pieces).Offset);
    std::vector<QByteArray> modifiers;
    uint8_t entry = in.U8();
    for (; entry == ModifierEntry; entry = in.U8())
        modifiers.push_back(ToByteArray(in.Bytes(in.U16())));
    if (entry != PieceEntry)
        return;
    TByteReader positions = in.Sub(fib.DocVersion == 2 ? in.U16() : in.U32());
    const uint64_t count = positions.Size() < 4 ? 0 : (positions.Size() - 4) / (4 + DescriptorSize);
    for (uint64_t i = 0; i < count; ++i) {
        TPiece piece;
        piece.Position = FPieces.empty() ? 0 : FPieces.back().Position + FPieces.back().Length;
        const uint32_t start = positions.U32();
        piece.Length = TByteReader(positions).U32() - start;
        TByteReader descriptor = positions.At((count + 1) * 4 + i * DescriptorSize + 2);
        piece.Offset = descriptor.U32();
        piece.IsWide = fib.IsWord97() && !(piece.Offset & NarrowFlag);
        if (fib.IsWord97() && !piece.IsWide)
            piece.Offset = (piece.Offset & ~NarrowFlag) / 2;
        if (const uint16_t reference = descriptor.U16(); reference & 1 && size_t(reference >> 1) < modifiers.size())
            piece.Modifiers = modifiers[reference >> 1];
        FPieces.push_back(std::move(piece));
    }
}
