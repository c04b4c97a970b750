#include "image/codecs/wmf/EmfPlayer.h"

namespace EmfPlay {

using namespace EmfRecord;

double TEmfPlayer::PageScale(double window, double viewport) const {
    switch (FPage.Mode) {
    case LowMetric:
        return FPixelsPerMillimetre / 10;
    case HighMetric:
        return FPixelsPerMillimetre / 100;
    case LowEnglish:
        return FPixelsPerMillimetre * 25.4 / 100;
    case HighEnglish:
        return FPixelsPerMillimetre * 25.4 / 1000;
    case Twips:
        return FPixelsPerMillimetre * 25.4 / 1440;
    case Isotropic:
    case Anisotropic:
        return window != 0 ? viewport / window : 1;
    default:
        return 1;
    }
}

QTransform TEmfPlayer::PageTransform() const {
    double sx = PageScale(FPage.WindowExtent.width(), FPage.ViewportExtent.width());
    double sy = PageScale(FPage.WindowExtent.height(), FPage.ViewportExtent.height());
    if (FPage.Mode >= LowMetric && FPage.Mode <= Twips)
        sy = -sy; // The fixed modes count upwards.
    if (FPage.Mode == Isotropic) {
        // The viewport shrinks in one direction to keep the units square.
        const double scale = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(scale, sx);
        sy = std::copysign(scale, sy);
    }
    return QTransform::fromTranslate(-FPage.WindowOrigin.x(), -FPage.WindowOrigin.y()) * QTransform::fromScale(sx, sy) *
           QTransform::fromTranslate(FPage.ViewportOrigin.x(), FPage.ViewportOrigin.y()) * FDevice;
}

void TEmfPlayer::Remap() {
    const QTransform mapping = FWorld * PageTransform();
    if (IsFinite(mapping))
        FState.Mapping = mapping;
}

void TEmfPlayer::PlayState(uint32_t type, TByteReader& in) {
    switch (type) {
    case SaveDC:
        FSaved.push_back({FState, FPage, FWorld, FIsClockwise});
        break;
    case RestoreDC:
        Restore(in.I32());
        break;
    case SetBkColor:
    case SetTextColor:
        (type == SetBkColor ? FState.BackColor : FState.TextColor) = ColorToTRGB(in.U32());
        break;
    case SetPolyFillMode:
        FState.FillsByWinding = in.U32() == 2;
        break;
    case SetTextAlign:
        FState.TextAlign = int(in.U32() & 0xFFFF);
        break;
    case SetArcDirection:
        FIsClockwise = in.U32() == 2;
        break;
    case SetBkMode:
        FState.IsBackgroundOpaque = in.U32() == 2;
        break;
    case SetRop2:
        FState.RasterOperation = int(in.U32());
        break;
    case SetMapMode:
        FPage.Mode = in.U32();
        break;
    case SetWindowOrg:
    case SetViewportOrg:
        (type == SetWindowOrg ? FPage.WindowOrigin : FPage.ViewportOrigin) = Point(in, false);
        break;
    case SetWindowExt:
    case SetViewportExt: {
        const QPointF extent = Point(in, false);
        if (extent.x() != 0 && extent.y() != 0)
            (type == SetWindowExt ? FPage.WindowExtent : FPage.ViewportExtent) = QSizeF(extent.x(), extent.y());
        break;
    }
    case ScaleWindowExt:
    case ScaleViewportExt: {
        const double xNumerator = in.I32(), xDenominator = in.I32(), yNumerator = in.I32(), yDenominator = in.I32();
        QSizeF& extent = type == ScaleWindowExt ? FPage.WindowExtent : FPage.ViewportExtent;
        const QSizeF scaled(extent.width() * xNumerator / xDenominator, extent.height() * yNumerator / yDenominator);
        if (std::isfinite(scaled.width()) && std::isfinite(scaled.height()) && scaled.width() != 0 &&
            scaled.height() != 0)
            extent = scaled;
        break;
    }
    case SetWorldTransform: {
        const QTransform world = ReadTransform(in);
        if (IsFinite(world))
            FWorld = world;
        break;
    }
    case ModifyWorldTransform: {
        const QTransform change = ReadTransform(in);
        enum { Identity = 1, Before, After, Set };
        const uint32_t mode = in.U32();
        const QTransform world = mode == Identity ? QTransform()
                                 : mode == Before ? change * FWorld
                                 : mode == After  ? FWorld * change
                                 : mode == Set    ? change
                                                  : FWorld;
        if (IsFinite(world))
            FWorld = world;
        break;
    }
    case MoveTo:
        FState.Position = Point(in, false);
        FFigures.IsOpen = false;
        break;
    case IntersectClip:
    case ExcludeClip:
        Clip(RegionOf(Box(in)), type == IntersectClip ? And : Diff);
        break;
    case OffsetClip:
        if (FState.Clip) {
            const QPointF logical = Point(in, false);
            const QPointF by = Map(logical) - Map(QPointF());
            if (std::abs(by.x()) < FEverywhere.width() && std::abs(by.y()) < FEverywhere.height())
                Clip(FState.Clip->translated(by.toPoint()), Copy);
            else
                Clip(QRegion(), Copy);
        }
        break;
    case SelectClipRegion: {
        const uint32_t size = in.U32();
        const uint32_t mode = in.U32();
        if (size == 0 && mode == Copy)
            FState.Clip.reset();
        else if (size != 0)
            Clip(ReadRegion(in.Sub(size)), mode);
        break;
    }
    default:
        return;
    }
    Remap();
}

void TEmfPlayer::Restore(int32_t level) {
    const int64_t index = level < 0 ? int64_t(FSaved.size()) + level : int64_t(level) - 1;
    if (index >= 0 && index < int64_t(FSaved.size())) {
        const TDeviceContext& saved = FSaved[size_t(index)];
        FState = saved.Canvas;
        FPage = saved.Page;
        FWorld = saved.World;
        FIsClockwise = saved.IsClockwise;
        FSaved.resize(size_t(index));
    }
}

void TEmfPlayer::PlayObject(uint32_t type, TByteReader& in) {
    switch (type) {
    case SelectObject:
        return Select(in.U32());
    case DeleteObject:
        FObjects.erase(in.U32());
        return;
    case CreatePen: {
        const uint32_t number = in.U32();
        const int style = int(in.U32());
        const int width = in.I32();
        in.Skip(4);
        FObjects[number] = TWmfPen{style, width, ColorToTRGB(in.U32())};
        return;
    }
    case ExtCreatePen: {
        const uint32_t number = in.U32();
        in.Skip(16); // The place and size of a pattern and of its bits.
        const uint32_t style = in.U32();
        const int width = in.I32();
        const uint32_t brushStyle = in.U32();
        const TRGB color = ColorToTRGB(in.U32());
        // A cosmetic pen is a pixel wide.
        FObjects[number] = TWmfPen{brushStyle == NullBrushStyle ? NullPenStyle : int(style & 0xFFFF),
                                   style & GeometricPen ? width : 0, color};
        return;
    }
    case CreateBrush: {
        const uint32_t number = in.U32();
        const int style = int(in.U32());
        FObjects[number] = TWmfBrush{style, ColorToTRGB(in.U32())};
        return;
    }
    case CreateMonoBrush:
    case CreateDibBrush: {
        const uint32_t number = in.U32();
        const uint32_t usage = in.U32();
        const uint32_t headerPlace = in.U32(), headerSize = in.U32(), bitsPlace = in.U32(), bitsSize = in.U32();
        FObjects[number] = std::monostate();
        // A monochrome brush, and a pattern of one bit whose table holds no colours but indexes of the palette, take
        // the colours of the device context by the values of their bits; other patterns the colours of their table.
        constexpr uint32_t RgbColors = 0;
        const TByteReader record(in.Data());
        if (type == CreateMonoBrush || usage != RgbColors) {
            if (const std::optional<TWmfBrush> monochrome = TWmfBrush::OfMonochromeBits(
                    record.Slice(headerPlace, headerSize).Data(), record.Slice(bitsPlace, bitsSize).Data())) {
                FObjects[number] = *monochrome;
                return;
            }
        }
        const QByteArray pattern = DibOf(in.Data(), headerPlace, headerSize, bitsPlace, bitsSize);
        FObjects[number] = TWmfBrush::OfPattern(ReadDib(AsBytes(pattern), FImagePixels), type == CreateMonoBrush);
        return;
    }
    case CreateFont:
        return ReadFont(in);
    case CreatePalette:
        FObjects[in.U32()] = std::monostate();
        return;
    default:
        return;
    }
}

void TEmfPlayer::ReadFont(TByteReader& in) {
    const uint32_t number = in.U32();
    TWmfFont font;
    font.Height = in.I32();
    in.Skip(4);
    font.Escapement = in.I32();
    in.Skip(4);
    font.Weight = in.I32();
    font.Italic = in.U8();
    font.Underline = in.U8();
    font.StrikeOut = in.U8();
    font.SetCharset(in.U8());
    in.Skip(4);
    QString face;
    for (int i = 0; i < 32 && in.Remaining() >= 2; ++i) {
        const char16_t c = in.U16();
        if (c == 0)
            break;
        face += QChar(c);
    }
    font.Face = face;
    FObjects[number] = font;
}

void TEmfPlayer::Select(uint32_t number) {
    if (number & StockObject) {
        // The stock brushes, pens and fonts.
        constexpr uint8_t Grays[] = {255, 192, 128, 64, 0};
        const uint32_t stock = number & ~StockObject;
        if (stock < std::size(Grays))
            FState.Brush = TWmfBrush{0, GrayRGB(Grays[stock])};
        else if (stock == 5)
            FState.Brush = TWmfBrush{NullBrushStyle};
        else if (stock == 6 || stock == 7)
            FState.Pen = TWmfPen{0, 0, stock == 6 ? WhiteRGB : BlackRGB};
        else if (stock == 8)
            FState.Pen = TWmfPen{NullPenStyle};
        else if (stock >= 10 && stock <= 17 && stock != 15)
            FState.Font = TWmfFont{};
        return;
    }
    if (const auto object = FObjects.find(number); object != FObjects.end())
        FState.Select(object->second);
}

} // namespace EmfPlay
