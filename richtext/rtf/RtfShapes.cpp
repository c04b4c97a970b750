#include "richtext/rtf/RtfShapes.h"

#include "base/Rounding.h"

#include <unordered_map>

namespace {

using enum TBoxPlace::TFrom;

const std::unordered_map<std::string_view, int> Edges = {
    {"shpleft", 0}, {"shptop", 1}, {"shpright", 2}, {"shpbottom", 3}};

/// A shape of a group may give its place as properties instead.
const std::unordered_map<std::string_view, int> RelativeEdges = {
    {"relLeft", 0}, {"relTop", 1}, {"relRight", 2}, {"relBottom", 3}};

const std::unordered_map<std::string_view, int> GroupEdges = {
    {"groupLeft", 0}, {"groupTop", 1}, {"groupRight", 2}, {"groupBottom", 3}};

const std::unordered_map<std::string_view, TBoxPlace::TFrom> AcrossWords = {
    {"shpbxpage", Page}, {"shpbxmargin", Margin}, {"shpbxcolumn", Margin}};

const std::unordered_map<std::string_view, TBoxPlace::TFrom> DownWords = {
    {"shpbypage", Page}, {"shpbymargin", Margin}, {"shpbypara", Anchor}};

int Bounded(int length) {
    return std::clamp(length, -MaxLength, MaxLength);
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
           property == "fLine" || property == "lineWidth" || property == "lineColor" ||
           RelativeEdges.contains(property) || GroupEdges.contains(property);
}

void TRtfShape::ApplyProperty(std::string_view property, int value) {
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
    // A straight line is drawn as the edge of an empty box.
    constexpr int LineShape = 20;
    if (FType == LineShape && Text.empty() && Pictures.empty()) {
        // Colours are 0x00BBGGRR.
        const int color = FOutlineColor.value_or(0);
        const TStoryBorder outline = {FHasOutline ? std::clamp(FOutlineWidth / EmuPerTwip, 1, MaxLength) : 0,
                                      FOutlineColor ? QColor(color & 0xff, color >> 8 & 0xff, color >> 16 & 0xff)
                                                    : QColor()};
        if (std::optional<TStoryTable> line = StraightLine(bounds.size(), outline, side == TFloat::Under, place))
            boxes.emplace_back(std::move(*line));
        return;
    }
    if (std::optional<TStoryTable> box = TextBox(Text, bounds.size(), side, place, FFlow))
        add(std::move(*box));
    else
        AppendStory(boxes, std::move(Text));
    for (TStoryRun& picture : Pictures) {
        TParagraph holder;
        holder.AddPicture(picture.Picture, bounds.size(), picture.Style);
        TStory content = {std::move(holder)};
        std::optional<TStoryTable> box = TextBox(content, bounds.size(), side, place);
        if (!box) {
            anchor.Runs.push_back(std::move(picture));
            continue;
        }
        box->CellPadding = 0;
        add(std::move(*box));
    }
}
