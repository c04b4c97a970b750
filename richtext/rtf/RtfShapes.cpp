#include "richtext/rtf/RtfShapes.h"

#include "base/Rounding.h"
#include "platform/shapes/ShapeOutlines.h"
#include "richtext/model/Picture.h"

#include <QTransform>

#include <unordered_map>

namespace {

using enum TBoxPlace::TFrom;

const std::unordered_map<std::string_view, int> Edges = {
    {"shpleft", 0}, {"shptop", 1}, {"shpright", 2}, {"shpbottom", 3}};

/// A shape of a group may give its place as properties instead.
const std::unordered_map<std::string_view, int> RelativeEdges = {
    {"relLeft", 0}, {"relTop", 1}, {"relRight", 2}, {"relBottom", 3}};

const std::unordered_map<std::string_view, int> GeometryEdges = {
    {"geoLeft", 0}, {"geoTop", 1}, {"geoRight", 2}, {"geoBottom", 3}};

const std::unordered_map<std::string_view, int> GroupEdges = {
    {"groupLeft", 0}, {"groupTop", 1}, {"groupRight", 2}, {"groupBottom", 3}};

const std::unordered_map<std::string_view, TBoxPlace::TFrom> AcrossWords = {
    {"shpbxpage", Page}, {"shpbxmargin", Margin}, {"shpbxcolumn", Margin}};

const std::unordered_map<std::string_view, TBoxPlace::TFrom> DownWords = {
    {"shpbypage", Page}, {"shpbymargin", Margin}, {"shpbypara", Anchor}};

/// The heads of a line: which end, and its kind, width or length.
const std::unordered_map<std::string_view, std::pair<int, int>> LineEnds = {
    {"lineStartArrowhead", {0, 0}}, {"lineStartArrowWidth", {0, 1}}, {"lineStartArrowLength", {0, 2}},
    {"lineEndArrowhead", {1, 0}},   {"lineEndArrowWidth", {1, 1}},   {"lineEndArrowLength", {1, 2}}};

int Bounded(int length) {
    return std::clamp(length, -MaxLength, MaxLength);
}

/// Colours are 0x00BBGGRR.
QColor ColorOf(int color) {
    return QColor(color & 0xff, color >> 8 & 0xff, color >> 16 & 0xff);
}

/// [MS-ODRAW] MSOLINEDASHING: solid, dashes, dots, dash and dot, dash and two dots, then the same kinds of other
/// lengths.
Qt::PenStyle DashOf(int dashing) {
    constexpr Qt::PenStyle Dashes[] = {Qt::SolidLine,      Qt::DashLine,    Qt::DotLine,       Qt::DashDotLine,
                                       Qt::DashDotDotLine, Qt::DotLine,     Qt::DashLine,      Qt::DashLine,
                                       Qt::DashDotLine,    Qt::DashDotLine, Qt::DashDotDotLine};
    return dashing >= 0 && dashing < int(std::size(Dashes)) ? Dashes[dashing] : Qt::SolidLine;
}

/// The numbers of an array property, "size of an element;count;element;element...", where an element of points is
/// "(x,y)". Each number of each element in turn.
std::vector<int> ArrayNumbers(const QString& text) {
    // Fewer than a page of a path's points in the worst case is still a shape.
    constexpr qsizetype MostNumbers = 1 << 16;
    const QStringList parts = text.split(u';');
    std::vector<int> numbers;
    for (qsizetype index = 2; index < parts.size() && qsizetype(numbers.size()) < MostNumbers; ++index)
        for (const QString& number : QString(parts[index]).remove(u'(').remove(u')').split(u',', Qt::SkipEmptyParts))
            numbers.push_back(number.trimmed().toInt());
    return numbers;
}

/// [MS-ODRAW] MSOPATHINFO: a path of vertices run by segments, each of a kind in its top three bits and a count in the
/// rest: lines, cubic curves of three vertices each, a move, a close, an end, and escapes, of which those that leave
/// the path unfilled or unstroked are known here.
QPainterPath PathOf(const std::vector<int>& vertices, const std::vector<int>& segments, bool& isFilled) {
    enum : int { LineTo = 0, CurveTo = 1, MoveTo = 2, Close = 3, End = 4, Escape = 5 };
    constexpr int NoFill = 0x0A;
    QPainterPath path;
    size_t next = 0;
    const auto point = [&]() -> std::optional<QPointF> {
        if (next + 1 >= vertices.size())
            return std::nullopt;
        next += 2;
        return QPointF(vertices[next - 2], vertices[next - 1]);
    };
    // Without segments, the vertices are joined by lines.
    if (segments.empty()) {
        if (const auto first = point())
            path.moveTo(*first);
        while (const auto at = point())
            path.lineTo(*at);
        return path;
    }
    for (const int segment : segments) {
        const int kind = segment >> 13 & 7;
        const int count = std::max(segment & 0x1FFF, 1);
        if (kind == LineTo) {
            for (int index = 0; index < count; ++index)
                if (const auto at = point())
                    path.lineTo(*at);
        } else if (kind == CurveTo) {
            for (int index = 0; index < count; ++index) {
                const auto first = point(), second = point(), end = point();
                if (first && second && end)
                    path.cubicTo(*first, *second, *end);
            }
        } else if (kind == MoveTo) {
            if (const auto at = point())
                path.moveTo(*at);
        } else if (kind == Close) {
            path.closeSubpath();
        } else if (kind == Escape && (segment >> 8 & 0x1F) == NoFill) {
            isFilled = false;
        }
    }
    return path;
}

} // namespace

