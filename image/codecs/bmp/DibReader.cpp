#include "image/codecs/Reading.h"
#include "image/codecs/bmp/Dib.h"
#include "image/codecs/coding/BitStreams.h"

namespace {

/// One channel of a pixel of 16 or 32 bits.
class TBitField {
public:
    explicit TBitField(uint32_t mask) {
        const int bits = std::bit_width(mask) - (mask ? std::countr_zero(mask) : 0);
        FShift = std::bit_width(mask) - std::min(bits, 8);
        FMask = mask >> FShift;
        for (uint32_t value = 1; value <= FMask; ++value)
            FLevels[value] = uint8_t(value * 255 / FMask);
    }

    uint8_t operator()(uint32_t pixel) const { return FLevels[pixel >> FShift & FMask]; }

private:
    int FShift;
    uint32_t FMask;
    std::array<uint8_t, 256> FLevels = {};
};

/// Returns the number of colours that the header counts.
uint32_t ReadInfoHeader(TByteReader& in, TDibHeader& header) {
    // OS/2 may cut the header short anywhere; what is missing is zero.
    const QByteArray padded = ToByteArray(in.Bytes(header.Size - 4)).leftJustified(DibOs2HeaderSize, '\0');
    TByteReader fields(AsBytes(padded));
    header.Width = fields.I32();
    const int64_t height = fields.I32();
    header.Height = std::abs(height);
    header.IsTopDown = height < 0;
    fields.Skip(2);
    header.BitCount = fields.U16();
    header.Compression = TDibCompression(fields.U32());
    header.ImageSize = fields.U32();
    header.PixelsPerMeterX = fields.I32();
    header.PixelsPerMeterY = fields.I32();
    const uint32_t colorsUsed = fields.U32();
    fields.Skip(4);
    if (header.Compression == TDibCompression::BitFields || header.Compression == TDibCompression::AlphaBitFields) {
        // The masks follow the oldest header, and are part of the later ones.
        const bool follow = header.Size == DibInfoHeaderSize;
        TByteReader& masks = follow ? in : fields;
        const bool hasAlpha = !follow || header.Compression == TDibCompression::AlphaBitFields;
        header.Masks = {masks.U32(), masks.U32(), masks.U32(), hasAlpha ? masks.U32() : 0};
    }
    return colorsUsed;
}

/// The last row may lack its padding.
TBytes ReadRow(TByteReader& in, const TDibHeader& header) {
    in.Require(PackedSize(header.Width, header.BitCount));
    return in.Bytes(std::min(header.RowSize(), in.Remaining()));
}

int ReadRunLengths(TByteReader& in, const TDibHeader& header, TIEBitmap& bitmap, TProgressRec& progress) {
    enum TEscape { EndOfLine, EndOfBitmap, Delta };
    std::array<uint8_t, 256> run;
    for (int64_t x = 0, y = 0; y < header.Height;) {
        // Some writers stop after the last pixel.
        if (in.Remaining() < 2 && y == header.Height - 1 && x >= header.Width)
            return int(header.Height);
        if (in.Remaining() < 2 && y > 0)
            return int(y);
        size_t count = in.U8();
        const uint8_t value = in.U8();
        if (count > 0) {
            for (size_t i = 0; i < count; ++i)
                run[i] = header.BitCount == 8 ? value : i % 2 ? value & 15 : value >> 4;
        } else if (value == EndOfLine) {
            x = 0;
            ++y;
            progress.Advance();
        } else if (value == EndOfBitmap) {
            return int(header.Height);
        } else if (value == Delta) {
            if (in.Remaining() < 2 && y > 0)
                return int(y);
            x += in.U8();
            y += in.U8();
        } else {
            count = value;
            const uint64_t size = RowSizeAligned(value, header.BitCount, 16);
            if (in.Remaining() < size && y > 0)
                return int(y);
            UnpackSamples(in.Bytes(size), header.BitCount, {run.data(), count});
        }
        if (count > 0 && x < header.Width)
            std::copy_n(run.begin(), std::min<int64_t>(count, header.Width - x),
                        bitmap.ScanLine(header.ImageRow(int(y))) + x);
        x += int64_t(count);
    }
    return int(header.Height);
}

void ReadBitFields(TByteReader& in, const TDibHeader& header, int rows, std::array<uint32_t, 4> masks,
                   TIEBitmap& bitmap, TProgressRec& progress) {
    const TBitField red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    if (masks[3])
        bitmap.AllocateAlphaChannel();
    for (int stored = 0; stored < rows; ++stored) {
        TByteReader row(ReadRow(in, header));
        TRGB* colors = bitmap.ScanLine<TRGB>(header.ImageRow(stored));
        uint8_t* alphas = masks[3] ? bitmap.AlphaChannel().ScanLine(header.ImageRow(stored)) : nullptr;
        for (int x = 0; x < header.Width; ++x) {
            const uint32_t pixel = header.BitCount == 16 ? row.U16() : row.U32();
            colors[x] = PackRGB(red(pixel), green(pixel), blue(pixel));
            if (alphas)
                alphas[x] = alpha(pixel);
        }
        progress.Advance();
    }
    DropUnusedAlpha(bitmap);
}

void ReadPlainRows(TByteReader& in, const TDibHeader& header, int rows, TIEBitmap& bitmap, TProgressRec& progress) {
    for (int stored = 0; stored < rows; ++stored) {
        const std::span<uint8_t> row(bitmap.ScanLine(header.ImageRow(stored)), bitmap.PackedRowLen());
        UnpackSamples(ReadRow(in, header), std::min(header.BitCount, 8), row);
        progress.Advance();
    }
}

} // namespace

