#include "richtext/model/Picture.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "richtext/chart/Chart.h"
#include "richtext/chart/ChartPainter.h"
#include "richtext/model/Drawing.h"

#include <QBuffer>
#include <QCache>
#include <QImageReader>
#include <QPainter>
#include <mutex>

using namespace std::string_view_literals;

namespace {

constexpr qsizetype CacheBytes = qsizetype(256) << 20;
constexpr auto PlaceableSignature = "\xD7\xCD\xC6\x9A"sv;
constexpr int PlaceableHeaderSize = 22;

// A document is saved on one thread while it is painted on another.
std::mutex DecodedGuard;

QCache<const TStoryPicture*, QImage>& Decoded() {
    static QCache<const TStoryPicture*, QImage> cache(CacheBytes);
    return cache;
}

TPictureKind KindOf(TBytes data) {
    constexpr size_t EmfSignatureOffset = 40;
    if (StartsWith(data, "\x89PNG"))
        return TPictureKind::Png;
    if (StartsWith(data, "\xFF\xD8"))
        return TPictureKind::Jpeg;
    if (data.size() > EmfSignatureOffset && StartsWith(data.subspan(EmfSignatureOffset), " EMF"))
        return TPictureKind::Emf;
    if (StartsWith(data, PlaceableSignature) || StartsWith(data, "\1\0\x09\0"sv) || StartsWith(data, "\2\0\x09\0"sv))
        return TPictureKind::Wmf;
    return TPictureKind::Other;
}

/// The raster format that Qt may decode the data as. Its SVG reader is kept away, since that follows references.
QByteArray QtFormatOf(TBytes data) {
    constexpr std::pair<std::string_view, const char*> Formats[] = {
        {"\x89PNG", "png"}, {"\xFF\xD8", "jpeg"}, {"GIF8", "gif"}, {"BM", "bmp"}};
    for (const auto& [signature, format] : Formats)
        if (StartsWith(data, signature))
            return format;
    return {};
}

/// A chart is written at three times the screen's 96 pixels an inch, which prints sharply, and never beyond the
/// pictures' cap.
QSize ChartPixels(QSizeF twips) {
    constexpr double TwipsPerPixel = 15.0 / 3;
    constexpr double MostPixels = 1 << 24;
    QSizeF size = twips / TwipsPerPixel;
    if (size.width() * size.height() > MostPixels)
        size *= std::sqrt(MostPixels / (size.width() * size.height()));
    return size.toSize().expandedTo({1, 1});
}

} // namespace

TStoryPicture::TStoryPicture(QByteArray data, QMarginsF crop)
    : FData(std::move(data)), FCrop(crop | QMarginsF()), FKind(KindOf(AsBytes(FData))) {
    if (FCrop.left() + FCrop.right() >= 1 || FCrop.top() + FCrop.bottom() >= 1)
        FCrop = {};
}

TStoryPicture::TStoryPicture(std::shared_ptr<const TShapeDrawing> drawing)
    : FKind(TPictureKind::Other), FDrawing(std::move(drawing)) {}

std::shared_ptr<const TStoryPicture> TStoryPicture::ChartPlaceholder(std::shared_ptr<const TChartParts> parts,
                                                                     std::shared_ptr<const TChart> drawn) {
    auto chart = std::make_shared<TStoryPicture>(QByteArray());
    chart->FIsChart = true;
    chart->FChartParts = std::move(parts);
    chart->FChart = std::move(drawn);
    return chart;
}

std::shared_ptr<const TStoryPicture> TStoryPicture::WithObject(const TStoryPicture& preview,
                                                               std::shared_ptr<const TEmbeddedObject> object) {
    auto picture = preview.FDrawing ? std::make_shared<TStoryPicture>(preview.FDrawing)
                                    : std::make_shared<TStoryPicture>(preview.FData, preview.FCrop);
    picture->FObject = std::move(object);
    return picture;
}

TStoryPicture::~TStoryPicture() {
    const std::scoped_lock lock(DecodedGuard);
    Decoded().remove(this);
}

std::shared_ptr<const TStoryPicture> TStoryPicture::FromDib(const QByteArray& dib, QMarginsF crop) {
    constexpr uint32_t FileHeaderSize = 14;
    // With a pixel offset of 0 the pixels are taken to follow the palette.
    TByteWriter file;
    file.Text("BM").U32(FileHeaderSize + uint32_t(dib.size())).U32(0).U32(0).Bytes(dib);
    return std::make_shared<TStoryPicture>(file.Take(), crop);
}

std::shared_ptr<const TStoryPicture> TStoryPicture::TopPart(const std::shared_ptr<const TStoryPicture>& whole,
                                                            double fraction) {
    // Less than this would be no part at all.
    constexpr double LeastPart = 1e-3;
    if (whole->FIsChart || whole->FWhole)
        return nullptr;
    fraction = std::clamp(fraction, LeastPart, 1.0);
    QMarginsF crop = whole->FCrop;
    crop.setBottom(crop.bottom() + (1 - crop.top() - crop.bottom()) * (1 - fraction));
    auto part = std::make_shared<TStoryPicture>(whole->FData, crop);
    part->FDrawing = whole->FDrawing;
    part->FWhole = whole;
    part->FShownPart = fraction;
    return part;
}

