#pragma once

#include "controls/sheet/layout/SheetLayout.h"
#include "controls/sheet/painting/Pictures.h"

/// Paints the pictures, text boxes and shapes that float over a sheet. A chart shows as an empty frame.
class TObjectPainter {
public:
    explicit TObjectPainter(const TSheetLayout& layout);

    void Paint(QPainter& painter, const TLineStrip& cols, const TLineStrip& rows);

private:
    void PaintObject(QPainter& painter, const TXLSDrawingObject& object, const QRectF& place);
    void PaintPicture(QPainter& painter, const TXLSDrwFillPicture& picture, const QRectF& box, double scale);
    void PaintLine(QPainter& painter, const TXLSDrawingObject& object, const QRectF& box) const;
    void PaintText(QPainter& painter, const TXLSDrwTextBody& body, const QRectF& box) const;
    QColor Color(const TXLSDrwColor& color) const;
    QBrush Brush(const TXLSDrwFill& fill) const;
    QTextCharFormat CharFormat(const TXLSDrwTextFont& font) const;

    const TSheetLayout& FLayout;
    TSheetPictures FPictures;
};
