#include "richtext/model/Drawing.h"

#include <QPainter>
#include <QTransform>

void TShapeDrawing::Paint(QPainter& painter, const QRectF& box) const {
    if (Size.isEmpty() || box.isEmpty())
        return;
    // A line is never thinner than a device pixel, as in print.
    constexpr double LeastWidth = 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    painter.scale(box.width() / Size.width(), box.height() / Size.height());
    for (const TDrawnShape& shape : Shapes) {
        if (shape.Fill.isValid())
            painter.fillPath(shape.Path, shape.Fill);
        if (shape.Line.isValid() && shape.Dash != Qt::NoPen) {
            QPen pen(shape.Line, std::max(shape.LineWidth, LeastWidth), shape.Dash, Qt::FlatCap, Qt::MiterJoin);
            pen.setCosmetic(shape.LineWidth <= 0);
            painter.strokePath(shape.Path, pen);
        }
    }
    painter.restore();
}

TShapeDrawing OneShapeDrawing(TDrawnShape shape, QSizeF size, double degrees, bool flipsAcross, bool flipsDown) {
    QTransform transform;
    transform.translate(size.width() / 2, size.height() / 2);
    transform.rotate(degrees);
    transform.scale(flipsAcross ? -1 : 1, flipsDown ? -1 : 1);
    transform.translate(-size.width() / 2, -size.height() / 2);
    shape.Path = transform.map(shape.Path);
    TShapeDrawing drawing;
    drawing.Size = size;
    if (shape.Fill.isValid() || shape.Line.isValid())
        drawing.Shapes.push_back(std::move(shape));
    return drawing;
}
