#include "image/io/AnnotationDrawing.h"

#include "base/CodePages.h"
#include "base/Errors.h"
#include "image/core/render/QtImages.h"
#include "image/io/PackedDib.h"

#include <QPainter>

namespace {

/// Font heights are stored this many times as large as they are drawn.
constexpr double FontScale = 7.5;
constexpr double LargestStroke = 4096;
constexpr double HighlighterOpacity = 0.5;
constexpr int BoldWeight = 700;

QColor ToQColor(TRGB color) {
    return {color.r, color.g, color.b};
}

QPen PenOf(const TMarkAttributes& mark) {
    return {ToQColor(mark.rgbColor1), std::min(double(mark.uLineSize), LargestStroke), Qt::SolidLine, Qt::RoundCap,
            Qt::MiterJoin};
}

void PaintText(const TIEImagingObject& mark, TRGB color, QPainter& painter) {
    const TMarkAttributes& attrib = mark.attrib;
    QFont font(DecodeText(AsBytes(attrib.FaceName), CodePage::Ansi));
    font.setPixelSize(int(std::clamp(std::abs(attrib.FontHeight / FontScale), 1.0, LargestStroke)));
    font.setBold(attrib.FontWeight >= BoldWeight);
    font.setItalic(attrib.Italic);
    font.setUnderline(attrib.Underline);
    font.setStrikeOut(attrib.StrikeOut);
    painter.setFont(font);
    painter.setPen(ToQColor(color));
    painter.drawText(attrib.lrBounds, Qt::TextWordWrap, QString::fromUtf8(mark.text).remove(u'\r'));
}

void PaintPicture(const TIEImagingObject& mark, QPainter& painter) {
    try {
        painter.drawImage(mark.attrib.lrBounds, CopyToTBitmap(CopyFromDIB(AsBytes(mark.image))));
    } catch (const EError&) {
        // A damaged picture costs only its own mark.
    }
}

void PaintMark(const TIEImagingObject& mark, QPainter& painter) {
    const TMarkAttributes& attrib = mark.attrib;
    const bool isBox = attrib.uType == TImagingMark::HollowRectangle || attrib.uType == TImagingMark::FilledRectangle;
    if (attrib.bHighlighting && isBox)
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.setPen(PenOf(attrib));
    painter.setBrush(Qt::NoBrush);
    switch (attrib.uType) {
    case TImagingMark::Image:
        return PaintPicture(mark, painter);
    case TImagingMark::Line:
    case TImagingMark::Freehand:
        painter.setOpacity(attrib.bHighlighting ? HighlighterOpacity : 1);
        return painter.drawPolyline(mark.points.translated(attrib.lrBounds.topLeft()));
    case TImagingMark::HollowRectangle:
        return painter.drawRect(attrib.lrBounds.adjusted(0, 0, -1, -1));
    case TImagingMark::FilledRectangle:
        return painter.fillRect(attrib.lrBounds, ToQColor(attrib.rgbColor1));
    case TImagingMark::Note:
        painter.fillRect(attrib.lrBounds, ToQColor(attrib.rgbColor1));
        return PaintText(mark, attrib.rgbColor2, painter);
    case TImagingMark::Text:
    case TImagingMark::TextFromFile:
    case TImagingMark::TextStamp:
        return PaintText(mark, attrib.rgbColor1, painter);
    default:
        return;
    }
}

} // namespace

void PaintImagingAnnot(const TIEImagingAnnot& annotations, QPainter& painter) {
    for (const TIEImagingObject& mark : annotations.Objects) {
        if (!mark.attrib.bVisible)
            continue;
        painter.save();
        PaintMark(mark, painter);
        painter.restore();
    }
}

void DrawToBitmap(const TIEImagingAnnot& annotations, TIEBitmap& target, bool antialias) {
    if (target.IsEmpty() || annotations.Objects.empty())
        return;
    target.SetPixelFormat(ie24RGB);
    QImage canvas = AsTBitmap(target);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform,
                           antialias);
    PaintImagingAnnot(annotations, painter);
}
