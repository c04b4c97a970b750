#include "base/Errors.h"
#include "base/Module.h"
#include "base/Rounding.h"
#include "platform/raster/Raster.h"

#include <QSizeF>

// GLib has a field of the name of Qt's macro.
#undef signals
#include <librsvg/rsvg.h>

// Each call has a process to itself, which frees what it made.

namespace {

constexpr double ScreenDpi = 96;

void Check(bool succeeded, GError* const& error) {
    if (!succeeded)
        throw EFormatError(
            QStringLiteral("The drawing cannot be read: %1").arg(error ? error->message : "").simplified());
}

/// A length in pixels, or 0 for one that depends on where the drawing is placed.
double Pixels(const RsvgLength& length) {
    constexpr double FontSize = 12; // As the library takes the units of a font that it has not met.
    switch (length.unit) {
    case RSVG_UNIT_PX:
        return length.length;
    case RSVG_UNIT_EM:
        return length.length * FontSize;
    case RSVG_UNIT_EX:
        return length.length * FontSize / 2;
    case RSVG_UNIT_IN:
        return length.length * ScreenDpi;
    case RSVG_UNIT_CM:
        return length.length * ScreenDpi / 2.54;
    case RSVG_UNIT_MM:
        return length.length * ScreenDpi / 25.4;
    case RSVG_UNIT_PT:
        return length.length * ScreenDpi / 72;
    case RSVG_UNIT_PC:
        return length.length * ScreenDpi / 6;
    default:
        return 0;
    }
}

/// By its width and height, else one of them and the proportions of its view box, else its view box, else what it
/// draws.
QSizeF OwnSize(RsvgHandle* drawing) {
    QSizeF size;
    if (rsvg_handle_get_intrinsic_size_in_pixels(drawing, &size.rwidth(), &size.rheight()))
        return size;
    gboolean hasWidth = false;
    gboolean hasHeight = false;
    gboolean hasBox = false;
    RsvgLength width{};
    RsvgLength height{};
    RsvgRectangle box{};
    rsvg_handle_get_intrinsic_dimensions(drawing, &hasWidth, &width, &hasHeight, &height, &hasBox, &box);
    hasBox = hasBox && box.width > 0 && box.height > 0;
    const double ownWidth = hasWidth ? Pixels(width) : 0;
    const double ownHeight = hasHeight ? Pixels(height) : 0;
    if (hasBox && ownWidth > 0)
        return {ownWidth, ownWidth * box.height / box.width};
    if (hasBox && ownHeight > 0)
        return {ownHeight * box.width / box.height, ownHeight};
    if (hasBox)
        return {box.width, box.height};
    const RsvgRectangle page{0, 0, 300, 150}; // What a browser gives a drawing that names no size.
    rsvg_handle_get_geometry_for_layer(drawing, nullptr, &page, &box, nullptr, nullptr);
    return QSizeF(box.x + box.width, box.y + box.height).expandedTo({page.width, page.height});
}

void TakePixels(cairo_surface_t* surface, TRaster& raster) {
    const size_t count = size_t(raster.Width) * raster.Height;
    raster.Rows.resize(qsizetype(3 * count));
    raster.Alpha.resize(qsizetype(count));
    char* colors = raster.Rows.data();
    char* alphas = raster.Alpha.data();
    cairo_surface_flush(surface);
    for (const uint32_t pixel : std::span(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)), count)) {
        const uint32_t alpha = pixel >> 24;
        for (const int shift : {0, 8, 16})
            *colors++ = char(alpha == 0 ? 255 : ((pixel >> shift & 255) * 255 + alpha / 2) / alpha);
        *alphas++ = char(alpha);
    }
}

} // namespace

LX_EXPORT void SvgDraw(const TSvgRequest& request, TRaster& raster) {
    GError* error = nullptr;
    // Without a base address the library loads nothing but data: references.
    RsvgHandle* drawing = rsvg_handle_new_from_data(request.Data.data(), request.Data.size(), &error);
    Check(drawing != nullptr, error);
    rsvg_handle_set_dpi(drawing, ScreenDpi);
    const QSizeF own = OwnSize(drawing);
    if (own.isEmpty())
        throw EFormatError("The drawing has no size.");
    QSizeF size = request.Size.isEmpty() ? own : request.Size;
    size *= std::min(1.0, request.MaxSide / std::max(size.width(), size.height()));
    raster.Width = std::max(Round(size.width()), 1);
    raster.Height = std::max(Round(size.height()), 1);
    raster.DpiX = raster.DpiY = ScreenDpi;
    if (request.Preview)
        return;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.Width, raster.Height);
    Check(cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS, error);
    cairo_t* canvas = cairo_create(surface);
    cairo_scale(canvas, raster.Width / own.width(), raster.Height / own.height());
    const RsvgRectangle page{0, 0, own.width(), own.height()};
    Check(rsvg_handle_render_document(drawing, canvas, &page, &error), error);
    TakePixels(surface, raster);
}

static_assert(std::is_same_v<decltype(SvgDraw), TSvgDrawFunction>);
