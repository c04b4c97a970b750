#include "image/codecs/plain/Pxm.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"

namespace {

struct TPxmHeader {
    bool IsBinary = false;
    bool IsBilevel = false;
    int Channels = 1;
    int64_t Width = 0;
    int64_t Height = 0;
    int64_t MaxValue = 1;
    QStringList Comments;

    bool IsDeep() const { return MaxValue > 255; }

    TIEPixelFormat PixelFormat() const {
        return IsBilevel ? ie1g : Channels == 1 ? (IsDeep() ? ie16g : ie8g) : (IsDeep() ? ie48RGB : ie24RGB);
    }
};

bool IsDigit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

/// From after the number sign to before the line's end.
QString ReadComment(TByteReader& in) {
    const std::string_view rest = AsText(in.Data()).substr(in.Position());
    return DecodeTextFile(in.Bytes(std::min(rest.find_first_of("\r\n"), rest.size()))).trimmed();
}

void SkipToDigit(TByteReader& in, QStringList& comments) {
    while (!IsDigit(in.PeekU8())) {
        if (in.U8() == '#')
            comments.append(ReadComment(in));
    }
}

int64_t ReadNumber(TByteReader& in, QStringList& comments) {
    SkipToDigit(in, comments);
    int64_t value = 0;
    while (!in.AtEnd() && IsDigit(in.PeekU8()))
        value = std::min<int64_t>(value * 10 + in.U8() - '0', INT32_MAX);
    return value;
}

TPxmHeader ReadHeader(TByteReader& in) {
    const int form = in.U8() == 'P' ? in.U8() - '1' : -1;
    if (form < 0 || form > 5)
        throw EFormatError("The file is not a portable bitmap.");
    TPxmHeader header{form >= 3, form % 3 == 0, form % 3 == 2 ? 3 : 1};
    header.Width = ReadNumber(in, header.Comments);
    header.Height = ReadNumber(in, header.Comments);
    if (!header.IsBilevel)
        header.MaxValue = ReadNumber(in, header.Comments);
    if (header.MaxValue < 1 || header.MaxValue > UINT16_MAX)
        ThrowUnsupported("portable bitmap");
    if (in.U8() == '#') {
        header.Comments.append(ReadComment(in));
        in.Skip(1);
    }
    return header;
}

void ReadBilevelRow(TByteReader& in, TPxmHeader& header, std::span<uint8_t> row) {
    if (header.IsBinary)
        std::ranges::copy(in.Bytes(row.size()), row.begin());
    for (int x = 0; x < header.Width && !header.IsBinary; ++x) {
        SkipToDigit(in, header.Comments);
        SetBit(row.data(), x, in.U8() != '0');
    }
    InvertBytes(row);
}

template <class TSample> void ReadSampleRow(TByteReader& in, TPxmHeader& header, TSample* row) {
    constexpr int64_t Largest = std::numeric_limits<TSample>::max();
    const std::span<TSample> samples(row, header.Width * header.Channels);
    if (header.IsBinary)
        qFromBigEndian<TSample>(in.Bytes(samples.size_bytes()).data(), std::ssize(samples), row);
    else
        std::ranges::generate(samples, [&] { return TSample(std::min(ReadNumber(in, header.Comments), Largest)); });
    if (header.MaxValue != Largest) {
        for (TSample& sample : samples)
            sample = TSample(std::min(sample * Largest / header.MaxValue, Largest));
    }
}

/// How many rows the data can hold from here: all that it holds when they are binary, and an upper bound for plain
/// numbers, each at least a digit and, but for the last, a separator (bits need none). Throws for a picture too large
/// for what the data can hold.
int64_t RowsHeld(const TByteReader& in, const TPxmHeader& header) {
    const uint64_t samples = uint64_t(header.Width) * header.Channels;
    const uint64_t bytesPerSample = header.IsDeep() ? 2 : 1;
    const uint64_t packedSize = header.IsBilevel ? (header.Width + 7) / 8 : samples * bytesPerSample;
    const uint64_t rowSize = header.IsBinary ? packedSize : header.IsBilevel ? samples : 2 * samples;
    const uint64_t rowBytes = header.IsBinary || header.IsBilevel ? rowSize : rowSize - 1;
    // In memory a row takes its samples' own size, and a byte a pixel of the alpha that marks the lost rows.
    const uint64_t memoryRowSize = packedSize + header.Width;
    return StoredRowsHeld(in, header.Height, rowSize, rowBytes, memoryRowSize);
}

TIEPixelFormat FormatToWrite(const TIEBitmap& bitmap, const TIOParamsVals& params) {
    const TIEPixelFormat own = bitmap.PixelFormat();
    if (own == ie1g || WantsBilevel(params))
        return ie1g;
    // One sample may also mean a palette, whose colours must not be lost.
    if (own == ie8g || own == ie16g || (params.SamplesPerPixel == 1 && bitmap.IsGrayScale()))
        return own == ie16g ? ie16g : ie8g;
    return own == ie48RGB || params.BitsPerSample == 16 ? ie48RGB : ie24RGB;
}

} // namespace

void PXMLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TByteReader in(data);
    TPxmHeader header = ReadHeader(in);
    DescribeImage(params, header.Width, header.Height,
                  header.IsBilevel  ? 1
                  : header.IsDeep() ? 16
                                    : 8,
                  header.Channels);
    params.PXM_Comments = header.Comments;
    if (preview)
        return;
    const int rows = int(RowsHeld(in, header));
    bitmap.Allocate(header.Width, header.Height, header.PixelFormat());
    progress.Start(header.Height);
    int y = 0;
    try {
        for (; y < rows; ++y) {
            if (header.IsBilevel)
                ReadBilevelRow(in, header, {bitmap.ScanLine(y), size_t(bitmap.PackedRowLen())});
            else if (header.IsDeep())
                ReadSampleRow(in, header, bitmap.ScanLine<uint16_t>(y));
            else
                ReadSampleRow(in, header, bitmap.ScanLine(y));
            if (bitmap.PixelFormat() == ie24RGB)
                DefaultConvertColor(bitmap.ScanLine(y), iecmsRGB, bitmap.ScanLine(y), iecmsBGR, bitmap.Width());
            // Plain numbers that reach the end of the data before the picture's last may have lost digits.
            if (!header.IsBinary && !header.IsBilevel && in.AtEnd() && y + 1 < header.Height)
                break;
            progress.Advance();
        }
    } catch (const EFormatError&) {
        // The rows before the end of the data are kept.
    }
    if (y < header.Height && !KeepDecodedRows(bitmap, params, 0, y))
        ThrowCutOff();
    DeliverBitmap(bitmap, params);
}

void PXMSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const TIEPixelFormat format = FormatToWrite(bitmap, params);
    const bool isDeep = format == ie16g || format == ie48RGB;
    progress.Start(1);
    QByteArray rows =
        format == ie1g ? PackedRows(ReducedToBilevel(bitmap)) : PackedRows(*TBitmapInFormat(bitmap, {format}));
    if (format == ie1g)
        InvertBytes({reinterpret_cast<uint8_t*>(rows.data()), size_t(rows.size())});
    if (isDeep)
        qToBigEndian<uint16_t>(rows.constData(), rows.size() / 2, rows.data());
    out.Text(format == ie1g ? "P4 " : ChannelCountOf(format) == 1 ? "P5 " : "P6 ");
    for (const QString& comment : params.PXM_Comments)
        out.Text("\n# ").Bytes(comment.simplified().toUtf8()).Text("\n");
    out.Bytes(QByteArray::number(bitmap.Width())).Text(" ").Bytes(QByteArray::number(bitmap.Height()));
    out.Text(format == ie1g ? "\n" : isDeep ? " 65535\n" : " 255\n").Bytes(rows);
    progress.Advance();
}

bool PXMProbe(TBytes data) {
    constexpr size_t SearchedSize = 1 << 16;
    TByteReader in(data.first(std::min(data.size(), SearchedSize)));
    const uint8_t separator = in.At(2).U8();
    const TPxmHeader header = ReadHeader(in);
    return (separator <= ' ' || separator == '#') && header.Width > 0 && header.Height > 0;
}
