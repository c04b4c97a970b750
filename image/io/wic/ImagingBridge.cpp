#include "image/io/wic/ImagingBridge.h"

#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "base/Rounding.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/outside/HdPhoto.h"
#include "image/codecs/tiff/ExifBlock.h"
#include "image/codecs/tiff/TiffHandler.h"
#include "image/codecs/tiff/TiffTags.h"
#include "image/io/FileFormats.h"
#include "image/io/ImageIO.h"

#include <QRegularExpression>

namespace {

constexpr TIOFileType KnownTypes[] = {ioTIFF, ioGIF, ioJPEG, ioBMP, ioICO, ioPNG, ioHDP};
constexpr TIEPixelFormat KnownPixelFormats[] = {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie48RGB, ieCMYK};

/// In the order of TIEWICTIFFCompressionMethod.
constexpr TIOTIFFCompression TiffCompressions[] = {ioTIFF_LZW, ioTIFF_UNCOMPRESSED, ioTIFF_G3FAX1D, ioTIFF_G4FAX,
                                                   ioTIFF_LZW, ioTIFF_PACKBITS,     ioTIFF_ZIP};

bool IsKnown(TIOFileType type) {
    return std::ranges::count(KnownTypes, type) && FindFileFormatInfo(type) && (type != ioHDP || IsWICAvailable());
}

/// The tags that the steps of a metadata path name.
std::vector<uint16_t> TagsOnPath(const QString& query) {
    static const QRegularExpression numbered(QStringLiteral(R"(^\{\w+=(\d+)\}$)"));
    const QHash<QString, uint16_t> named = {
        {"exif", Tiff::ExifIFD}, {"gps", Tiff::GpsIFD}, {"interop", Tiff::InteropIFD}};
    std::vector<uint16_t> tags;
    for (const QString& step : query.toLower().split(u'/', Qt::SkipEmptyParts))
        if (step != u"app1" && step != u"ifd")
            tags.push_back(named.value(step, numbered.match(step).captured(1).toUShort()));
    return tags;
}

} // namespace

bool IsWICAvailable() {
    static const bool available = HasHdPhotoModule();
    return available;
}

bool IsWICPixelFormat(TIEPixelFormat format) {
    return std::ranges::count(KnownPixelFormats, format);
}

bool TIEWICReader::Open(const QByteArray& data, TIOFileType fileType) {
    TDavadOvIO io;
    const bool opens = IsKnown(fileType) && io.ParamsFromBuffer(AsBytes(data), fileType);
    FData = opens ? data : QByteArray();
    FFileType = fileType;
    FFrameCount = opens ? io.Params.ImageCount : 0;
    FFrame = {};
    return opens;
}

bool TIEWICReader::Open(const QString& fileName, TIOFileType fileType) {
    return Open(ReadFile(fileName), fileType);
}

bool TIEWICReader::GetFrame(int frameIndex, TIEBitmap& destBitmap, TIOParamsVals* params) {
    TDavadOvIO io(&destBitmap);
    if (params)
        io.Params = *params;
    else
        io.Params.IsNativePixelFormat = true;
    io.Params.ImageIndex = frameIndex;
    if (frameIndex < 0 || frameIndex >= FFrameCount || !io.LoadFromBuffer(AsBytes(FData), FFileType))
        return false;
    const bool hasManyColors = destBitmap.PixelFormat() == ie8p && destBitmap.PaletteUsed > 2;
    if (hasManyColors || !IsWICPixelFormat(destBitmap.PixelFormat()))
        destBitmap.SetPixelFormat(ie24RGB);
    FFrame = std::move(io.Params);
    if (params)
        *params = FFrame;
    return true;
}

