#pragma once

#include "base/ByteReader.h"
#include "image/core/Codec.h"

// Device-independent bitmaps: what BMP files, icons and cursors have in common.

enum class TDibCompression : uint32_t {
    None = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    Jpeg = 4,
    Png = 5,
    AlphaBitFields = 6
};

constexpr uint32_t DibCoreHeaderSize = 12;
constexpr uint32_t DibInfoHeaderSize = 40;
constexpr uint32_t DibOs2HeaderSize = 64;

struct TDibHeader {
    uint32_t Size = DibInfoHeaderSize;
    int64_t Width = 0;
    int64_t Height = 0;
    bool IsTopDown = false;
    int BitCount = 0;
    TDibCompression Compression = TDibCompression::None;
    uint32_t ImageSize = 0;
    int PixelsPerMeterX = 0;
    int PixelsPerMeterY = 0;
    std::array<uint32_t, 4> Masks = {}; ///< Red, green, blue, alpha.
    std::vector<TRGB> Palette;

    uint64_t RowSize() const { return uint64_t(RowSizeAligned(Width, BitCount, 32)); }
    int ImageRow(int stored) const { return IsTopDown ? stored : int(Height) - 1 - stored; }
    void SetResolution(const TIOParamsVals& params);
};

/// Reads a header with its masks and as much of its palette as `in` holds. `bitCount` stands in for a 0 there.
TDibHeader ReadDibHeader(TByteReader& in, int bitCount = 0);

void DescribeDib(const TDibHeader& header, TIOParamsVals& params);

/// Reads the rows of the described image, and returns how many of them the data holds, in the order stored: fewer
/// where it ends early. `fourthByteIsAlpha` is for 32 bits where no mask names the alpha.
int ReadDibRows(TByteReader& in, const TDibHeader& header, bool fourthByteIsAlpha, TIEBitmap& bitmap,
                const TIOParamsVals& params, TProgressRec& progress);

/// KeepDecodedRows for the first `rows` rows as stored.
[[nodiscard]] bool KeepStoredRows(TIEBitmap& bitmap, TIOParamsVals& params, const TDibHeader& header, int rows);

/// Writes a header and its palette, which is padded to the size that the bit count gives it.
void WriteDibHeader(TByteWriter& out, const TDibHeader& header);

/// The stored rows of an ie8p bitmap for up to 8 bits, or else of any bitmap. The fourth of 32 bits is from `alpha`.
QByteArray EncodeDibRows(const TDibHeader& header, const TIEBitmap& bitmap, const TIEBitmap* alpha,
                         TProgressRec& progress);
