#include "image/io/ImageIO.h"

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
#include "base/Paths.h"
#include "image/core/bitmap/Resample.h"
#include "image/io/FileFormats.h"
#include "image/io/FormatDetection.h"
#include "image/io/StreamHeader.h"

namespace {

bool HasExtension(const QString& fileName, QStringView extension) {
    return fileName.endsWith(extension, Qt::CaseInsensitive);
}

TIOFileType TypeToSave(const QString& fileName) {
    // Written as Targa, but too common an extension to be read as that.
    return HasExtension(fileName, u".win") ? ioTGA : FileTypeOfName(fileName);
}

std::optional<TRGB> BackgroundOf(const TIOParamsVals& params) {
    if (params.FileType == ioGIF)
        return params.GIF_FlagTranspColor ? params.GIF_TranspColor : params.GIF_Background;
    return params.FileType == ioPNG ? std::optional(params.PNG_Background) : std::nullopt;
}

TIOFileType TypeOf(TBytes data, TIOFileType given) {
    return given != ioUnknown ? given : DetectImageFormat(data);
}

TBytes WithoutStreamHeader(TBytes data) {
    TByteReader stream(data);
    return TakeImageBytes(stream);
}

/// The other writers convert whatever they are given.
void RequireWritableFormat(const TIEBitmap& bitmap, TIOFileType type) {
    const auto isAmong = [&](TIEPixelFormatSet formats) { return std::ranges::count(formats, bitmap.PixelFormat()); };
    if (type == ioDICOM && !isAmong({ie1g, ie8g, ie16g, ie24RGB}))
        throw EError("DICOM saving: unsupported pixel format");
    if (type == ioHDP && isAmong({ie8p, ie32f, ieCIELab, ie32RGB}))
        throw EError("Unsupported pixel format");
}

bool ReadWith(TIEBitmap& bitmap, TIOParamsVals* params, const std::function<bool(TDavadOvIO&)>& load) {
    TDavadOvIO io(&bitmap);
    if (params)
        io.Params = *params;
    if (!load(io))
        return false;
    if (params)
        *params = std::move(io.Params);
    return true;
}

} // namespace

TDavadOvIO::TDavadOvIO(TIEBitmap* attached) : FAttached(attached) {
    Params.Width = IEBitmap().Width();
    Params.Height = IEBitmap().Height();
    Params.DpiX = GetGlobalImageSettings().DefaultDPIX;
    Params.DpiY = GetGlobalImageSettings().DefaultDPIY;
}

void TDavadOvIO::Load(TBytes data, TIOFileType type, const QString& fileName, TProgressRec& progress) {
    TIOParamsVals params = Params;
    params.FileName = fileName;
    params.PNG_Background = Background;
    TIEBitmap bitmap =
        TPageFile(data, type, *this).ReadPage(params, progress, type == ioBMPRAW ? IEBitmap() : TIEBitmap());
    Deliver(std::move(bitmap), std::move(params));
}

void TDavadOvIO::Deliver(TIEBitmap bitmap, TIOParamsVals params) {
    IEBitmap() = std::move(bitmap);
    Params = std::move(params);
    Background = BackgroundOf(Params).value_or(Background);
    if (OnImageChange)
        OnImageChange();
}

bool TDavadOvIO::LoadFromURL(const QString& address) {
    return Perform([&](TProgressRec& progress) {
        const QByteArray data = Download(address, progress).Data;
        Load(WithoutStreamHeader(AsBytes(data)), DetectImageFormat(AsBytes(data)), {}, progress);
    });
}

bool TDavadOvIO::LoadFromFile(const QString& fileName, TIOFileType type) {
    if (IsInternetAddress(fileName))
        return LoadFromURL(fileName);
    return Perform(
        [&](TProgressRec& progress) { LoadMapped(TMappedFile(fileName).Bytes(), fileName, type, progress); });
}

bool TDavadOvIO::LoadFromMappedFile(TBytes data, const QString& fileName, TIOFileType type) {
    return Perform([&](TProgressRec& progress) { LoadMapped(data, fileName, type, progress); });
}

