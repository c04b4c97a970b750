#include "controls/sheet/painting/Pictures.h"

#include "base/Log.h"
#include "image/codecs/outside/Drawings.h"
#include "image/core/render/QtImages.h"
#include "image/io/FormatDetection.h"
#include "image/io/ImageIO.h"
#include "spreadsheet/model/drawing/Images.h"

namespace {

constexpr qsizetype CacheBytes = 128 << 20;
constexpr QSize LargestSize(4096, 4096);

/// Those that workbooks hold. None of them can refer to another file.
constexpr TIOFileType BitmapFormats[] = {ioPNG, ioJPEG, ioGIF, ioBMP, ioTIFF};

/// A metafile is drawn at `size`.
QImage Decode(const QByteArray& bytes, QSize size) try {
    const TIOFileType type = DetectImageFormat(AsBytes(bytes));
    TDavadOvIO io;
    TProgressRec progress;
    if (type == ioEMF || type == ioWMF)
        DrawMetafile(AsBytes(bytes), size, WhiteRGB, true, io.IEBitmap(), io.Params, progress);
    else if (!std::ranges::count(BitmapFormats, type) || !io.LoadFromBuffer(AsBytes(bytes), type))
        return {};
    return CopyToTBitmap(io.IEBitmap());
} catch (const std::exception& error) {
    qCDebug(Log) << "A picture of the workbook cannot be shown:" << error.what();
    return {};
}

} // namespace

TSheetPictures::TSheetPictures(const TXc12GraphicImages& images) : FImages(images), FCache(CacheBytes) {}

QImage TSheetPictures::Get(int index, QSize size) {
    size = size.boundedTo(LargestSize).expandedTo({1, 1});
    const std::pair key(index, std::pair(size.width(), size.height()));
    if (const QImage* known = FCache.object(key))
        return *known;
    const TXc12GraphicImage* picture = FImages.Find(index);
    QImage image = picture ? Decode(picture->Image(), size) : QImage();
    if (!image.isNull())
        image = image.scaled(size.boundedTo(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    FCache.insert(key, new QImage(image), image.sizeInBytes() + 1);
    return image;
}
