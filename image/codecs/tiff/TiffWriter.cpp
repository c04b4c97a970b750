#include "base/Deflate.h"
#include "base/Parallel.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/BitStreams.h"
#include "image/codecs/coding/Ccitt.h"
#include "image/codecs/coding/JpegMarkers.h"
#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/coding/PackBits.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffOptions.h"
#include "image/codecs/tiff/TiffSamples.h"
#include "image/core/Settings.h"
#include "platform/jpeg/JpegLibrary.h"

using namespace Tiff;

namespace {

constexpr int64_t StripSize = 512 << 10;
constexpr uint32_t JpegSubsampling = 2;

QByteArray EncodeJpegStrip(const TTiffSamples& image, const QByteArray& rows, int quality) {
    TJpegSettings settings{image.Width(),   image.Height(),  TJpegPixels::RGB, TJpegColorSpace::YCbCr,
                           JpegSubsampling, JpegSubsampling, quality};
    if (image.Photometric == TPhotometric::RGB)
        settings.ColorSpace = TJpegColorSpace::RGB;
    if (image.Photometric == TPhotometric::BlackIsZero)
        std::tie(settings.Pixels, settings.ColorSpace) = std::pair(TJpegPixels::Gray, TJpegColorSpace::Gray);
    if (image.Photometric == TPhotometric::CMYK)
        std::tie(settings.Pixels, settings.ColorSpace) = std::pair(TJpegPixels::CMYK, TJpegColorSpace::CMYK);
    TJpegEncoder encoder(settings);
    for (int y = 0; y < image.Height(); ++y)
        encoder.WriteRow(&AsBytes(rows)[y * image.RowSize()]);
    return encoder.Finish();
}

QByteArray EncodeFaxStrip(const TTiffSamples& image, TBytes rows, const TIOParamsVals& params) {
    TCcittScheme scheme = params.TIFF_Compression == ioTIFF_G3FAX2D ? TCcittScheme::Group3TwoD : TCcittScheme::Group3;
    if (image.Compression != TCompression::Group3)
        scheme = image.Compression == TCompression::Group4 ? TCcittScheme::Group4 : TCcittScheme::ModifiedHuffman;
    const QByteArray coded = CCITTEncode(rows, scheme, image.Width());
    return params.TIFF_FillOrder == LowBitFirst ? WithReversedBits(AsBytes(coded)) : coded;
}

QByteArray EncodeStrip(const TTiffSamples& image, const QByteArray& rows, const TIOParamsVals& params) {
    constexpr int ZipLevels[] = {1, 6, 9};
    if (IsFax(image.Compression))
        return EncodeFaxStrip(image, AsBytes(rows), params);
    if (image.IsJpeg())
        return EncodeJpegStrip(image, rows, params.TIFF_JPEGQuality);
    if (image.Compression == TCompression::Lzw)
        return TLzwCoders(params).EncodeTiff(AsBytes(rows));
    if (image.Compression == TCompression::Zip)
        return Deflate(AsBytes(rows), TDeflateWrapper::Zlib, ZipLevels[std::clamp(params.TIFF_ZIPCompression, 0, 2)]);
    if (image.Compression == TCompression::None)
        return rows;
    QByteArray packed;
    for (int64_t offset = 0; offset < rows.size(); offset += image.RowSize())
        PackBits(AsBytes(rows).subspan(offset, image.RowSize()), packed);
    return packed;
}

int ChooseRowsPerStrip(const TTiffSamples& image, const TIOParamsVals& params) {
    if (image.IsJpeg())
        return image.Height();
    const int64_t rows =
        params.TIFF_StripCount > 0 ? image.Height() / params.TIFF_StripCount : StripSize / image.RowSize();
    return int(std::clamp<int64_t>(rows, 1, image.Height()));
}

/// The old JPEG compression points at the stream's headers, and its strip is the coded data after them.
qsizetype WriteInterchangeTags(TIETIFFIFDWriter& page, const QByteArray& stream) {
    constexpr int BaselineProcess = 1;
    page.WriteSingleShort(JPEGProc, BaselineProcess);
    page.WriteSingleLong(JPEGInterchangeFormat, page.NextPosition());
    page.WriteSingleLong(JPEGInterchangeFormatLength, uint32_t(stream.size()));
    TByteReader in(AsBytes(stream), TByteOrder::Big);
    while (Jpeg::NextSegment(in).value().Code != Jpeg::StartOfScan) {
    }
    return qsizetype(in.Position());
}

void TIFFWriteStrips(TIETIFFIFDWriter& page, const TTiffSamples& image, const TIOParamsVals& params,
                     TProgressRec& progress) {
    const int rowsPerStrip = ChooseRowsPerStrip(image, params);
    std::vector<QByteArray> strips((image.Height() - 1) / rowsPerStrip + 1);
    progress.Start(image.Height());
    ParallelFor(std::ssize(strips), 1, [&](int64_t strip, int64_t) {
        QByteArray rows;
        for (int64_t y = strip * rowsPerStrip; y < std::min<int64_t>((strip + 1) * rowsPerStrip, image.Height()); ++y) {
            image.AppendRow(int(y), rows);
            progress.Advance();
        }
        strips[strip] = EncodeStrip(image, rows, params);
    });
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> sizes;
    for (QByteArray& strip : strips) {
        const qsizetype skipped = image.Compression == TCompression::OldJpeg ? WriteInterchangeTags(page, strip) : 0;
        offsets.push_back(uint32_t(page.NextPosition() + skipped));
        sizes.push_back(uint32_t(strip.size() - skipped));
        page.Out().Bytes(std::exchange(strip, {}));
    }
    page.WriteSingleLong(RowsPerStrip, rowsPerStrip);
    page.WriteIntegers(StripOffsets, ttLong, offsets);
    page.WriteIntegers(StripByteCounts, ttLong, sizes);
}

void WriteColorMap(TIETIFFIFDWriter& page, const TTiffSamples& image) {
    std::vector<uint32_t> values;
    for (const auto channel : {&TRGB::r, &TRGB::g, &TRGB::b}) {
        for (const TRGB& color : std::span(image.Palette()).first(size_t(1) << image.Bits))
            values.push_back(color.*channel * 257);
    }
    page.WriteIntegers(ColorMap, ttShort, values);
}

void WriteLayout(TIETIFFIFDWriter& page, const TTiffSamples& image, const TIOParamsVals& params) {
    page.WriteSingleLong(ImageWidth, image.Width());
    page.WriteSingleLong(ImageLength, image.Height());
    page.WriteIntegers(BitsPerSample, ttShort, std::vector<uint32_t>(image.SamplesPerPixel(), image.Bits));
    page.WriteSingleShort(SamplesPerPixel, image.SamplesPerPixel());
    page.WriteSingleShort(Compression, int(image.Compression));
    page.WriteSingleShort(PhotometricInterpretation, int(image.Photometric));
    page.WriteSingleShort(PlanarConfiguration, 1);
    if (image.HasAlpha())
        page.WriteSingleShort(
            ExtraSamples, int(image.IsPremultiplied ? TExtraSample::AssociatedAlpha : TExtraSample::UnassociatedAlpha));
    if (image.UsesPredictor)
        page.WriteSingleShort(Predictor, int(TPredictor::Horizontal));
    if (image.Photometric == TPhotometric::Palette)
        WriteColorMap(page, image);
    if (image.Photometric == TPhotometric::YCbCr)
        page.WriteIntegers(YCbCrSubSampling, ttShort, {JpegSubsampling, JpegSubsampling});
    if (IsFax(image.Compression)) {
        page.WriteSingleShort(FillOrder, params.TIFF_FillOrder == LowBitFirst ? LowBitFirst : 1);
        page.WriteSingleShort(CleanFaxData, 0);
    }
    if (image.Compression == TCompression::Group3)
        page.WriteSingleLong(T4Options, params.TIFF_Compression == ioTIFF_G3FAX2D ? TwoDimensional : 0);
    if (image.Compression == TCompression::Group4)
        page.WriteSingleLong(T6Options, 0);
}

void WriteDescription(TIETIFFIFDWriter& page, const TIOParamsVals& params) {
    if (params.EXIF_HasEXIFData)
        TIFFWriteEXIF(page, params);
    else
        page.WriteString(ImageDescription, params.TIFF_ImageDescription);
    if (params.TIFF_Orientation > 1)
        page.WriteSingleShort(Orientation, params.TIFF_Orientation);
    page.WriteRationals(XResolution, {double(ResolutionOf(params).width())});
    page.WriteRationals(YResolution, {double(ResolutionOf(params).height())});
    page.WriteSingleShort(ResolutionUnit, UnitInch);
    page.WriteSingleLong(NewSubfileType, params.TIFF_NewSubfileType);
    page.WriteString(DocumentName, params.TIFF_DocumentName);
    page.WriteString(PageName, params.TIFF_PageName);
    if (params.TIFF_XPos != 0)
        page.WriteRationals(XPosition, {double(params.TIFF_XPos)});
    if (params.TIFF_YPos != 0)
        page.WriteRationals(YPosition, {double(params.TIFF_YPos)});
    if (params.TIFF_PageNumber >= 0 || params.TIFF_PageCount >= 0)
        page.WriteIntegers(
            PageNumber, ttShort,
            {uint32_t(std::max(params.TIFF_PageNumber, 0)), uint32_t(std::max(params.TIFF_PageCount, 0))});
}

void WriteMetadataBlocks(TIETIFFIFDWriter& page, const TTiffSamples& image, const TIOParamsVals& params) {
    const char* colorSpace = image.Photometric <= TPhotometric::BlackIsZero ? "GRAY"
                             : image.Photometric == TPhotometric::CMYK      ? "CMYK"
                             : image.Photometric == TPhotometric::CIELab    ? "Lab "
                                                                            : "RGB ";
    const std::tuple<uint16_t, TIETagType, QByteArray> blocks[] = {
        {IPTC, ttLong, params.IPTC_Info.SaveToStandardBuffer(false)},
        {XMP, ttByte, params.XMP_Info},
        {ImagingAnnotations, ttByte, params.ImagingAnnot.SaveToStandardBuffer()},
        {GetGlobalImageSettings().ObjectsTIFFTag, ttByte, params.DavadOvAnnot.SaveToBuffer()},
        {ICCProfile, ttUndefined, ProfileToEmbed(params, colorSpace)},
        {PhotoshopResources, ttByte, params.TIFF_PhotoshopImageResources},
        {PhotoshopSourceData, ttUndefined, params.TIFF_PhotoshopImageSourceData},
    };
    for (const auto& [tag, type, bytes] : blocks)
        page.WriteArrayOfByte(tag, type, AsBytes(bytes));
}

/// The position of the link that will lead to the new page, and the offset of the page that will follow it.
std::pair<uint64_t, uint32_t> FindInsertionPoint(TByteWriter& out, int index) {
    if (out.Size() == 0)
        return {TIETIFFIFDWriter::WriteHeader(out), 0};
    const TTiffFile file(AsBytes(out.Data()));
    if (file.Order() != TByteOrder::Little || file.IsBigTIFF())
        throw EError("Pages cannot be added to this kind of TIFF file.");
    if (index < 0 || index >= file.PageCount())
        return {file.LinkPosition(file.PageCount()), 0};
    return {file.LinkPosition(index), TByteReader(AsBytes(out.Data())).At(file.LinkPosition(index)).U32()};
}

} // namespace

void TIFFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const TTiffSamples image(bitmap, params);
    out.SetOrder(TByteOrder::Little);
    const auto [link, next] = FindInsertionPoint(out, params.ImageIndex);
    TIETIFFIFDWriter page(out);
    TIFFWriteStrips(page, image, params, progress);
    WriteDescription(page, params);
    WriteLayout(page, image, params);
    WriteMetadataBlocks(page, image, params);
    page.FinishPage(link, next);
    params.BitsPerSample = image.Bits;
    params.SamplesPerPixel = image.SamplesPerPixel();
    params.TIFF_PhotometInterpret = NameOf(PhotometricNames, image.Photometric, ioTIFF_RGB);
    if (image.Compression == TCompression::None)
        params.TIFF_Compression = ioTIFF_UNCOMPRESSED;
}
