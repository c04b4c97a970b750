#include "image/core/render/Render.h"

#include "base/Rounding.h"
#include "image/core/bitmap/Adjustments.h"
#include "image/core/mask/Mask.h"

namespace {

/// Large targets are drawn in bands of about this many pixels, so that no second image of their size is needed.
constexpr int PixelsPerBand = 1 << 22;

TIEBitmap ScaledPixels(const TIEBitmap& source, const TScaling& scaling, TResampleFilter filter) {
    const auto& [from, size, window] = scaling;
    if (size != QSize(from.width, from.height))
        return ResamplePixels(source, scaling, filter);
    TIEBitmap part(window.width, window.height, source.PixelFormat());
    static_cast<TBitmapAttributes&>(part) = source;
    source.CopyRectTo(part, from.x + window.x, from.y + window.y, 0, 0, window.width, window.height);
    return part;
}

/// The pixels of the destination that an image of `imageSize` is drawn on.
QRect CoveredArea(QSize imageSize, const QRect& source, const TIEBitmap& dest, const TRenderOptions& options) {
    const QRect& target = options.Target;
    const QRect inside = source & QRect({}, imageSize);
    if (target.isEmpty() || source.isEmpty() || inside.isEmpty())
        return {};
    const auto column = [&](int x) {
        return target.x() + Round(std::ceil(double(x - source.x()) * target.width() / source.width()));
    };
    const auto row = [&](int y) {
        return target.y() + Round(std::ceil(double(y - source.y()) * target.height() / source.height()));
    };
    const QRect drawn(QPoint(column(inside.left()), row(inside.top())),
                      QPoint(column(inside.right() + 1) - 1, row(inside.bottom() + 1) - 1));
    const QRect visible = drawn & QRect(0, 0, dest.Width(), dest.Height());
    return options.UpdRect.isValid() ? visible & options.UpdRect : visible;
}

/// One row of the rendered source, and where it goes.
struct TSpan {
    std::span<const TRGB> Colors;
    const uint8_t* Alphas; ///< Null where the source's alpha takes no part.
    TRGB* Under;
    int X;
    int Y;
};

void ForEachSpan(const TIEBitmap& source, TIEBitmap& dest, const TRenderOptions& options,
                 const std::function<void(const TSpan&)>& draw) {
    const QSize imageSize(source.Width(), source.Height());
    const QRect from = options.Source.isNull() ? QRect({}, imageSize) : options.Source;
    const QRect area = CoveredArea(imageSize, from, dest, options);
    if (area.isEmpty())
        return;
    dest.SetPixelFormat(ie24RGB);
    const bool usesAlpha = options.EnableAlpha && source.HasAlphaChannel() && !source.AlphaChannelOpt()->Full();
    const int bandHeight = std::max(PixelsPerBand / area.width(), 1);
    for (int top = area.top(); top <= area.bottom(); top += bandHeight) {
        const QRect band = QRect(area.left(), top, area.width(), bandHeight) & area;
        const TScaling scaling{ToRectangle(from), options.Target.size(),
                               ToRectangle(band.translated(-options.Target.topLeft()))};
        const TIEBitmap shown = RenderWindow(source, scaling, options.Filter, usesAlpha);
        for (int y = 0; y < shown.Height(); ++y)
            draw({{shown.ScanLine<TRGB>(y), size_t(shown.Width())},
                  usesAlpha ? shown.AlphaChannelOpt()->ScanLine(y) : nullptr,
                  dest.ScanLine<TRGB>(top + y) + area.left(),
                  area.left(),
                  top + y});
    }
}

/// What each alpha value counts for under the options' transparency and opacity.
std::array<uint8_t, 256> EffectiveAlphas(const TRenderOptions& options) {
    std::array<uint8_t, 256> alphas{};
    for (int alpha = 0; alpha < 256; ++alpha)
        alphas[size_t(alpha)] = LimitByte(int(options.Opacity * std::min(options.Transparency, alpha)));
    return alphas;
}

/// Porter and Duff's "over" on straight alpha, with both coverages from 0 to 1.
void Composite(TRGB over, double overCoverage, TRGB& under, uint8_t& underAlpha) {
    const double underCoverage = (1 - overCoverage) * underAlpha / 255;
    const double coverage = overCoverage + underCoverage;
    const auto mix = [=](int top, int bottom) {
        return LimitByte(Round((overCoverage * top + underCoverage * bottom) / coverage));
    };
    under = coverage == 0 ? over : TRGB{mix(over.b, under.b), mix(over.g, under.g), mix(over.r, under.r)};
    underAlpha = LimitByte(Round(coverage * 255));
}

} // namespace

