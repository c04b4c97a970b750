#include "richtext/docx/BoxGraphics.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/WriterElements.h"

#include <QPainterPath>
#include <cmath>

namespace Docx {

QByteArray Extent(QSize size) {
    return "cx=\"" + QByteArray::number(qint64(size.width()) * EmuPerTwip) + "\" cy=\"" +
           QByteArray::number(qint64(size.height()) * EmuPerTwip) + "\"/>";
}

QByteArray TextArt(const TStoryTable& box, const TDrawnShape& art, QSizeF drawn, QSize size) {
    static constexpr const char* From[] = {"page", "margin", "text"};
    // Word's orders of shapes behind the text.
    constexpr int BehindText = -251658240;
    const auto points = [](double twips) { return QByteArray::number(twips / TwipsPerPoint, 'f', 2) + "pt"; };
    const QRectF frame = TextArtRect(art, drawn, QSizeF(size)).translated(box.Place.Offset);
    const Qt::Alignment across = box.Place.Alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment down = box.Place.Alignment & Qt::AlignVertical_Mask;
    QByteArray style = "position:absolute;margin-left:" + points(frame.left()) + ";margin-top:" + points(frame.top()) +
                       ";width:" + points(frame.width()) + ";height:" + points(frame.height()) +
                       ";rotation:" + QByteArray::number(TextArtFrame(art).Degrees, 'f', 2) + ";z-index:" +
                       QByteArray::number(box.Float != TFloat::Under ? std::max(box.Place.ZOrder, 0) + 1
                                          : box.Place.ZOrder < 0     ? box.Place.ZOrder
                                                                     : BehindText + box.Place.ZOrder);
    if (across)
        style += QByteArray(";mso-position-horizontal:") + (across & Qt::AlignHCenter ? "center"
                                                            : across & Qt::AlignRight ? "right"
                                                                                      : "left");
    style += ";mso-position-horizontal-relative:" + QByteArray(From[int(box.Place.Across)]);
    // The layout places a box from its anchor by its offset alone.
    if (down && box.Place.Down != TBoxPlace::TFrom::Anchor)
        style += QByteArray(";mso-position-vertical:") + (down & Qt::AlignVCenter  ? "center"
                                                          : down & Qt::AlignBottom ? "bottom"
                                                                                   : "top");
    style += ";mso-position-vertical-relative:" + QByteArray(From[int(box.Place.Down)]);
    const QColor fill = art.Fill.isValid() ? art.Fill : QColor(Qt::black);
    const QByteArray font = "font-family:&quot;" + EscapeXml(art.Font) + "&quot;;font-size:1pt" +
                            (art.Bold ? ";font-weight:bold" : "") + (art.Italic ? ";font-style:italic" : "");
    // The name by which Word knows a text watermark, and offers to change or remove it.
    const QByteArray id = box.Float == TFloat::Under ? "id=\"PowerPlusWaterMarkObject\" " : "";
    return "<w:pict><v:shape xmlns:v=\"urn:schemas-microsoft-com:vml\" "
           "xmlns:o=\"urn:schemas-microsoft-com:office:office\" " +
           id + "o:spt=\"136\" style=\"" + style + "\" fillcolor=\"#" + Hex(fill) +
           "\" stroked=\"f\"><v:fill opacity=\"" + QByteArray::number(fill.alphaF(), 'f', 3) +
           "\"/><v:path textpathok=\"t\"/><v:textpath on=\"t\" fitshape=\"t\" style=\"" + font + "\" string=\"" +
           EscapeXml(art.Text) + "\"/></v:shape></w:pict>";
}

QByteArray Geometry(const TBoxLook& look, const TShapeDrawing* drawing) {
    if (!look.Shape || !drawing)
        return "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
    const QPainterPath& path = look.Shape->Path;
    const auto point = [&](int index) {
        const QPainterPath::Element& at = path.elementAt(index);
        return "<a:pt x=\"" + QByteArray::number(qint64(std::lround(at.x))) + "\" y=\"" +
               QByteArray::number(qint64(std::lround(at.y))) + "\"/>";
    };
    QByteArray steps;
    int start = -1;
    const auto close = [&](int last) {
        if (start >= 0 && QPointF(path.elementAt(last)) == QPointF(path.elementAt(start)))
            steps += "<a:close/>";
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.isMoveTo()) {
            if (i > 0)
                close(i - 1);
            start = i;
            steps += "<a:moveTo>" + point(i) + "</a:moveTo>";
        } else if (element.isLineTo()) {
            steps += "<a:lnTo>" + point(i) + "</a:lnTo>";
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            steps += "<a:cubicBezTo>" + point(i) + point(i + 1) + point(i + 2) + "</a:cubicBezTo>";
            i += 2;
        }
    }
    close(path.elementCount() - 1);
    const QSize size = drawing->Size.toSize().expandedTo({1, 1});
    return "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l=\"0\" t=\"0\" r=\"r\" b=\"b\"/>"
           "<a:pathLst><a:path w=\"" +
           QByteArray::number(size.width()) + "\" h=\"" + QByteArray::number(size.height()) + "\">" + steps +
           "</a:path></a:pathLst></a:custGeom>";
}

QByteArray WarpedTextArt(const TDrawnShape& art, QSize size) {
    TCharStyle style;
    style.Font = art.Font;
    style.Bold = art.Bold;
    style.Italic = art.Italic;
    style.Color = art.Fill.isValid() ? art.Fill : QColor(Qt::black);
    style.Color.setAlpha(255);
    return "<a:graphic><a:graphicData uri=\"" + ShapeSchema +
           "\"><wps:wsp><wps:cNvSpPr txBox=\"1\"/><wps:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext " + Extent(size) +
           "</a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln>"
           "</wps:spPr><wps:txbx><w:txbxContent><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r>" +
           RunProperties(style) + "<w:t xml:space=\"preserve\">" + EscapeXml(art.Text) +
           "</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" "
           "rIns=\"0\" bIns=\"0\" fromWordArt=\"1\"><a:prstTxWarp prst=\"" +
           TextWarpName(art.Warp) +
           "\"><a:avLst/></a:prstTxWarp><a:normAutofit/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic>";
}

} // namespace Docx
