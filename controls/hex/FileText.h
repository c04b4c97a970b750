#pragma once

#include "base/CodePages.h"
#include "base/InputFile.h"

/// One character of a file and the number of bytes that it takes.
struct TFileChar {
    char32_t Code;
    int Size;
};

/// A file of any size as bytes and as characters. Only a small part around the last access is in memory.
class TFileText {
public:
    /// Throws EFileError.
    explicit TFileText(const QString& path);

    const TInputFile& File() const { return FFile; }
    uint64_t Size() const { return FSize; }

    /// Takes notice if the file has grown or shrunk, and then returns true.
    bool Refresh();

    /// Zero where nothing can be read.
    uint8_t ByteAt(uint64_t offset) const {
        if (offset - FCacheStart >= uint64_t(FCache.size()))
            Load(offset);
        return uint8_t(FCache.at(qsizetype(offset - FCacheStart)));
    }

    /// Judged by the start of the file.
    int CodePage() const { return FEncoding.CodePage; }
    uint64_t TextStart() const { return std::min<uint64_t>(FEncoding.BomSize, FSize); }
    int UnitSize() const { return FUnitSize; }

    /// The code unit at `offset`, which is a byte unless the text is UTF-16 or UTF-32.
    char32_t UnitAt(uint64_t offset) const;

    /// What is not valid in the encoding is U+FFFD.
    TFileChar CharAt(uint64_t offset) const;

    /// The start of the character that covers `offset`.
    uint64_t CharStart(uint64_t offset) const;

private:
    void Load(uint64_t offset) const;
    TFileChar Utf8At(uint64_t offset) const;

    TInputFile FFile;
    uint64_t FSize;
    TTextEncoding FEncoding;
    int FUnitSize = 1;
    mutable QByteArray FCache;
    mutable uint64_t FCacheStart = 0;
};

/// The character of a byte in Windows-1252.
char32_t AnsiChar(uint8_t byte);