TIEBitmap RenderWindow(const TIEBitmap& source, const TScaling& scaling, TResampleFilter filter, bool withAlpha) {
    TIEBitmap shown = ScaledPixels(source, scaling, filter);
    if (HasPendingAdjustments(shown)) {
        if (const TIEMask* mask = source.AdjustmentsMask.get())
            shown.AdjustmentsMask =
                std::make_shared<TIEMask>(mask->IsEmpty() ? TIEBitmap() : ScaledPixels(mask->Bits(), scaling, rfNone));
        FixAdjustments(shown);
    }
    if (shown.PixelFormat() == ieCMYK && GetGlobalImageSettings().ApplyColorProfileOnRendering)
        TIEICC(source.ColorProfile).ConvertBitmap(shown, ie24RGB, TIEICC::sRGB());
    shown.SetPixelFormat(ie24RGB);
    if (withAlpha && source.HasAlphaChannel())
        shown.SetAlphaChannel(ScaledPixels(*source.AlphaChannelOpt(), scaling, filter));
    return shown;
}

void RenderToTIEBitmap(const TIEBitmap& source, TIEBitmap& dest, const TRenderOptions& options) {
    const std::array<uint8_t, 256> alphas = EffectiveAlphas(options);
    const uint8_t uniformAlpha = alphas[alphas.back()];
    const bool isRgb = std::ranges::count(std::array{ie24RGB, ie32RGB, ie48RGB}, source.PixelFormat());
    const TIERenderOperation operation = isRgb ? options.Operation : ielNormal;
    ForEachSpan(source, dest, options, [&](const TSpan& span) {
        const bool isSolid = !span.Alphas && uniformAlpha == 255;
        if (isSolid && operation == ielNormal) {
            std::ranges::copy(span.Colors, span.Under);
            return;
        }
        for (size_t x = 0; x < span.Colors.size(); ++x) {
            TRGB& under = span.Under[x];
            const TRGB color =
                operation == ielNormal ? span.Colors[x] : BlendPixel(span.Colors[x], under, operation, span.Y);
            under = isSolid ? color : BlendRGB(under, color, span.Alphas ? alphas[span.Alphas[x]] : uniformAlpha);
        }
    });
}

void DrawToTIEBitmap(const TIEBitmap& source, TIEBitmap& dest, QPoint position) {
    RenderToTIEBitmap(source, dest, {.Target = QRect(position, QSize(source.Width(), source.Height()))});
}

void StretchRectTo(const TIEBitmap& source, TIEBitmap& dest, const TRenderOptions& options) {
    const std::array<uint8_t, 256> alphas = EffectiveAlphas(options);
    ForEachSpan(source, dest, options, [&](const TSpan& span) {
        std::ranges::copy(span.Colors, span.Under);
        uint8_t* destAlphas = dest.AlphaChannel().ScanLine(span.Y) + span.X;
        for (size_t x = 0; x < span.Colors.size(); ++x)
            destAlphas[x] = alphas[span.Alphas ? span.Alphas[x] : 255];
    });
}

void MergeWithAlpha(TIEBitmap& dest, const TIEBitmap& source, const TRenderOptions& options) {
    ForEachSpan(source, dest, options, [&](const TSpan& span) {
        uint8_t* destAlphas = dest.HasAlphaChannel() ? dest.AlphaChannel().ScanLine(span.Y) + span.X : nullptr;
        for (size_t x = 0; x < span.Colors.size(); ++x) {
            const int alpha = std::min<int>(span.Alphas ? span.Alphas[x] : 255, options.Transparency);
            uint8_t opaque = 255;
            Composite(BlendPixel(span.Colors[x], span.Under[x], options.Operation, span.Y),
                      alpha / 255.0 * options.Opacity, span.Under[x], destAlphas ? destAlphas[x] : opaque);
        }
    });
}

void RenderVirtualImage(QSize size, const std::function<TRGB(int x, int y)>& onRenderVirtualPixel, TIEBitmap& dest,
                        const TRenderOptions& options) {
    const QRect from = options.Source.isNull() ? QRect({}, size) : options.Source;
    const QRect& target = options.Target;
    const QRect area = CoveredArea(size, from, dest, options);
    if (area.isEmpty())
        return;
    TIEBitmap shown(area.width(), area.height(), ie24RGB);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            shown.ScanLine<TRGB>(y)[x] = onRenderVirtualPixel(
                from.x() + int(int64_t(area.x() + x - target.x()) * from.width() / target.width()),
                from.y() + int(int64_t(area.y() + y - target.y()) * from.height() / target.height()));
    TRenderOptions inPlace = options;
    inPlace.Target = area;
    inPlace.Source = {};
    RenderToTIEBitmap(shown, dest, inPlace);
}
