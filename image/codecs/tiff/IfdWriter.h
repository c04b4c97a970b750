#pragma once

#include "base/ByteWriter.h"
#include "image/codecs/tiff/IfdReader.h"

#include <map>

/// Builds one directory of a classic TIFF structure. Long values go to the end of `out` as they are added, in its
/// byte order; the directory follows them. A tag that is added again is replaced, and one without values left out.
class TIETIFFIFDWriter {
public:
    explicit TIETIFFIFDWriter(TByteWriter& out) : FOut(out) {}

    /// Starts a structure in an empty `out`, and returns the position of the link to its first directory.
    static uint64_t WriteHeader(TByteWriter& out);

    /// The even position at which the next thing will be written. Throws EError beyond what an offset can hold.
    uint32_t NextPosition();

    TByteWriter& Out() { return FOut; }
    bool IsEmpty() const { return FEntries.empty(); }

    /// `data` is in the output's byte order.
    void WriteArrayOfByte(uint16_t tag, TIETagType type, TBytes data);

    /// For values that are in the output already.
    void AddTag(uint16_t tag, TIETagType type, uint32_t count, uint32_t position);

    void WriteIntegers(uint16_t tag, TIETagType type, const std::vector<uint32_t>& values);
    void WriteSingleShort(uint16_t tag, uint32_t value) { WriteIntegers(tag, ttShort, {value}); }
    void WriteSingleLong(uint16_t tag, uint32_t value) { WriteIntegers(tag, ttLong, {value}); }
    void WriteRationals(uint16_t tag, const std::vector<double>& values, TIETagType type = ttRational);
    void WriteString(uint16_t tag, const QByteArray& text);
    void WriteWideString(uint16_t tag, const QString& text);

    /// Writes the directory and returns its position. Its link to the `next` one is the last four bytes of `out`.
    uint32_t Finish(uint32_t next = 0);

    /// Finishes the directory as the target of the link at `link`, and returns the position of its own link.
    uint64_t FinishPage(uint64_t link, uint32_t next = 0);

private:
    struct TEntry {
        TIETagType Type;
        uint32_t Count;
        QByteArray Field;
    };

    TByteWriter& FOut;
    std::map<uint16_t, TEntry> FEntries;
};
