#include "image/core/render/QtImages.h"

#include "base/Rounding.h"
#include "image/core/bitmap/Alpha.h"
#include "image/core/bitmap/RawDump.h"
#include "image/core/render/PrintLog.h"

#include <QPainter>
#include <QScopeGuard>

namespace {

/// Qt's 32-bit pixels are then laid out as TRGBA.
static_assert(std::endian::native == std::endian::little);

constexpr int MaxStripBytes = 40 << 20;

TIEBitmap CopyRows(const QImage& image, TIEPixelFormat format) {
    return CopyFromMemory({image.constBits(), size_t(image.sizeInBytes())}, image.width(), image.height(), format,
                          image.bytesPerLine());
}

TIEBitmap CopyIndexed(const QImage& image) {
    const QList<QRgb> colors = image.colorTable();
    if (image.depth() == 1 && colors == QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)})
        return CopyRows(image.convertToFormat(QImage::Format_Mono), ie1g);
    TIEBitmap bitmap = CopyRows(image.convertToFormat(QImage::Format_Indexed8), ie8p);
    bitmap.PaletteUsed = std::min(int(colors.size()), PaletteSize);
    std::transform(colors.begin(), colors.begin() + bitmap.PaletteUsed, bitmap.Palette.begin(), [](QRgb color) {
        return PackRGB(uint8_t(qRed(color)), uint8_t(qGreen(color)), uint8_t(qBlue(color)));
    });
    return bitmap;
}

TScaling Unscaled(const TIEBitmap& bitmap) {
    const TIERectangle whole{0, 0, bitmap.Width(), bitmap.Height()};
    return {whole, {whole.width, whole.height}, whole};
}

/// Hands a rendered window over to Qt, which then owns it.
QImage ToImage(TIEBitmap shown) {
    const bool hasAlpha = shown.HasAlphaChannel();
    if (hasAlpha) {
        shown.SetPixelFormat(ie32RGB);
        SynchronizeRGBA(shown, false);
        shown.RemoveAlphaChannel();
    }
    auto* owner = new TIEBitmap(std::move(shown));
    return {owner->ScanLine(0),
            owner->Width(),
            owner->Height(),
            owner->RowLen(),
            hasAlpha ? QImage::Format_ARGB32 : QImage::Format_BGR888,
            [](void* bitmap) { delete static_cast<TIEBitmap*>(bitmap); },
            owner};
}

void LogStep(const QString& step) {
    WritePrintLog(QStringLiteral("TIEBitmap.RenderToCanvas: ") + step);
}

/// For the operations that need the colours underneath, which only an image gives back.
void RenderOverImage(const TIEBitmap& bitmap, QPainter& painter, const QImage& device, const QRect& area,
                     TRenderOptions options) {
    TIEBitmap under = CopyFromTBitmap(device.copy(painter.deviceTransform().mapRect(area)).scaled(area.size()));
    options.Target.translate(-area.topLeft());
    options.UpdRect = {};
    RenderToTIEBitmap(bitmap, under, options);
    under.RemoveAlphaChannel();
    painter.drawImage(area, ToImage(std::move(under)));
}

void ApplyGamma(TIEBitmap& shown, double gamma) {
    if (gamma <= 0 || gamma == 1)
        return;
    LogStep("gamma");
    std::array<uint8_t, 256> levels{};
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = LimitByte(Round(255 * std::pow(double(i) / 255, 1 / gamma)));
    for (int y = 0; y < shown.Height(); ++y)
        for (uint8_t& sample : std::span(shown.ScanLine(y), size_t(shown.PackedRowLen())))
            sample = levels[sample];
}

} // namespace

TIEBitmap CopyFromTBitmap(const QImage& image) {
    if (image.isNull())
        return {};
    if (image.hasAlphaChannel()) {
        TIEBitmap bitmap = CopyRows(image.convertToFormat(QImage::Format_ARGB32), ie32RGB);
        SynchronizeRGBA(bitmap, true);
        bitmap.SetPixelFormat(ie24RGB);
        return bitmap;
    }
    if (image.colorCount() > 0)
        return CopyIndexed(image);
    if (image.format() == QImage::Format_Grayscale8)
        return CopyRows(image, ie8g);
    return CopyRows(image.convertToFormat(QImage::Format_BGR888), ie24RGB);
}

