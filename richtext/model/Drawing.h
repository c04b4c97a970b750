#pragma once

#include <QColor>
#include <QPainterPath>
#include <QSizeF>
#include <vector>

class QPainter;

/// One shape of a drawing: its outline, and how it is filled and stroked.
struct TDrawnShape {
    QPainterPath Path; ///< In twips from the drawing's top left corner.
    QColor Fill;       ///< Invalid for none.
    QColor Line;       ///< Invalid for none.
    double LineWidth = 0;
    Qt::PenStyle Dash = Qt::SolidLine;
};

/// Shapes that a document draws without text in them, each over the ones before it, as a picture of `Size` twips.
struct TShapeDrawing {
    QSizeF Size;
    std::vector<TDrawnShape> Shapes;

    /// Stretches the drawing to `box`.
    void Paint(QPainter& painter, const QRectF& box) const;
};

/// A drawing as large as the box of `size` twips that `shape`'s path fills, turned clockwise about its middle by
/// `degrees` and mirrored; a turned shape may reach beyond the box.
TShapeDrawing OneShapeDrawing(TDrawnShape shape, QSizeF size, double degrees = 0, bool flipsAcross = false,
                              bool flipsDown = false);