QVariant TIEWICReader::QueryMetadata(const QString& query) const {
    const std::vector<uint16_t> path = TagsOnPath(query);
    if (path.empty() || FFrame.FileType == ioUnknown)
        return {};
    const bool isTiffInside = FFileType == ioTIFF || FFileType == ioHDP;
    const QByteArray structure = isTiffInside ? FData : BuildEXIFBlock(FFrame, false);
    TIETIFFIFDReader directory = TTiffFile(AsBytes(structure)).Page(isTiffInside ? FFrame.ImageIndex : 0);
    for (const uint16_t step : std::span(path).first(path.size() - 1))
        directory = directory.SubDirectory(step);
    const TTiffEntry* entry = directory.FindTAG(path.back());
    if (!entry)
        return {};
    if (entry->Type == ttAscii || entry->Type == ttUndefined)
        return entry->Type == ttAscii ? directory.ReadString(entry->Tag) : ToByteArray(entry->Data);
    return directory.ReadRational(entry->Tag, 0, 0);
}

bool TIEWICWriter::Begin(TIOFileType fileType, std::function<void(const QByteArray&)> commit) {
    const bool opens = IsKnown(fileType) && fileType != ioICO;
    FFileType = opens ? fileType : ioUnknown;
    FFile = TByteWriter();
    FCommit = std::move(commit);
    return opens;
}

bool TIEWICWriter::Open(TByteWriter& stream, TIOFileType fileType) {
    return Begin(fileType, [&stream](const QByteArray& file) { stream.Bytes(file); });
}

bool TIEWICWriter::Open(const QString& fileName, TIOFileType fileType) {
    return Begin(fileType, [fileName](const QByteArray& file) { SaveFile(fileName, file); });
}

TIOParamsVals TIEWICWriter::FrameParams(const TIOParamsVals* given) const {
    constexpr int BestPngCompression = 9;
    TIOParamsVals params = given ? *given : TIOParamsVals();
    params.FileType = FFileType;
    params.ImageIndex = INT_MAX;
    params.SetDpi(Round(DPIX), Round(DPIY));
    params.TIFF_Compression = TiffCompressions[size_t(TIFFCompressionMethod)];
    if (ImageQuality >= 0) {
        params.HDP_ImageQuality = ImageQuality;
        params.JPEG_Quality = Round(ImageQuality * 100);
    }
    if (CompressionQuality >= 0)
        params.PNG_Compression = Round(std::min(CompressionQuality, 1.0) * BestPngCompression);
    return params;
}

void TIEWICWriter::PutHdPhoto(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress) {
    THdPhotoSettings settings{HDPQuantization(Lossless ? 1 : params.HDP_ImageQuality)};
    if (UseCodecOptions)
        settings = {Quality, Overlap, Subsampling};
    settings.HorizontalSlices = HorizontalTileSlices;
    settings.VerticalSlices = VerticalTileSlices;
    settings.FrequencyOrder = FrequencyOrder;
    QByteArray file = EncodeHDP(bitmap, params, settings, progress);
    if (FFile.Size() > 0) {
        TIETIFFHandler frames(AsBytes(FFile.Data()));
        frames.InsertPage(frames.GetPagesCount(), TIETIFFHandler(AsBytes(file)), 0);
        file = frames.WriteStream();
    }
    FFile = TByteWriter().Bytes(file);
}

void TIEWICWriter::PutFrame(const TIEBitmap& srcBitmap, const TIOParamsVals* params) {
    if (FFileType == ioUnknown)
        throw EError("No file is open for writing.");
    if (!IsWICPixelFormat(srcBitmap.PixelFormat()) || srcBitmap.PixelFormat() == ie8p)
        throw EError("Unsupported pixel format");
    if (params) {
        DPIX = params->DpiX;
        DPIY = params->DpiY;
        ImageQuality = params->HDP_ImageQuality;
        Lossless = params->HDP_Lossless;
    }
    TIOParamsVals frame = FrameParams(params);
    TProgressRec silent;
    if (FFileType == ioHDP)
        PutHdPhoto(srcBitmap, frame, silent);
    else if (FFile.Size() == 0 || FFileType == ioTIFF)
        FindFileFormatInfo(FFileType)->WriteFunction(FFile, srcBitmap, frame, silent);
    else if (FFileType == ioGIF)
        GIFAppendFrameStream(FFile, srcBitmap, frame, silent);
    else
        throw EError("This format holds only one image.");
}

void TIEWICWriter::Close() {
    FFileType = ioUnknown;
    if (FFile.Size() > 0)
        FCommit(FFile.Take());
}
