#include "image/codecs/plain/RawBitmap.h"

#include "base/ByteReader.h"
#include "image/codecs/Reading.h"
#include "image/core/metadata/Numbers.h"

namespace {

/// Where the samples of a bitmap lie in the data. A 1-bit image counts each byte of its rows as a sample.
class TRawLayout {
public:
    TRawLayout(const TIEBitmap& bitmap, const TIOParamsVals& params)
        : FChannels(bitmap.ChannelCount()), FIsPlanar(params.BMPRAW_Planes == plPlanar) {
        if (bitmap.IsEmpty())
            throw EError("The size of a raw bitmap must be given before it is read.");
        const TIEPixelFormat format = bitmap.PixelFormat();
        if (format == ie32f && params.BMPRAW_DataFormat == dfTextHex)
            throw EFormatError("Format unsupported");
        SampleSize = std::max(bitmap.BitCount() / FChannels / 8, 1);
        FIsReversed = (format == ie24RGB && params.BMPRAW_ChannelOrder == coRGB) ||
                      (format == ie48RGB && params.BMPRAW_ChannelOrder == coBGR);
        Planes = FIsPlanar ? FChannels : 1;
        SamplesPerRow = size_t(bitmap.PackedRowLen()) / SampleSize / Planes;
        const auto size = int64_t(SamplesPerRow * SampleSize);
        if (params.BMPRAW_DataFormat == dfBinary)
            Padding = RowSizeAligned(size, 8, std::max(params.BMPRAW_RowAlign / 8, 1) * 8) - size;
    }

    /// The position in a bitmap's row of a sample of a stored row.
    size_t OffsetOf(int plane, size_t sample) const {
        const size_t pixel = FIsPlanar ? sample : sample / FChannels;
        const size_t channel = FIsPlanar ? plane : sample % FChannels;
        return (pixel * FChannels + (FIsReversed ? FChannels - 1 - channel : channel)) * SampleSize;
    }

    size_t SampleSize;
    int Planes;
    size_t SamplesPerRow;
    uint64_t Padding = 0;

private:
    int FChannels;
    bool FIsPlanar;
    bool FIsReversed;
};

QByteArray ReadToken(TByteReader& in, std::string_view characters) {
    const std::string_view text = AsText(in.Data());
    in.Seek(text.find_first_of(characters, in.Position()));
    return ToByteArray(
        in.Bytes(std::min(text.find_first_not_of(characters, in.Position()), text.size()) - in.Position()));
}

void ReadSample(TByteReader& in, TIOBMPRAWDataFormat format, size_t size, uint8_t* sample) {
    if (format == dfBinary) {
        std::ranges::copy(in.Bytes(size), sample);
    } else if (size == sizeof(float)) {
        qToUnaligned(ReadToken(in, "0123456789.e+-").toFloat(), sample);
    } else {
        const bool isHex = format == dfTextHex;
        const uint16_t value =
            ReadToken(in, isHex ? "0123456789ABCDEF" : "0123456789").toUShort(nullptr, isHex ? 16 : 10);
        if (size == 1)
            *sample = uint8_t(value);
        else
            qToUnaligned(value, sample);
    }
}

void WriteSample(TByteWriter& out, TIOBMPRAWDataFormat format, TBytes sample) {
    if (format == dfBinary) {
        out.Bytes(sample);
    } else if (sample.size() == sizeof(float)) {
        out.Bytes(FloatToStrDot(qFromUnaligned<float>(sample.data()))).Text("\n");
    } else {
        const unsigned value = sample.size() == 1 ? sample[0] : qFromUnaligned<uint16_t>(sample.data());
        out.Bytes(QString::asprintf(format == dfTextHex ? "%04X\n" : "%u\n", value).toLatin1());
    }
}

} // namespace

void BMPRAWLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TRawLayout layout(bitmap, params);
    DescribeImage(params, bitmap.Width(), bitmap.Height(), bitmap.BitCount() / bitmap.ChannelCount(),
                  bitmap.ChannelCount());
    if (preview)
        return;
    TByteReader in = TByteReader(data).At(params.BMPRAW_HeaderSize);
    progress.Start(int64_t(layout.Planes) * bitmap.Height());
    for (int plane = 0; plane < layout.Planes; ++plane) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (size_t i = 0; i < layout.SamplesPerRow; ++i)
                ReadSample(in, params.BMPRAW_DataFormat, layout.SampleSize,
                           bitmap.ScanLine(y) + layout.OffsetOf(plane, i));
            in.Skip(std::min(layout.Padding, in.Remaining()));
            progress.Advance();
        }
    }
}

void BMPRAWSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const TRawLayout layout(bitmap, params);
    progress.Start(int64_t(layout.Planes) * bitmap.Height());
    for (int plane = 0; plane < layout.Planes; ++plane) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (size_t i = 0; i < layout.SamplesPerRow; ++i)
                WriteSample(out, params.BMPRAW_DataFormat,
                            {bitmap.ScanLine(y) + layout.OffsetOf(plane, i), layout.SampleSize});
            out.Fill(layout.Padding);
            progress.Advance();
        }
    }
}
