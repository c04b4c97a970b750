#include "platform/raster/Raster.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "base/Errors.h"
#include "base/Module.h"

#include <QTemporaryDir>

namespace {

int SecondsFor(size_t size) {
    constexpr int Least = 12;
    constexpr size_t BytesPerSecond = 250'000;
    return Least + int(size / BytesPerSecond);
}

/// The rows come first and the description last, so that the rows are sent, and taken back, without being copied:
/// a picture of many megabytes takes longer to copy than to send.
TRaster RunForRaster(int seconds, const std::function<void(const TPercentHandler&, TRaster&)>& work,
                     const TPercentHandler& onProgress) {
    constexpr qsizetype TrailerSize = sizeof(TRasterInfo) + 2 * sizeof(uint64_t);
    const auto workAndPack = [&](const TPercentHandler& report) {
        TRaster raster;
        work(report, raster);
        TByteWriter trailer;
        trailer.Bytes(std::bit_cast<std::array<uint8_t, sizeof(TRasterInfo)>, TRasterInfo>(raster));
        trailer.U64(raster.Rows.size()).U64(raster.Alpha.size());
        QByteArray packed = std::move(raster.Rows);
        return packed.append(raster.Alpha).append(trailer.Take());
    };
    QByteArray packed = RunIsolated(seconds, workAndPack, onProgress);
    if (packed.size() < TrailerSize)
        throw EFormatError("The picture could not be read.");
    TByteReader in(AsBytes(packed).subspan(size_t(packed.size() - TrailerSize)));
    const auto info = qFromUnaligned<TRasterInfo>(in.Bytes(sizeof(TRasterInfo)).data());
    const uint64_t rows = in.U64();
    const uint64_t alpha = in.U64();
    if (rows > uint64_t(packed.size()) || alpha != uint64_t(packed.size() - TrailerSize) - rows)
        throw EFormatError("The picture could not be read.");
    TRaster raster{info, {}, packed.mid(qsizetype(rows), qsizetype(alpha))};
    packed.truncate(qsizetype(rows));
    raster.Rows = std::move(packed);
    return raster;
}

/// Some of ImageMagick's coders work only on files.
class TScratch {
public:
    const char* Path() const { return FPath.constData(); }

private:
    QTemporaryDir FFolder;
    QByteArray FPath = QFile::encodeName(FFolder.isValid() ? FFolder.path() : QStringLiteral("/nonexistent"));
};

} // namespace

TRaster ReadWithMagick(const TMagickRequest& request, const TPercentHandler& onProgress) {
    const auto read = ModuleFunction<TMagickReadFunction>("magick", "MagickRead");
    const TScratch scratch;
    const auto work = [&](const TPercentHandler& report, TRaster& raster) {
        read(request, scratch.Path(), report, raster);
    };
    return RunForRaster(SecondsFor(request.Data.size()), work, onProgress);
}

QByteArray WriteWithMagick(const TRaster& raster, const char* coder, const TPercentHandler& onProgress) {
    const auto write = ModuleFunction<TMagickWriteFunction>("magick", "MagickWrite");
    const TScratch scratch;
    const auto work = [&](const TPercentHandler&) {
        QByteArray file;
        write(raster, coder, scratch.Path(), file);
        return file;
    };
    return RunIsolated(SecondsFor(raster.Rows.size()), work, onProgress);
}

TRaster DrawSvg(const TSvgRequest& request, const TPercentHandler& onProgress) {
    const auto draw = ModuleFunction<TSvgDrawFunction>("svg", "SvgDraw");
    const auto work = [&](const TPercentHandler&, TRaster& raster) { draw(request, raster); };
    return RunForRaster(SecondsFor(request.Data.size()), work, onProgress);
}

TRaster DevelopCameraRaw(const TCameraRawRequest& request, const TPercentHandler& onProgress) {
    const auto develop = ModuleFunction<TCameraRawDevelopFunction>("cameraraw", "CameraRawDevelop");
    const auto work = [&](const TPercentHandler& report, TRaster& raster) { develop(request, report, raster); };
    return RunForRaster(SecondsFor(request.Data.size()), work, onProgress);
}

QByteArray ExtractCameraPreview(TBytes data) {
    const auto extract = ModuleFunction<TCameraRawPreviewFunction>("cameraraw", "CameraRawPreview");
    return RunIsolated(SecondsFor(data.size()), [&](const TPercentHandler&) {
        QByteArray preview;
        extract(data, preview);
        return preview;
    });
}

TRaster DecodeHdPhoto(TBytes data, bool preview, const TPercentHandler& onProgress) {
    const auto decode = ModuleFunction<THdPhotoDecodeFunction>("hdphoto", "HdPhotoDecode");
    const auto work = [&](const TPercentHandler&, TRaster& raster) { decode(data, preview, raster); };
    return RunForRaster(SecondsFor(data.size()), work, onProgress);
}

QByteArray EncodeHdPhoto(const TRaster& raster, const THdPhotoSettings& settings, const TPercentHandler& onProgress) {
    const auto encode = ModuleFunction<THdPhotoEncodeFunction>("hdphoto", "HdPhotoEncode");
    const auto work = [&](const TPercentHandler&) {
        QByteArray file;
        encode(raster, settings, file);
        return file;
    };
    return RunIsolated(SecondsFor(raster.Rows.size()), work, onProgress);
}

bool HasHdPhotoModule() {
    try {
        return FindInModule("hdphoto", "HdPhotoDecode") != nullptr;
    } catch (const EFileError&) {
        return false;
    }
}
