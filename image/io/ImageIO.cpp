#include "image/io/ImageIO.h"

#include "base/AtomicFile.h"
#include "base/MappedFile.h"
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

TBytes WithoutStreamHeader(TBytes data) {
    TByteReader stream(data);
    return TakeImageBytes(stream);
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
    return Perform([&](TProgressRec& progress) {
        const TMappedFile file(fileName);
        const TIOFileType expected = type < 0 || HasExtension(fileName, u".avi") ? FileTypeOfExtension(fileName) : type;
        try {
            Load(WithoutStreamHeader(file.Bytes()), expected, fileName, progress);
        } catch (const EFormatError&) {
            const TIOFileType found = type == ioByExtensionThenContent ? DetectFileFormat(fileName, false) : ioUnknown;
            if (found == ioUnknown || found == expected)
                throw;
            Load(WithoutStreamHeader(file.Bytes()), found, fileName, progress);
        }
    });
}

bool TDavadOvIO::LoadFromFileAuto(const QString& fileName) {
    const TIOFileType found = DetectFileFormat(fileName, false);
    return LoadFromFile(fileName, found != ioUnknown ? found : ioByExtension);
}

bool TDavadOvIO::LoadFromBuffer(TBytes data, TIOFileType type) {
    TByteReader stream(data);
    return LoadFromStream(stream, type);
}

bool TDavadOvIO::LoadFromStream(TByteReader& stream, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        if (type == ioUnknown)
            type = DetectImageFormat(TByteReader(stream).Rest());
        Load(TakeImageBytes(stream), type, {}, progress);
    });
}

void TDavadOvIO::Describe(TBytes data, TIOFileType type) {
    TIOParamsVals params = Params;
    TPageFile(WithoutStreamHeader(data), type).ReadParams(params);
    Params = std::move(params);
}

bool TDavadOvIO::ParamsFromFile(const QString& fileName, TIOFileType type) {
    Params.FileName = fileName;
    Params.FileType = ioUnknown;
    return Perform([&](TProgressRec&) {
        Describe(TMappedFile(fileName).Bytes(), type != ioUnknown ? type : DetectFileFormat(fileName, true));
    });
}

bool TDavadOvIO::ParamsFromBuffer(TBytes data, TIOFileType type) {
    Params.FileType = ioUnknown;
    return Perform([&](TProgressRec&) { Describe(data, type != ioUnknown ? type : DetectImageFormat(data)); });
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

QByteArray TDavadOvIO::Encode(TIOFileType type, TProgressRec& progress) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(type);
    if (!format || !format->WriteFunction)
        throw EError("Images cannot be saved in this format.");
    TIOParamsVals params = ParamsToSave(type);
    TByteWriter out;
    format->WriteFunction(out, IEBitmap(), params, progress);
    return out.Take();
}

bool TDavadOvIO::SaveToFile(const QString& fileName, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        if (type < 0)
            type = TypeToSave(fileName);
        if (type == ioPSD)
            Params.PSD_LargeDocumentFormat = HasExtension(fileName, u".psb");
        SaveFile(fileName, Encode(type, progress));
        Params.FileName = fileName;
        Params.FileType = type;
    });
}

bool TDavadOvIO::SaveToStream(TByteWriter& stream, TIOFileType type) {
    return Perform([&](TProgressRec& progress) {
        const QByteArray image = Encode(type, progress);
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
    TDavadOvIO io(&bitmap);
    if (params)
        io.Params = *params;
    if (!io.LoadFromFile(fileName))
        return false;
    if (params)
        *params = std::move(io.Params);
    return true;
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