void TDavadOvIO::LoadMapped(TBytes data, const QString& fileName, TIOFileType type, TProgressRec& progress) {
    const TIOFileType expected =
        type < 0 || HasExtension(fileName, u".avi") ? FileTypeOfExtension(ExtractFileExt(fileName)) : type;
    try {
        Load(WithoutStreamHeader(data), expected, fileName, progress);
    } catch (const EFormatError&) {
        const TIOFileType found =
            type == ioByExtensionThenContent ? DetectFileFormat(data, fileName, false) : ioUnknown;
        if (found == ioUnknown || found == expected)
            throw;
        Load(WithoutStreamHeader(data), found, fileName, progress);
    }
}

bool TDavadOvIO::LoadFromFileFormat(const QString& fileName, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        const TMappedFile file(fileName);
        Load(WithoutStreamHeader(file.Bytes()), TypeOf(file.Bytes(), type), fileName, progress);
    });
}

bool TDavadOvIO::LoadFromFileAuto(const QString& fileName) {
    const TIOFileType found = DetectFileFormat(fileName, false);
    return found != ioUnknown ? LoadFromFileFormat(fileName, found) : LoadFromFile(fileName);
}

bool TDavadOvIO::LoadFromBuffer(TBytes data, TIOFileType type) {
    TByteReader stream(data);
    return LoadFromStreamFormat(stream, type);
}

bool TDavadOvIO::LoadFromStreamFormat(TByteReader& stream, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        const TBytes rest = TByteReader(stream).Rest();
        type = TypeOf(rest, type);
        if (StreamHeaders && (type == ioTIFF || type == ioPCX) && StreamHeaderType(rest) != type)
            throw EFormatError("The image lacks its stream header.");
        Load(TakeImageBytes(stream), type, {}, progress);
    });
}

void TDavadOvIO::Describe(TBytes data, TIOFileType type) {
    TIOParamsVals params = Params;
    TPageFile(data, type).ReadParams(params);
    Params = std::move(params);
}

bool TDavadOvIO::ParamsFromFile(const QString& fileName) {
    return ParamsFromFileFormat(fileName, DetectFileFormat(fileName, true));
}

bool TDavadOvIO::ParamsFromFileFormat(const QString& fileName, TIOFileType type) {
    Params.FileName = fileName;
    Params.FileType = ioUnknown;
    return Perform([&](TProgressRec&) { Describe(WithoutStreamHeader(TMappedFile(fileName).Bytes()), type); });
}

bool TDavadOvIO::ParamsFromStreamFormat(TByteReader& stream, TIOFileType type) {
    Params.FileType = ioUnknown;
    return Perform([&](TProgressRec&) {
        type = TypeOf(TByteReader(stream).Rest(), type);
        Describe(TakeImageBytes(stream), type);
    });
}

bool TDavadOvIO::ParamsFromBuffer(TBytes data, TIOFileType type) {
    TByteReader stream(data);
    return ParamsFromStreamFormat(stream, type);
}

int TDavadOvIO::Seek(TIEIOSeekDestination destination, const QString& fileName) {
    const int current = Params.ImageIndex;
    const int last = std::max(Params.ImageCount - 1, 0);
    const int targets[] = {0, current - 1, current + 1, last};
    Params.ImageIndex = std::clamp(targets[size_t(destination)], 0, last);
    if (fileName.isEmpty() && Params.ImageIndex == current)
        return current;
    if (!(fileName.isEmpty() ? LoadFromFile(QString(Params.FileName), Params.FileType) : LoadFromFile(fileName)))
        Params.ImageIndex = current;
    return Params.ImageIndex;
}

TIOParamsVals TDavadOvIO::ParamsToSave(TIOFileType type) {
    if (IEBitmap().IsEmpty())
        throw EError("There is no image to save.");
    // Writers note what they chose, which must not steer the next save in another format.
    TIOParamsVals params = Params;
    params.FileType = type;
    params.Width = IEBitmap().Width();
    params.Height = IEBitmap().Height();
    return params;
}

