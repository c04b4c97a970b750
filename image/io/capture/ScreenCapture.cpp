#include "image/io/capture/ScreenCapture.h"

#include "image/core/render/Canvas.h"
#include "platform/screen/ActiveWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace {

QRect AreaOf(TIECSSource source, const QScreen& primary) {
    if (source == iecsScreen || source == iecsPrimary)
        return source == iecsScreen ? primary.virtualGeometry() : primary.geometry();
    const TWindowArea window = ActiveWindowArea();
    return (source == iecsForegroundWindow ? window.Frame : window.Client) & primary.virtualGeometry();
}

void DrawArrow(QPainter& painter, QPoint tip) {
    const QPolygon arrow({{0, 0}, {0, 16}, {4, 12}, {7, 18}, {9, 17}, {6, 11}, {11, 11}});
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(arrow.translated(tip));
}

void DrawScreen(QPainter& painter, QScreen& screen, const QRect& area) {
    const QRect part = area & screen.geometry();
    if (part.isEmpty())
        return;
    const QPoint corner = part.topLeft() - screen.geometry().topLeft();
    const QPixmap pixels = screen.grabWindow(0, corner.x(), corner.y(), part.width(), part.height());
    if (pixels.isNull())
        throw EError("The desktop does not let programs capture the screen.");
    painter.drawPixmap(part, pixels);
}

} // namespace

bool CaptureFromScreen(TDavadOvIO& io, TIECSSource source, bool withPointer) {
    return io.Perform([&](TProgressRec&) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        const QRect area = primary ? AreaOf(source, *primary) : QRect();
        if (area.isEmpty())
            throw EError("There is no window to capture.");
        const double ratio = primary->devicePixelRatio();
        const QSize size = area.size() * ratio;
        TIEBitmap bitmap(size.width(), size.height(), ie24RGB);
        {
            TIECanvas canvas(bitmap, false);
            canvas.scale(ratio, ratio);
            canvas.translate(-area.topLeft());
            for (QScreen* screen : primary->virtualSiblings())
                DrawScreen(canvas, *screen, area);
            if (withPointer)
                DrawArrow(canvas, QCursor::pos());
        }
        const TIEDavadOvGlobalSettings& settings = GetGlobalImageSettings();
        io.DeliverNew(std::move(bitmap), {}, ioUnknown, {settings.SystemDPIX, settings.SystemDPIY});
    });
}
