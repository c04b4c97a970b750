#include "base/Rounding.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/jpeg/Jpeg.h"
#include "image/codecs/tiff/ExifTags.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/codecs/tiff/TiffOptions.h"
#include "image/codecs/tiff/TiffPage.h"
#include "image/core/Settings.h"

using namespace Tiff;

namespace {

void DescribeLayout(const TTiffPage& page, TIOParamsVals& params) {
    const TIETIFFIFDReader& directory = page.Directory;
    DescribeImage(params, page.Width, page.Height, page.Bits, page.Samples);
    params.ColorMap = page.ColorMap();
    params.TIFF_Compression = NameOf(CompressionNames, page.Compression, ioTIFF_UNKNOWN);
    if (page.Compression == TCompression::Group3 && directory.ReadInt(T4Options, 0) & TwoDimensional)
        params.TIFF_Compression = ioTIFF_G3FAX2D;
    params.TIFF_PhotometInterpret = NameOf(PhotometricNames, page.Photometric, params.TIFF_PhotometInterpret);
    params.TIFF_PlanarConf = directory.ReadInt(PlanarConfiguration, 1);
    params.TIFF_FillOrder = directory.ReadInt(FillOrder, 1) == LowBitFirst ? LowBitFirst : 1;
    params.TIFF_NewSubfileType = directory.ReadInt(NewSubfileType, 0);
    params.TIFF_AssociatedAlpha = directory.ReadInteger(ExtraSamples, 0, 0) == int(TExtraSample::AssociatedAlpha);
}

void ReadMetadata(const TIETIFFIFDReader& directory, TIOParamsVals& params) {
    TIFFReadEXIF(directory, params);
    DescribeResolution(params, params.EXIF_XResolution, params.EXIF_YResolution);
    const double unit = params.EXIF_ResolutionUnit == UnitCentimeter ? CentimetersPerInch : 1;
    params.TIFF_XPos = Round(std::trunc(directory.ReadRational(XPosition, 0, 0) * unit));
    params.TIFF_YPos = Round(std::trunc(directory.ReadRational(YPosition, 0, 0) * unit));
    params.TIFF_DocumentName = directory.ReadString(DocumentName);
    params.TIFF_PageName = directory.ReadString(PageName);
    params.TIFF_PageNumber = directory.ReadInt(PageNumber, 0);
    params.TIFF_PageCount = int(directory.ReadInteger(PageNumber, 1, 0));
    params.TIFF_PhotoshopImageResources = ToByteArray(directory.ReadRawData(PhotoshopResources));
    params.TIFF_PhotoshopImageSourceData = ToByteArray(directory.ReadRawData(PhotoshopSourceData));
    params.IPTC_Info.LoadFromStandardBuffer(directory.ReadRawData(IPTC));
    params.SetXMP_Info(directory.ReadString(XMP));
    params.ImagingAnnot.LoadFromStandardBuffer(directory.ReadRawData(ImagingAnnotations));
    params.DavadOvAnnot.LoadFromBuffer(directory.ReadRawData(uint16_t(GetGlobalImageSettings().ObjectsTIFFTag)));
    params.InputICCProfile.LoadFromBuffer(directory.ReadRawData(ICCProfile));
}

/// A page that is a whole JPEG file, whatever its other tags say; empty for any other.
TBytes WholeJpeg(const TTiffPage& page) {
    const int64_t position = page.Directory.ReadInteger(JPEGInterchangeFormat, 0, 0);
    const bool hasBlocks = page.Directory.FindTAG(StripByteCounts) || page.IsTiled;
    return position > 0 && !hasBlocks ? page.Directory.File().At(position).Rest() : TBytes();
}

bool HasTags(const TIETIFFIFDReader& directory, std::initializer_list<uint16_t> tags) {
    return std::ranges::all_of(tags, [&](uint16_t tag) { return directory.FindTAG(tag); });
}

void LoadPage(const TTiffFile& file, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TIETIFFIFDReader directory = file.Page(params.ImageIndex);
    if (directory.Entries().empty())
        ThrowMissingPage(params.ImageIndex, file.PageCount());
    if (params.TIFF_SubIndex >= 0 && directory.ReadInteger(SubIFDs, params.TIFF_SubIndex, 0) > 0)
        directory = directory.SubDirectory(SubIFDs, params.TIFF_SubIndex);
    TTiffPage page(directory, TLzwCoders(params).DecodeTiff);
    if (params.TIFF_GetTile >= 0)
        page.SelectTile(params.TIFF_GetTile);
    DescribeLayout(page, params);
    ReadMetadata(directory, params);
    params.ImageCount = file.PageCount();
    params.IsMissingPages = file.HasLostPages();
    params.TIFF_BigTIFF = file.IsBigTIFF();
    params.TIFF_ByteOrder = file.Order() == TByteOrder::Little ? ioLittleEndian : ioBigEndian;
    if (preview)
        return;
    if (const TBytes jpeg = WholeJpeg(page); !jpeg.empty()) {
        bitmap = DecodeJPEG(jpeg);
    } else {
        const TPageDamage damage = TIFFDecodePage(page, bitmap, progress);
        if (!damage.Lost.empty() && !KeepDecodedPart(bitmap, params, damage.Lost))
            ThrowCutOff();
        params.IsIncomplete |= damage.LacksPlanes;
    }
    DeliverBitmap(bitmap, params);
    StandUpright(bitmap, params, params.TIFF_Orientation);
}

/// Walks the chain of directories once for all pages.
class TTiffPages : public TPageReader {
public:
    explicit TTiffPages(TBytes data) : FFile(data) {}

    int PageCount() override { return FFile.PageCount(); }

    void ReadPage(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) override {
        LoadPage(FFile, bitmap, params, progress, preview);
    }

private:
    TTiffFile FFile;
};

} // namespace

std::unique_ptr<TPageReader> TIFFOpenPages(TBytes data) {
    return std::make_unique<TTiffPages>(data);
}

void TIFFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    LoadPage(TTiffFile(data), bitmap, params, progress, preview);
}

int TIFFImageCount(TBytes data) {
    return TTiffFile(data).PageCount();
}

bool TIFFProbe(TBytes data) {
    return HasTags(TTiffFile(data).Page(0), {ImageWidth, ImageLength});
}

bool HDPProbe(TBytes data) {
    // ITU-T T.832 annex A: the pixel format, the width and height, and where the image lies.
    return StartsWith(data, "II") && HasTags(TTiffFile(data).Page(0), {0xBC01, 0xBC80, 0xBC81, 0xBCC0, 0xBCC1});
}

bool TIFFIsRawCamera(TBytes data) {
    constexpr int MaxPreviewSide = 200;
    const TIETIFFIFDReader first = TTiffFile(data).Page(0);
    const auto photometric = TPhotometric(first.ReadInt(PhotometricInterpretation, 0));
    const bool isPreview = std::max(first.ReadInt(ImageWidth, 0), first.ReadInt(ImageLength, 0)) < MaxPreviewSide;
    return first.FindTAG(DNGVersion) || photometric == TPhotometric::ColorFilterArray ||
           photometric == TPhotometric::LinearRaw || (isPreview && HasTags(first, {SubIFDs, TiffEPStandardID}));
}
