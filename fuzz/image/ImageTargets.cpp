#include "fuzz/support/FuzzTarget.h"
#include "image/codecs/jpeg/JpegMetadata.h"
#include "image/codecs/outside/Ciff.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "image/codecs/wmf/Emf.h"
#include "image/codecs/wmf/Wmf.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"
#include "image/io/ViewerImages.h"

namespace {

/// Larger images are legal, but reach no more code and leave no time for others.
constexpr int64_t MaxFuzzedPixels = 1 << 20;

/// Returns the number of pages.
int ReadPage(TBytes input, const TIEFileFormatInfo& format, int page) {
    TIEBitmap bitmap;
    TIOParamsVals params;
    TProgressRec progress;
    params.ImageIndex = page;
    format.ReadFunction(input, bitmap, params, progress, true);
    if (int64_t(params.Width) * params.Height <= MaxFuzzedPixels)
        format.ReadFunction(input, bitmap, params, progress, false);
    return params.ImageCount;
}

template <TIOFileType... Types> void ReadImage(TBytes input) {
    ApplyViewerImageSettings();
    DetectImageFormat(input);
    for (const TIOFileType type : {Types...})
        Attempt([&] {
            const TIEFileFormatInfo& format = *FindFileFormatInfo(type);
            if (const int pageCount = ReadPage(input, format, 0); pageCount > 1)
                ReadPage(input, format, pageCount - 1);
        });
}

void ReadMetadata(TBytes input) {
    TIOParamsVals params;
    Attempt([&] { JPEGReadMarkers(input, params); });
    Attempt([&] { ParseEXIFBlock(input, params); });
    Attempt([&] { LoadEmbeddedEXIF(input, params, true); });
    Attempt([&] { CRWReadParams(input, params); });
    Attempt([&] { TIEIPTCInfoList().LoadFromStandardBuffer(input); });
    Attempt([&] { TIEImagingAnnot().LoadFromStandardBuffer(input); });
    BuildEXIFBlock(params, true);
}

} // namespace

std::vector<TFuzzTarget> FuzzTargets() {
    return {
        {"tiff", ReadImage<ioTIFF>},
        {"gif", ReadImage<ioGIF>},
        {"jpeg", ReadImage<ioJPEG>},
        {"png", ReadImage<ioPNG>},
        {"bmp", ReadImage<ioBMP, ioICO, ioCUR>},
        {"plain_images", ReadImage<ioPCX, ioDCX, ioTGA, ioPXM, ioWBMP>},
        {"psd", ReadImage<ioPSD>},
        {"dicom", ReadImage<ioDICOM>},
        {"wmf",
         [](TBytes input) {
             if (const std::optional<QByteArray> emf = EnhancedMetafileInEscapes(input))
                 EmfToSvg(AsBytes(*emf), nullptr, WmfSize(input));
             WmfToSvg(input);
         }},
        {"emf", [](TBytes input) { EmfToSvg(input); }},
        {"metadata", ReadMetadata},
    };
}