bool TRtfShape::Apply(const TRtfToken& word) {
    const std::string_view name = word.Text;
    if (const auto edge = Edges.find(name); edge != Edges.end())
        FEdges[edge->second] = Bounded(word.Value);
    else if (const auto across = AcrossWords.find(name); across != AcrossWords.end())
        FAcross = across->second, FHasAcross = true;
    else if (const auto down = DownWords.find(name); down != DownWords.end())
        FDown = down->second, FHasDown = true;
    else if (name == "shpbxignore")
        FHasAcross = false;
    else if (name == "shpbyignore")
        FHasDown = false;
    else if (name == "shpwr")
        FWrap = word.Value;
    else if (name == "shpfblwtxt")
        FIsBehind = word.IsOn();
    else if (name == "shpz")
        FZOrder = word.Value;
    else
        return false;
    return true;
}

bool TRtfShape::IsPlacing(std::string_view property) {
    return property == "posh" || property == "posv" || property == "posrelh" || property == "posrelv" ||
           property == "fBehindDocument" || property == "txflTextFlow" || property == "shapeType" ||
           property == "fLine" || property == "lineWidth" || property == "lineColor" || property == "lineDashing" ||
           property == "fFilled" || property == "fillColor" || property == "rotation" || property == "fFlipH" ||
           property == "fFlipV" || property == "pVerticies" || property == "pSegmentInfo" ||
           property == "gtextUNICODE" || property == "gtextFont" || property == "gtextFBold" ||
           property == "gtextFItalic" || property == "fillOpacity" || property == "fillType" ||
           property == "fillBackColor" || property == "fillAngle" || property == "fillFocus" ||
           property == "dxTextLeft" || property == "dyTextTop" || property == "dxTextRight" ||
           property == "dyTextBottom" || LineEnds.contains(property) || GeometryEdges.contains(property) ||
           RelativeEdges.contains(property) || GroupEdges.contains(property);
}

