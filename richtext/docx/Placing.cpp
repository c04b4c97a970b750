#include "richtext/docx/Placing.h"

#include "base/XmlTokenizer.h"
#include "richtext/docx/Properties.h"
#include "richtext/docx/Vocabulary.h"

#include <QRegularExpression>
#include <cmath>

namespace Docx {

int VmlLength(const TDocXMLItem& shape, const QString& name) {
    const QRegularExpression rule("(?:^|;)\\s*" + name + ":(-?[\\d.]+[a-z]+)");
    const TDocXMLItem length = {
        .Attributes = {{"val", rule.match(FromUtf8(TextOf(shape, "style"))).captured(1).toStdString()}}};
    return NumberOf(length);
}

TTextFlow VmlFlow(std::string_view style) {
    if (style.find("layout-flow:vertical") == std::string_view::npos)
        return TTextFlow::Across;
    return style.find("bottom-to-top") != std::string_view::npos ? TTextFlow::Upward : TTextFlow::Downward;
}

TFloat SideOf(std::string_view align, std::string_view relativeTo, double offset, int width, int textWidth) {
    if (align == "right" || align == "outside")
        return TFloat::Right;
    if (!align.empty())
        return TFloat::Left;
    const double margin = relativeTo == "page" ? WordDefaultMargins.left() : 0;
    return offset + width / 2.0 - margin > textWidth / 2.0 ? TFloat::Right : TFloat::Left;
}

TBoxPlace::TFrom FromOf(std::string_view relativeTo) {
    // The areas of the top and the left margin start at the page's edge; DrawingML and VML name them so.
    if (relativeTo == "page" || relativeTo == "topMargin" || relativeTo == "leftMargin" ||
        relativeTo == "top-margin-area" || relativeTo == "left-margin-area")
        return TBoxPlace::TFrom::Page;
    if (relativeTo == "paragraph" || relativeTo == "line" || relativeTo == "text" || relativeTo == "char")
        return TBoxPlace::TFrom::Anchor;
    return TBoxPlace::TFrom::Margin;
}

Qt::Alignment AlignmentOf(std::string_view across, std::string_view down) {
    Qt::Alignment alignment;
    if (across == "center")
        alignment |= Qt::AlignHCenter;
    else if (across == "right" || across == "outside")
        alignment |= Qt::AlignRight;
    if (down == "center")
        alignment |= Qt::AlignVCenter;
    else if (down == "bottom")
        alignment |= Qt::AlignBottom;
    return alignment;
}

TBoxPlace TablePlace(const TDocXMLItem& properties) {
    const std::string_view across = TextOf(properties, "tblpXSpec");
    const std::string_view down = TextOf(properties, "tblpYSpec");
    const std::string_view acrossFrom = TextOf(properties, "horzAnchor");
    const std::string_view downFrom = TextOf(properties, "vertAnchor");
    const auto offset = [&](std::string_view name, std::string_view alignment) {
        return alignment.empty() ? std::clamp(NumberOf(properties, name), -MaxLength, MaxLength) : 0;
    };
    const auto distance = [&](std::string_view name) { return std::clamp(NumberOf(properties, name), 0, MaxLength); };
    TBoxPlace place = {QPoint(offset("tblpX", across), offset("tblpY", down)),
                       FromOf(acrossFrom.empty() ? "text" : acrossFrom), FromOf(downFrom.empty() ? "margin" : downFrom),
                       AlignmentOf(across, down)};
    place.FromText = {distance("leftFromText"), distance("topFromText"), distance("rightFromText"),
                      distance("bottomFromText")};
    return place;
}

int OffsetTwips(const TDocXMLItem& offset) {
    constexpr double Farthest = 1 << 24;
    const double twips = FromUtf8(offset.Value).toDouble() / EmuPerTwip;
    return std::isfinite(twips) ? int(std::clamp(twips, -Farthest, Farthest)) : 0;
}

const TDocXMLItem& PositionOf(const TDocXMLItem& anchor, std::string_view name) {
    if (const TDocXMLItem& position = anchor[name])
        return position;
    for (const auto& item : anchor.Items)
        if (item->LocalName() == "AlternateContent")
            if (const TDocXMLItem& position = (*item)["Fallback"][name])
                return position;
    return anchor[name];
}

TBoxPlacing AnchorPlacing(const TDocXMLItem& anchor, int width, int textWidth) {
    const TDocXMLItem& across = PositionOf(anchor, "positionH");
    const TDocXMLItem& down = PositionOf(anchor, "positionV");
    const int left = OffsetTwips(across["posOffset"]);
    TBoxPlacing placing;
    placing.Side = SideOf(across["align"].Value, TextOf(across, "relativeFrom"), left, width, textWidth);
    if (anchor["wrapNone"] || TextOf(anchor, "behindDoc") == "1")
        placing.Side = TextOf(anchor, "behindDoc") == "1" ? TFloat::Under : TFloat::Over;
    placing.Place = {QPoint(left, OffsetTwips(down["posOffset"])), FromOf(TextOf(across, "relativeFrom")),
                     FromOf(TextOf(down, "relativeFrom")), AlignmentOf(across["align"].Value, down["align"].Value),
                     NumberOf(anchor, "relativeHeight")};
    placing.Place.IsBetweenText = bool(anchor["wrapTopAndBottom"]);
    return placing;
}

QPoint GroupOffset(const TDocXMLItem& group, const TDocXMLItem& shape) {
    const auto scaled = [&](std::string_view offset, std::string_view extent, std::string_view childOffset,
                            std::string_view childExtent) {
        const double own = NumberOf(group["ext"], extent), child = NumberOf(group["chExt"], childExtent);
        const double scale = own > 0 && child > 0 ? own / child : 1;
        return int((NumberOf(shape["off"], offset) - NumberOf(group["chOff"], childOffset)) * scale / EmuPerTwip);
    };
    return {scaled("x", "cx", "x", "cx"), scaled("y", "cy", "y", "cy")};
}

void SetTheSidesOfPlacedBoxes(TStory& story, int textWidth, int leftMargin) {
    for (TStoryBlock& block : story) {
        TStoryTable* box = std::get_if<TStoryTable>(&block);
        if (!box || !IsFloatingBox(*box) || (box->Float != TFloat::Left && box->Float != TFloat::Right) ||
            box->Place.Alignment || box->Place.Across == TBoxPlace::TFrom::Anchor || box->Rows.empty() ||
            box->Rows[0].Cells.empty())
            continue;
        const int left = box->Place.Offset.x() - (box->Place.Across == TBoxPlace::TFrom::Page ? leftMargin : 0);
        const int width = box->Rows[0].Cells[0].Width;
        if (left + width <= 0 || left >= textWidth)
            box->Float = TFloat::Over;
        else
            box->Float = left + width / 2.0 > textWidth / 2.0 ? TFloat::Right : TFloat::Left;
    }
}

std::string StyleValue(const TDocXMLItem& shape, const char* name) {
    return QRegularExpression(QStringLiteral("(?:^|;)\\s*%1:([^;]*)").arg(name))
        .match(FromUtf8(TextOf(shape, "style")))
        .captured(1)
        .trimmed()
        .toStdString();
}

TBoxPlacing VmlPlacing(const TDocXMLItem& shape, int width, int textWidth) {
    const auto setting = [&](const char* name) { return StyleValue(shape, name); };
    const std::string across = setting("mso-position-horizontal"), down = setting("mso-position-vertical");
    const std::string acrossFrom = setting("mso-position-horizontal-relative");
    const std::string downFrom = setting("mso-position-vertical-relative");
    TBoxPlacing placing;
    placing.Side = SideOf(across, acrossFrom, VmlLength(shape, "margin-left"), width, textWidth);
    const std::string_view wrap = TextOf(shape["wrap"], "type");
    if (setting("position") != "absolute")
        placing.Side = TFloat::None;
    else if (wrap.empty() || wrap == "none")
        placing.Side = setting("z-index").starts_with('-') ? TFloat::Under : TFloat::Over;
    placing.Place = {QPoint(VmlLength(shape, "margin-left"), VmlLength(shape, "margin-top")),
                     acrossFrom.empty() ? TBoxPlace::TFrom::Margin : FromOf(acrossFrom),
                     downFrom.empty() ? TBoxPlace::TFrom::Anchor : FromOf(downFrom), AlignmentOf(across, down),
                     QString::fromStdString(setting("z-index")).toInt()};
    placing.Place.IsBetweenText = wrap == "topAndBottom";
    return placing;
}

QTransform EmusToTwips() {
    return QTransform::fromScale(1.0 / EmuPerTwip, 1.0 / EmuPerTwip);
}

bool HasText(const TDocXMLItem& shape) {
    return shape["txbx"] || shape["linkedTxbx"];
}

bool IsLineShape(const TDocXMLItem& shape) {
    const std::string_view geometry = TextOf(shape["spPr"]["prstGeom"], "prst");
    return geometry == "line" || geometry == "straightConnector1";
}

QColor HexColor(std::string_view text) {
    const QString value = FromUtf8(text).section(u' ', 0, 0).trimmed();
    const QColor color(value.size() == 6 && !value.startsWith(u'#') ? u'#' + value : value);
    return color.isValid() ? color : QColor();
}

TStoryBorder ShapeOutline(const TDocXMLItem& shape) {
    constexpr int DefaultWidth = 9525;
    const TDocXMLItem& line = shape["spPr"]["ln"];
    if (line["noFill"] || (!line && NumberOf(shape["style"]["lnRef"], "idx") <= 0))
        return {};
    const int emus = line.Attribute("w") ? NumberOf(line, "w") : DefaultWidth;
    return {std::clamp(emus / EmuPerTwip, 1, MaxLength), HexColor(TextOf(line["solidFill"]["srgbClr"]))};
}

QPoint VmlPoint(std::string_view text) {
    const QStringList parts = FromUtf8(text).split(u',');
    const auto length = [&](int index) {
        QString part = parts.value(index).trimmed();
        if (!part.isEmpty() && (part.back().isDigit() || part.back() == u'.'))
            part += u"px";
        const TDocXMLItem item = {.Attributes = {{"val", part.toStdString()}}};
        return std::clamp(NumberOf(item), -MaxLength, MaxLength);
    };
    return {length(0), length(1)};
}

TParaFrame FrameOf(const TDocXMLItem& frame) {
    const std::string_view dropCap = TextOf(frame, "dropCap");
    const std::string_view across = TextOf(frame, "xAlign"), down = TextOf(frame, "yAlign");
    if (!frame || !(dropCap.empty() || dropCap == "none") || down == "inline")
        return {};
    const auto from = [&](std::string_view anchor, TBoxPlace::TFrom fallback) {
        return anchor == "page" ? TBoxPlace::TFrom::Page : anchor == "margin" ? TBoxPlace::TFrom::Margin : fallback;
    };
    TParaFrame read;
    read.IsOn = true;
    read.Size = {NumberOf(frame, "w"), std::abs(NumberOf(frame, "h"))};
    read.IsExactHeight = TextOf(frame, "hRule") == "exact";
    read.Wraps = TextOf(frame, "wrap") != "none" && TextOf(frame, "wrap") != "notBeside";
    const auto offset = [&](std::string_view name) { return std::clamp(NumberOf(frame, name), -MaxLength, MaxLength); };
    read.Place.Offset = {across.empty() ? offset("x") : 0, down.empty() ? offset("y") : 0};
    read.Place.Across = from(TextOf(frame, "hAnchor"), TBoxPlace::TFrom::Margin);
    read.Place.Down = from(TextOf(frame, "vAnchor"), TBoxPlace::TFrom::Anchor);
    read.Place.Alignment = AlignmentOf(across, down);
    return read;
}

} // namespace Docx