namespace {

/// The portable bitmap, graymap and pixmap share a writer; the extension says which of them a file is. Returns the
/// pixels to write where they are not the bitmap's own.
TIEBitmap ChoosePortableKind(const TIEBitmap& bitmap, const QString& fileName, TIOParamsVals& params) {
    const bool isDeep = bitmap.PixelFormat() == ie16g || bitmap.PixelFormat() == ie48RGB;
    const bool isGray = bitmap.ChannelCount() == 1 && bitmap.PixelFormat() != ie8p && bitmap.PixelFormat() != ie1g;
    if (HasExtension(fileName, u".pbm")) {
        params.BitsPerSample = 1;
        params.SamplesPerPixel = 1;
    } else if (HasExtension(fileName, u".pgm")) {
        params.BitsPerSample = isDeep ? 16 : 8;
        params.SamplesPerPixel = 1;
        if (!isGray)
            return bitmap.Converted(isDeep ? ie16g : ie8g);
    } else if (HasExtension(fileName, u".ppm")) {
        params.BitsPerSample = isDeep ? 16 : 8;
        params.SamplesPerPixel = 3;
        if (bitmap.ChannelCount() == 1)
            return bitmap.Converted(isDeep ? ie48RGB : ie24RGB);
    }
    return {};
}

} // namespace

QByteArray TDavadOvIO::Encode(const TIEBitmap& bitmap, TIOFileType type, TProgressRec& progress,
                              const QString& fileName) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(type);
    if (!format || !format->WriteFunction)
        throw EError("Images cannot be saved in this format.");
    TIOParamsVals params = ParamsToSave(type);
    RequireWritableFormat(bitmap, type);
    const TIEBitmap chosen = type == ioPXM ? ChoosePortableKind(bitmap, fileName, params) : TIEBitmap();
    TByteWriter out;
    format->WriteFunction(out, chosen.IsEmpty() ? bitmap : chosen, params, progress);
    return out.Take();
}

bool TDavadOvIO::SaveToFile(const QString& fileName, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        if (type < 0)
            type = TypeToSave(fileName);
        if (type == ioPSD)
            Params.PSD_LargeDocumentFormat = HasExtension(fileName, u".psb");
        SaveFile(fileName, Encode(IEBitmap(), type, progress, fileName));
        Params.FileName = fileName;
        Params.FileType = type;
    });
}

bool TDavadOvIO::SaveToStream(TByteWriter& stream, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        // Only a portable pixmap that is a file of its own keeps 16 bits a sample.
        const bool narrows = type == ioPXM && IEBitmap().PixelFormat() == ie48RGB;
        const QByteArray image =
            narrows ? Encode(IEBitmap().Converted(ie24RGB), type, progress) : Encode(IEBitmap(), type, progress);
        if (StreamHeaders)
            WriteStreamHeader(stream, type, uint64_t(image.size()));
        stream.Bytes(image);
    });
}

void TDavadOvIO::UpdateEXIFThumbnail(int width, int height, TResampleFilter filter) {
    if (!IEBitmap().IsEmpty())
        Params.EXIF_Bitmap = Resampled(IEBitmap(), width, height, filter);
}

bool ReadBitmap(TIEBitmap& bitmap, const QString& fileName, TIOParamsVals* params) {
    return ReadWith(bitmap, params, [&](TDavadOvIO& io) { return io.LoadFromFile(fileName); });
}

bool ReadBitmap(TIEBitmap& bitmap, TBytes data, TIOFileType type, TIOParamsVals* params) {
    return ReadWith(bitmap, params, [&](TDavadOvIO& io) { return io.LoadFromBuffer(data, type); });
}

bool WriteBitmap(TIEBitmap& bitmap, TByteWriter& stream, TIOFileType type, const TIOParamsVals* params) {
    TDavadOvIO io(&bitmap);
    if (params)
        io.Params = *params;
    return io.SaveToStream(stream, type);
}

bool WriteBitmap(TIEBitmap& bitmap, const QString& fileName, const TIOParamsVals* params) {
    TDavadOvIO io(&bitmap);
    if (params) {
        io.Params = *params;
    } else if (bitmap.ChannelCount() == 1 && bitmap.PixelFormat() != ie32f) {
        io.Params.BitsPerSample = bitmap.BitCount();
        io.Params.SamplesPerPixel = 1;
        if (bitmap.PixelFormat() == ie8g)
            io.Params.JPEG_ColorSpace = ioJPEG_GRAYLEV;
    }
    return io.SaveToFile(fileName);
}