QImage CopyToTBitmap(const TIEBitmap& bitmap) {
    return bitmap.IsEmpty() ? QImage() : ToImage(RenderWindow(bitmap, Unscaled(bitmap), rfNone, true));
}

QImage AsTBitmap(TIEBitmap& bitmap) {
    if (bitmap.PixelFormat() != ie24RGB && bitmap.PixelFormat() != ie8g)
        return {};
    return {bitmap.ScanLine(0), bitmap.Width(), bitmap.Height(), bitmap.RowLen(),
            bitmap.PixelFormat() == ie8g ? QImage::Format_Grayscale8 : QImage::Format_BGR888};
}

void RenderToCanvasWithAlpha(const TIEBitmap& bitmap, QPainter& painter, const TRenderOptions& options) {
    const QRect device = painter.combinedTransform().inverted().mapRect(
        QRect(0, 0, painter.device()->width(), painter.device()->height()));
    const QRect area = options.Target & (options.UpdRect.isValid() ? options.UpdRect : device);
    if (area.isEmpty() || options.Target.isEmpty() || bitmap.IsEmpty())
        return;
    if (const auto* image = dynamic_cast<const QImage*>(painter.device()); image && options.Operation != ielNormal)
        return RenderOverImage(bitmap, painter, *image, area, options);
    const QRect from = options.Source.isNull() ? QRect(0, 0, bitmap.Width(), bitmap.Height()) : options.Source;
    const TScaling scaling{ToRectangle(from), options.Target.size(),
                           ToRectangle(area.translated(-options.Target.topLeft()))};
    const double opacity = painter.opacity();
    painter.setOpacity(opacity * options.Opacity * options.Transparency / 255);
    painter.drawImage(area.topLeft(), ToImage(RenderWindow(bitmap, scaling, options.Filter, options.EnableAlpha)));
    painter.setOpacity(opacity);
}

void RenderToTBitmap(const TIEBitmap& bitmap, QImage& dest, const TRenderOptions& options) {
    QPainter painter(&dest);
    RenderToCanvasWithAlpha(bitmap, painter, options);
}

void DrawToCanvasWithAlpha(const TIEBitmap& bitmap, QPainter& painter, QPoint position, int transparency,
                           double opacity) {
    const QRect target(position, Unscaled(bitmap).Size);
    RenderToCanvasWithAlpha(bitmap, painter, {.Target = target, .Transparency = transparency, .Opacity = opacity});
}

void DrawToCanvas(const TIEBitmap& bitmap, QPainter& painter, QPoint position) {
    RenderToCanvas(bitmap, painter, QRect(position, Unscaled(bitmap).Size), rfNone, 0);
}

void RenderToCanvas(const TIEBitmap& bitmap, QPainter& painter, const QRect& target, TResampleFilter filter,
                    double gamma) {
    if (bitmap.IsEmpty() || target.isEmpty())
        return;
    const auto rendered = [&](const TScaling& scaling) {
        TIEBitmap shown = RenderWindow(bitmap, scaling, filter, false);
        ApplyGamma(shown, gamma);
        return ToImage(std::move(shown));
    };
    LogStep("begin");
    const auto logEnd = qScopeGuard([] { LogStep("end"); });
    if (filter == rfNone) {
        LogStep("filter=none, gamma=1, gamma=0");
        return painter.drawImage(target, rendered(Unscaled(bitmap)));
    }
    const int stripHeight = std::max(MaxStripBytes / int(sizeof(TRGB)) / target.width(), 1);
    LogStep(QStringLiteral("stripHeight=%1").arg(std::min(stripHeight, target.height())));
    for (int top = 0; top < target.height(); top += stripHeight) {
        LogStep(QStringLiteral("PrintPict y=%1").arg(top));
        const TIERectangle strip{0, top, target.width(), std::min(stripHeight, target.height() - top)};
        painter.drawImage(target.x(), target.y() + top, rendered({Unscaled(bitmap).Source, target.size(), strip}));
    }
}