std::shared_ptr<const TStoryPicture> TStoryPicture::Adjusted(const std::shared_ptr<const TStoryPicture>& picture,
                                                             double contrast, double brightness) {
    contrast = std::clamp(contrast, 0.0, 10.0);
    brightness = std::clamp(brightness, -1.0, 1.0);
    if (!picture || picture->FIsChart || picture->FDrawing || (contrast == 1 && brightness == 0))
        return picture;
    QImage image = picture->Image();
    if (image.isNull())
        return picture;
    const bool isOpaque = !image.hasAlphaChannel() || picture->FKind == TPictureKind::Jpeg;
    image = std::move(image).convertToFormat(QImage::Format_ARGB32);
    std::array<uint8_t, 256> levels;
    for (int level = 0; level < 256; ++level)
        levels[level] = uint8_t(std::clamp(((level / 255.0 - 0.5) * contrast + 0.5 + brightness) * 255, 0.0, 255.0));
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(levels[qRed(line[x])], levels[qGreen(line[x])], levels[qBlue(line[x])], qAlpha(line[x]));
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    constexpr int JpegQuality = 90;
    image.save(&buffer, isOpaque ? "JPEG" : "PNG", isOpaque ? JpegQuality : -1);
    return data.isEmpty() ? picture : std::make_shared<TStoryPicture>(data);
}

QImage TStoryPicture::Decode(QSize drawingSize) const {
    QImage image;
    if (FChart) {
        image = QImage(drawingSize.isEmpty() ? ChartPixels(FChart->Size) : drawingSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintChart(*FChart, painter, QRectF(image.rect()));
    } else if (FDrawing) {
        // At the screen's 96 pixels an inch where no size is asked for, and never beyond the pictures' cap.
        constexpr double TwipsPerPixel = 15;
        constexpr double MostPixels = 1 << 24;
        QSizeF size = drawingSize.isEmpty() ? FDrawing->Size / TwipsPerPixel : QSizeF(drawingSize);
        if (size.width() * size.height() > MostPixels)
            size *= std::sqrt(MostPixels / (size.width() * size.height()));
        image = QImage(size.toSize().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        FDrawing->Paint(painter, QRectF(image.rect()));
    } else if (const QByteArray format = QtFormatOf(AsBytes(FData)); !format.isEmpty())
        image = QImage::fromData(FData, format.constData());
    else if (FurtherDecoder)
        image = FurtherDecoder(*this, drawingSize.isEmpty() ? QSize() : drawingSize);
    if (image.isNull() || FCrop.isNull())
        return image;
    const QMarginsF cut(FCrop.left() * image.width(), FCrop.top() * image.height(), FCrop.right() * image.width(),
                        FCrop.bottom() * image.height());
    return image.copy((QRectF(image.rect()) - cut).toAlignedRect());
}

QImage TStoryPicture::Image(QSize drawingSize) const {
    const std::scoped_lock lock(DecodedGuard);
    if (const QImage* known = Decoded().object(this))
        return *known;
    const QImage image = Decode(drawingSize);
    Decoded().insert(this, new QImage(image), std::min(image.sizeInBytes(), CacheBytes));
    return image;
}

QSize TStoryPicture::PixelSize() const {
    if (FChart)
        return ChartPixels(FChart->Size);
    if (FDrawing)
        return Image().size();
    const QByteArray format = QtFormatOf(AsBytes(FData));
    if (format.isEmpty() || !FCrop.isNull())
        return Image().size();
    QBuffer buffer;
    buffer.setData(FData);
    return QImageReader(&buffer, format).size();
}

std::unique_ptr<const TStoryPicture> TStoryPicture::ForWriting(bool keepMetafile) const {
    if (IsMetafile() ? keepMetafile : FKind != TPictureKind::Other && FCrop.isNull())
        return std::make_unique<TStoryPicture>(FData);
    QImage image = Image();
    if (image.isNull()) {
        image = QImage(1, 1, QImage::Format_RGB32);
        image.fill(Qt::lightGray);
    }
    constexpr int JpegQuality = 92;
    QBuffer buffer;
    if (FKind == TPictureKind::Jpeg)
        image.save(&buffer, "jpeg", JpegQuality);
    else
        image.save(&buffer, "png");
    return std::make_unique<TStoryPicture>(buffer.data());
}

const char* TStoryPicture::Extension() const {
    constexpr const char* Extensions[] = {"png", "jpeg", "emf", "wmf", "bin"};
    return Extensions[int(FKind)];
}

QByteArray TStoryPicture::BareData() const {
    return StartsWith(AsBytes(FData), PlaceableSignature) ? FData.mid(PlaceableHeaderSize) : FData;
}
