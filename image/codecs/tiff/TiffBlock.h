#pragma once

#include "image/codecs/tiff/TiffPage.h"

/// One plane of a strip or tile, decompressed. Its buffers are used again for the next block.
class TTiffBlock {
public:
    explicit TTiffBlock(const TTiffPage& page);

    /// What the samples mean once they are decompressed.
    static Tiff::TPhotometric DecodedPhotometric(const TTiffPage& page);

    /// Decompresses the first `rows` rows, and returns how many of them the data held: fewer where it ends early or
    /// is damaged. Throws EFormatError when it cannot be read at all.
    int Load(int plane, int64_t index, int rows);

    /// The samples of a row, without prediction or subsampling. Those of whole bytes are big-endian, like all others.
    /// Valid until the next call.
    TBytes Row(int y);

private:
    std::span<uint8_t> Reserve(uint64_t size, uint64_t mostPossible);
    void Decompress(TBytes coded, uint64_t size, int rows);
    int DecodeJpeg(TBytes stream, int rows);
    TBytes ExpandedRow(int y);

    const TTiffPage& FPage;
    uint64_t FRowSize;
    bool FIsSubsampled;
    TBytes FDecoded;
    QByteArray FCoded;
    std::unique_ptr<uint8_t[]> FBuffer;
    uint64_t FCapacity = 0;
    std::vector<uint8_t> FRow;
};