TDibHeader ReadDibHeader(TByteReader& in, int bitCount) {
    TDibHeader header;
    header.Size = in.U32();
    uint32_t colorsUsed = 0;
    if (header.Size < DibCoreHeaderSize)
        throw EFormatError("The bitmap's header is damaged.");
    if (header.Size == DibCoreHeaderSize) {
        header.Width = in.U16();
        header.Height = in.U16();
        in.Skip(2);
        header.BitCount = in.U16();
    } else {
        colorsUsed = ReadInfoHeader(in, header);
    }
    if (header.BitCount == 0)
        header.BitCount = bitCount;
    if (header.BitCount <= 8 && (colorsUsed == 0 || colorsUsed > PaletteSize))
        colorsUsed = 1 << header.BitCount;
    const size_t entrySize = header.Size == DibCoreHeaderSize ? 3 : 4;
    for (uint32_t i = 0; i < colorsUsed && header.BitCount <= 8 && in.Remaining() >= entrySize; ++i) {
        const TBytes entry = in.Bytes(entrySize);
        header.Palette.push_back({entry[0], entry[1], entry[2]});
    }
    return header;
}

void DescribeDib(const TDibHeader& header, TIOParamsVals& params) {
    const int bits = header.BitCount;
    DescribeImage(params, header.Width, header.Height,
                  bits <= 8    ? bits
                  : bits == 16 ? 5
                               : 8,
                  bits <= 8    ? 1
                  : bits == 32 ? 4
                               : 3);
    DescribeResolution(params, header.PixelsPerMeterX * MetersPerInch, header.PixelsPerMeterY * MetersPerInch);
    params.ColorMap = header.Palette;
}

int ReadDibRows(TByteReader& in, const TDibHeader& header, bool fourthByteIsAlpha, TIEBitmap& bitmap,
                const TIOParamsVals& params, TProgressRec& progress) {
    using enum TDibCompression;
    const int bits = header.BitCount;
    const bool hasMasks = header.Compression == BitFields || header.Compression == AlphaBitFields;
    progress.Start(header.Height);
    if ((bits == 8 && header.Compression == Rle8) || (bits == 4 && header.Compression == Rle4)) {
        RequireDataFor(params, in.Remaining());
        AllocatePaletted(bitmap, params);
        return ReadRunLengths(in, header, bitmap, progress);
    }
    // True colours have no run-length coding, so writers leave all sorts of things in the field.
    const bool isTrueColor = bits >= 24 && header.Compression != Jpeg && header.Compression != Png;
    if (header.Compression != None && !(hasMasks && bits == 16) && !isTrueColor)
        ThrowUnsupported("BMP");
    // The last row may lack its padding, but not its pixels. In memory a pixel takes a byte of its palette's index
    // or three of its colour, and one of alpha where rows are lost.
    const uint64_t memoryRowSize = uint64_t(header.Width) * (bits > 8 ? 4 : 2);
    const int rows = int(
        StoredRowsHeld(in, header.Height, header.RowSize(), PackedSize(header.Width, header.BitCount), memoryRowSize));
    const bool isDeepGray = bits == 16 && std::ranges::count(header.Masks, UINT32_MAX);
    if (bits == 1 || bits == 2 || bits == 4 || bits == 8)
        AllocatePaletted(bitmap, params);
    else if (bits == 16 || bits == 24 || bits == 32)
        bitmap.Allocate(header.Width, header.Height, isDeepGray ? ie16g : ie24RGB);
    else
        ThrowUnsupported("BMP");
    if (bits <= 8 || bits == 24 || isDeepGray) {
        ReadPlainRows(in, header, rows, bitmap, progress);
        return rows;
    }
    std::array<uint32_t, 4> masks = header.Masks;
    if (masks == decltype(masks){})
        masks = bits == 16 ? decltype(masks){0x7C00, 0x3E0, 0x1F} : decltype(masks){0xFF0000, 0xFF00, 0xFF};
    if (bits == 32 && fourthByteIsAlpha && masks[3] == 0)
        masks[3] = 0xFF000000 & ~(masks[0] | masks[1] | masks[2]);
    ReadBitFields(in, header, rows, masks, bitmap, progress);
    return rows;
}

bool KeepStoredRows(TIEBitmap& bitmap, TIOParamsVals& params, const TDibHeader& header, int rows) {
    return KeepDecodedRows(bitmap, params, header.IsTopDown ? 0 : int(header.Height) - rows, rows);
}