void TRtfShape::ApplyProperty(std::string_view property, const QString& text) {
    const int value = text.toInt();
    if (property == "pVerticies")
        FVertices = text;
    else if (property == "pSegmentInfo")
        FSegments = text;
    else if (property == "gtextUNICODE")
        FArtText = text;
    else if (property == "gtextFont")
        FArtFont = text;
    else if (property == "fillOpacity")
        // In 65536ths.
        FFillOpacity = std::clamp(value / 65536.0, 0.0, 1.0);
    else if (property == "gtextFBold" || property == "gtextFItalic")
        (property == "gtextFBold" ? FIsArtBold : FIsArtItalic) = value != 0;
    else if (property == "rotation")
        // [MS-ODRAW]: in 65536ths of a degree.
        FRotation = value / 65536.0;
    else if (const auto edge = GeometryEdges.find(property); edge != GeometryEdges.end())
        FGeometry[edge->second] = Bounded(value);
    else
        ApplyNumber(property, value);
}

void TRtfShape::ApplyNumber(std::string_view property, int value) {
    // [MS-ODRAW] posRelH counts from the margin, the page, the column or the character; posRelV from the margin, the
    // page, the paragraph or the line.
    if (property == "posrelh" && !FHasAcross)
        FAcross = value == 1 ? Page : Margin;
    else if (property == "posrelv" && !FHasDown)
        FDown = value == 1 ? Page : value == 0 ? Margin : Anchor;
    else if (property == "posh")
        // Left, centre, right, inside and outside.
        FAlignment = (FAlignment & Qt::AlignVertical_Mask) | (value == 2                 ? Qt::AlignHCenter
                                                              : value == 3 || value == 5 ? Qt::AlignRight
                                                              : value == 1 || value == 4 ? Qt::AlignLeft
                                                                                         : Qt::Alignment());
    else if (property == "posv")
        FAlignment = (FAlignment & Qt::AlignHorizontal_Mask) | (value == 2                 ? Qt::AlignVCenter
                                                                : value == 3 || value == 5 ? Qt::AlignBottom
                                                                : value == 1 || value == 4 ? Qt::AlignTop
                                                                                           : Qt::Alignment());
    else if (property == "fBehindDocument")
        FIsBehind = value != 0;
    else if (property == "dxTextLeft" || property == "dyTextTop" || property == "dxTextRight" ||
             property == "dyTextBottom")
        // In EMU.
        (property == "dxTextLeft"    ? FInsets.Left
         : property == "dyTextTop"   ? FInsets.Top
         : property == "dxTextRight" ? FInsets.Right
                                     : FInsets.Bottom) = std::clamp(value / EmuPerTwip, 0, MaxLength);
    else if (property == "txflTextFlow")
        // [MS-ODRAW] MSOTXFL: across, top to bottom, bottom to top, top to bottom, across, top to bottom.
        FFlow = value == 2                               ? TTextFlow::Upward
                : value == 1 || value == 3 || value == 5 ? TTextFlow::Downward
                                                         : TTextFlow::Across;
    else if (property == "shapeType")
        FType = value;
    else if (property == "fLine")
        FHasOutline = value != 0;
    else if (property == "lineWidth")
        FOutlineWidth = value;
    else if (property == "lineColor")
        FOutlineColor = value;
    else if (property == "lineDashing")
        FDashing = value;
    else if (property == "fFilled")
        FHasFill = value != 0;
    else if (property == "fillColor")
        FFillColor = value;
    else if (property == "fillType")
        FFillType = value;
    else if (property == "fillBackColor")
        FFillBackColor = value;
    else if (property == "fillAngle")
        FFillAngle = value;
    else if (property == "fillFocus")
        FFillFocus = value;
    else if (const auto end = LineEnds.find(property); end != LineEnds.end())
        FLineEnds[end->second.first][end->second.second] = value;
    else if (property == "fFlipH")
        FFlipsAcross = value != 0;
    else if (property == "fFlipV")
        FFlipsDown = value != 0;
    else if (const auto edge = RelativeEdges.find(property); edge != RelativeEdges.end())
        FEdges[edge->second] = Bounded(value);
    else if (const auto group = GroupEdges.find(property); group != GroupEdges.end())
        FSpace[group->second] = Bounded(value);
}

