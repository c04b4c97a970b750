#include "image/io/vector/VectorLayer.h"

#include "image/core/render/QtImages.h"

#include <QPainter>

namespace {

constexpr double LargestStroke = 4096;

QColor ToQColor(TRGB color) {
    return {color.r, color.g, color.b};
}

QPen PenOf(const TIEVectorObject& object) {
    if (!object.PenColor)
        return Qt::NoPen;
    return {ToQColor(*object.PenColor), std::clamp<double>(object.PenWidth, 0, LargestStroke), Qt::SolidLine,
            Qt::RoundCap, Qt::MiterJoin};
}

QFont ToQFont(const TIEVectorFont& described) {
    QFont font(described.Name);
    font.setPixelSize(int(std::clamp(std::abs(double(described.Height)), 1.0, LargestStroke)));
    font.setBold(described.Bold);
    font.setItalic(described.Italic);
    font.setUnderline(described.Underline);
    font.setStrikeOut(described.StrikeOut);
    return font;
}

void PaintObject(const TIEVectorObject& object, QPainter& painter) {
    painter.setPen(PenOf(object));
    painter.setBrush(Qt::NoBrush);
    painter.setOpacity(painter.opacity() * object.Transparency / 255);
    if (object.BoxHighlight)
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    if (object.BrushColor)
        painter.fillRect(object.Rect, ToQColor(*object.BrushColor));
    switch (object.Kind) {
    case iekLINE:
    case iekPOLYLINE:
        return painter.drawPolyline(object.Points);
    case iekBOX:
        return painter.drawRect(object.Rect.adjusted(0, 0, -1, -1));
    case iekBITMAP:
        return painter.drawImage(object.Rect, CopyToTBitmap(object.Bitmap));
    case iekTEXT:
    case iekMEMO:
        painter.setFont(ToQFont(object.Font));
        return painter.drawText(object.Rect, object.Kind == iekMEMO ? Qt::TextWordWrap : 0, object.Text);
    }
}

} // namespace

void TDavadOvVect::Paint(QPainter& painter) const {
    for (const TIEVectorObject& object : Objects) {
        painter.save();
        PaintObject(object, painter);
        painter.restore();
    }
}

void TDavadOvVect::DrawObjectsToBitmap(TIEBitmap& target, bool antialias) const {
    if (target.IsEmpty() || Objects.empty())
        return;
    target.SetPixelFormat(ie24RGB);
    QImage canvas = AsTBitmap(target);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                           antialias);
    Paint(painter);
}