QRect TRtfShape::PageBounds() const {
    const QRect own(QPoint(FEdges[0], FEdges[1]), QSize(FEdges[2] - FEdges[0], FEdges[3] - FEdges[1]));
    if (!FGroup)
        return own;
    const QRect outer = FGroup->PageBounds();
    const int* space = FGroup->FSpace;
    const auto scale = [](int to, int from) { return from > 0 ? double(to) / from : 1.0; };
    const double across = scale(outer.width(), space[2] - space[0]), down = scale(outer.height(), space[3] - space[1]);
    const auto bounded = [](double length) {
        return Bounded(Round(std::clamp<double>(length, -MaxLength, MaxLength)));
    };
    return {QPoint(bounded(outer.left() + (own.left() - space[0]) * across),
                   bounded(outer.top() + (own.top() - space[1]) * down)),
            QSize(bounded(own.width() * across), bounded(own.height() * down))};
}

TFloat TRtfShape::SideOf(QRect bounds, int textWidth, int leftMargin) const {
    if (FWrap == NoWrap)
        return FIsBehind ? TFloat::Under : TFloat::Over;
    if (FAlignment & Qt::AlignRight)
        return TFloat::Right;
    if (FAlignment & Qt::AlignHorizontal_Mask)
        return TFloat::Left;
    const int left = bounds.left() - (FAcross == Page ? leftMargin : 0);
    return left + bounds.width() / 2 > textWidth / 2 ? TFloat::Right : TFloat::Left;
}

std::optional<TShapeDrawing> TRtfShape::Drawing(QSize size, bool isTextBox) const {
    constexpr int CustomShape = 0;
    TDrawnShape shape;
    if (FHasFill)
        shape.Fill = FFillColor ? ColorOf(*FFillColor) : QColor(Qt::white);
    // MSOFILLTYPE: the shadings along a line.
    constexpr int Shade = 4, ShadeScale = 7;
    if (FHasFill && (FFillType == Shade || FFillType == ShadeScale))
        shape.Gradient =
            OfficeLinearGradient({{0, shape.Fill}, {1, FFillBackColor ? ColorOf(*FFillBackColor) : QColor(Qt::white)}},
                                 FFillAngle / 65536.0, FFillFocus);
    if (FHasOutline)
        shape.Line = FOutlineColor ? ColorOf(*FOutlineColor) : QColor(Qt::black);
    shape.LineWidth = std::clamp(FOutlineWidth / double(EmuPerTwip), 0.0, double(MaxLength));
    shape.Dash = DashOf(FDashing);
    shape.Start = BinaryLineEnd(FLineEnds[0][0], FLineEnds[0][1], FLineEnds[0][2]);
    shape.End = BinaryLineEnd(FLineEnds[1][0], FLineEnds[1][1], FLineEnds[1][2]);
    const QRectF box = {QPointF(), QSizeF(size)};
    if (!FArtText.trimmed().isEmpty() && !isTextBox) {
        TDrawnShape art = TextShape(FArtText, FArtFont, FHasFill ? shape.Fill : QColor(Qt::white), box.size());
        art.Fill.setAlphaF(float(FFillOpacity));
        art.Bold = FIsArtBold;
        art.Italic = FIsArtItalic;
        art.Warp = TextWarpOfShapeType(FType).value_or(TTextWarp::Plain);
        // Warped text fills the shape; plain text keeps its proportions.
        if (art.Warp == TTextWarp::Plain)
            FitTextFrame(art, box.size());
        return OneShapeDrawing(std::move(art), box.size(), FRotation, FFlipsAcross, FFlipsDown);
    }
    if (const QString preset = PresetOfShapeType(FType); !preset.isEmpty()) {
        shape.Path = ShapeOutline(preset, box);
        if (IsLineShape(preset))
            shape.Fill = QColor();
    } else if (FType == CustomShape && !FVertices.isEmpty()) {
        bool isFilled = true;
        const QPainterPath path = PathOf(ArrayNumbers(FVertices), ArrayNumbers(FSegments), isFilled);
        const double width = FGeometry[2] - FGeometry[0], height = FGeometry[3] - FGeometry[1];
        if (width <= 0 || height <= 0)
            return std::nullopt;
        QTransform scale;
        scale.scale(size.width() / width, size.height() / height);
        scale.translate(-FGeometry[0], -FGeometry[1]);
        shape.Path = scale.map(path);
        if (!isFilled)
            shape.Fill = QColor();
    } else if (isTextBox) {
        shape.Path.addRect(box);
    } else {
        return std::nullopt;
    }
    return OneShapeDrawing(std::move(shape), box.size(), FRotation, FFlipsAcross, FFlipsDown);
}

void TRtfShape::Finish(TStory& boxes, TParagraph& anchor, int textWidth, int leftMargin) {
    const TRtfShape& outermost = Outermost();
    const QRect bounds = PageBounds();
    // A shape of a group lies where the group puts it, not where the group is aligned, and among other shapes where
    // the group lies.
    TBoxPlace place = {bounds.topLeft(), outermost.FAcross, outermost.FDown, FGroup ? Qt::Alignment() : FAlignment,
                       outermost.FZOrder};
    place.IsBetweenText = outermost.FWrap == AboveAndBelow;
    const TFloat side = outermost.SideOf(bounds, textWidth, leftMargin);
    const auto add = [&](TStoryTable box) {
        AlignBetweenText(box, textWidth, leftMargin);
        boxes.emplace_back(std::move(box));
    };
    // A straight line is drawn as the edge of an empty box, unless it has heads, which a box cannot show.
    constexpr int LineShape = 20;
    const bool hasHeads = FHasOutline && (FLineEnds[0][0] != 0 || FLineEnds[1][0] != 0);
    if (FType == LineShape && Text.empty() && Pictures.empty() && !hasHeads) {
        const int color = FOutlineColor.value_or(0);
        const TStoryBorder outline = {FHasOutline ? std::clamp(FOutlineWidth / EmuPerTwip, 1, MaxLength) : 0,
                                      FOutlineColor ? ColorOf(color) : QColor()};
        if (std::optional<TStoryTable> line = StraightLine(bounds.size(), outline, side == TFloat::Under, place))
            boxes.emplace_back(std::move(*line));
        return;
    }
    // A shape without text or picture is drawn, as a picture of its size; a line across or down takes a box of some
    // room.
    QSize drawn = FType == LineShape ? bounds.size().expandedTo({1, 1}) : bounds.size();
    if (Text.empty() && Pictures.empty() && !drawn.isEmpty())
        if (std::optional<TShapeDrawing> drawing = Drawing(drawn); drawing && !drawing->Shapes.empty()) {
            // Turned WordArt reaches beyond its frame, and takes the room that it covers.
            place.Offset += GrowToTextArt(*drawing);
            drawn = drawing->Size.toSize();
            Pictures.push_back({.Picture = std::make_shared<TStoryPicture>(
                                    std::make_shared<const TShapeDrawing>(std::move(*drawing)))});
        }
    if (std::optional<TStoryTable> box = TextBox(Text, bounds.size(), side, place, FFlow, FInsets)) {
        // A box that names its fill is drawn behind its text; one that does not shows its text on the page.
        if (FHasFill && FFillColor)
            if (std::optional<TShapeDrawing> drawing = Drawing(bounds.size(), true))
                SetBackdrop(*box, std::move(*drawing));
        add(std::move(*box));
    } else
        AppendStory(boxes, std::move(Text));
    for (TStoryRun& picture : Pictures) {
        TParagraph holder;
        holder.AddPicture(picture.Picture, drawn, picture.Style);
        TStory content = {std::move(holder)};
        std::optional<TStoryTable> box = TextBox(content, drawn, side, place, TTextFlow::Across, {0, 0, 0, 0});
        if (!box) {
            anchor.Runs.push_back(std::move(picture));
            continue;
        }
        add(std::move(*box));
    }
}
