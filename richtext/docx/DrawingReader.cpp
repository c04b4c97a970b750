#include "richtext/docx/DocumentReader.h"

#include "base/XmlTokenizer.h"
#include "richtext/OptionalPart.h"
#include "richtext/docx/KeptParts.h"
#include "richtext/docx/Properties.h"
#include "richtext/docx/Vocabulary.h"

#include <algorithm>
#include <cmath>

// What a Word document's drawings hold: shapes, groups, lines, WordArt, pictures and embedded objects.

namespace Docx {

bool TurnsEveryLetter(const TDocXMLItem& box) {
    if (box.LocalName() == "textbox") {
        const std::string_view style = TextOf(box, "style");
        return style.find("layout-flow:vertical") != std::string_view::npos &&
               style.find("layout-flow:vertical-ideographic") == std::string_view::npos;
    }
    return box["bodyPr"].Attribute("vert") == "vert";
}

void TDocxReader::ReadObject(const TDocXMLItem& object, const TContext& context, TOpenParagraph& open,
                             const TCharStyle& style) {
    std::shared_ptr<const TEmbeddedObject> kept;
    ReadOptionalPart([&] {
        QByteArray& root = FRootTags[context.Part->Name()];
        if (root.isEmpty())
            root = RootTagOf(context.Part->Content());
        kept = KeptObject(object, *context.Part, [&](std::string_view prefix) {
            TXmlTokenizer tag(AsBytes(root));
            return tag.Next() == TXmlToken::Start ? std::string(tag.ResolvePrefix(prefix)) : std::string();
        });
    });
    FObject = kept;
    for (const auto& child : object.Items)
        ReadDrawing(*child, context, open, style, {});
    if (!std::exchange(FObject, nullptr) || !kept)
        return;
    const TDocXMLItem& shape = object["shape"];
    QSize size(VmlLength(shape, "width"), VmlLength(shape, "height"));
    if (size.isEmpty())
        size = {NumberOf(object, "dxaOrig"), NumberOf(object, "dyaOrig")};
    size = size.expandedTo({1, 1}).boundedTo({MaxLength, MaxLength});
    open.Paragraph.AddPicture(TStoryPicture::WithObject(TStoryPicture(QByteArray()), std::move(kept)), size, style);
}

std::optional<TShapeDrawing> TDocxReader::WordArt(const TDocXMLItem& shape, const TContext& context, QSizeF size) {
    const std::optional<TTextWarp> warp = TextWarpNamed(TextOf(shape["bodyPr"]["prstTxWarp"], "prst"));
    const TDocXMLItem& content = shape["txbx"]["txbxContent"];
    if (!warp || !content)
        return std::nullopt;
    const TMarkState outerMarks = std::exchange(FMarks, {});
    const TStory story = ReadStory(content, {context.Part, {}, int(size.width()), context.IsMargin});
    FMarks = outerMarks;
    QStringList lines;
    const TCharStyle* first = nullptr;
    for (const TStoryBlock& block : story)
        if (const TParagraph* paragraph = block.Paragraph()) {
            QString line;
            for (const TStoryRun& run : paragraph->Runs) {
                if (run.Picture)
                    continue;
                first = first ? first : &run.Style;
                line += run.Text;
            }
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
    if (lines.isEmpty() || !first)
        return std::nullopt;
    TDrawnShape art = TextShape(lines.join(u' '), first->Font, first->Color.isValid() ? first->Color : Qt::black, size);
    art.Bold = first->Bold;
    art.Italic = first->Italic;
    art.Warp = *warp;
    TShapeDrawing drawing;
    drawing.Size = size;
    drawing.Shapes.push_back(std::move(art));
    return drawing;
}

void TDocxReader::ReadDrawingGroup(const TDocXMLItem& group, const TContext& context, TOpenParagraph& open,
                                   const TCharStyle& style, QSize size) {
    const bool isCanvas = group.LocalName() == "wpc";
    const QRectF frame = ShapeFrameOf(group["grpSpPr"]["xfrm"]);
    TShapeDrawing drawing;
    drawing.Size = !size.isEmpty() || isCanvas ? QSizeF(size) : frame.size() / EmuPerTwip;
    if (isCanvas)
        AddCanvasBackground(group, drawing.Size, FStyles.ThemeColors(), drawing);
    const QTransform outer = std::exchange(
        FDrawingTransform, isCanvas ? EmusToTwips()
                                    : GroupTransform(group["grpSpPr"]) *
                                          QTransform::fromTranslate(-frame.left(), -frame.top()) * EmusToTwips());
    FDrawing = &drawing;
    // The text boxes of a group lie at their own places in the group's frame.
    const TDocXMLItem* outerFrame = std::exchange(FGroupFrame, isCanvas ? nullptr : &group["grpSpPr"]["xfrm"]);
    const size_t firstBox = open.Boxes.size();
    for (const auto& child : group.Items)
        ReadDrawing(*child, context, open, style, {});
    FGroupFrame = outerFrame;
    FDrawing = nullptr;
    FDrawingTransform = outer;
    if (drawing.Shapes.empty() || drawing.Size.isEmpty())
        return;
    const size_t boxes = open.Boxes.size();
    const QSize shown = drawing.Size.toSize();
    AddDrawnPicture(std::move(drawing), shown, style, open);
    if (open.Boxes.size() > boxes)
        std::rotate(open.Boxes.begin() + qsizetype(firstBox), open.Boxes.end() - 1, open.Boxes.end());
}

int TDocxReader::Twips(double length) {
    return std::isfinite(length) ? int(std::lround(std::clamp(length, -double(MaxLength), double(MaxLength)))) : 0;
}

void TDocxReader::ReadVmlDrawing(const TDocXMLItem& shape, const TContext& context, TOpenParagraph& open,
                                 const TCharStyle& style) {
    // Only a floating group's text lies at its shapes' places; one in the line flows with the text instead.
    const bool floats = VmlPlacing(shape, 0, context.Width).Side != TFloat::None;
    TVmlDrawing vml = VmlDrawingOf(shape, context.Width, floats);
    const QSize size = vml.Drawing.Size.toSize();
    // A horizontal rule stands on the baseline of its line, which keeps the height of its text. Word aligns it
    // across the text as it says; the ascent of most fonts is about nine tenths of their size.
    if (TextOf(shape, "hr") == "t") {
        constexpr double AscentShare = 0.9;
        const std::string_view align = TextOf(shape, "hralign");
        const int ascent =
            int(std::clamp(style.HalfPoints, 0, MaxWordHalfPoints) * (TwipsPerPoint / 2.0) * AscentShare);
        FBoxPlacing = {TFloat::Over,
                       {QPoint(0, std::max(ascent - size.height(), 0)), TBoxPlace::TFrom::Margin,
                        TBoxPlace::TFrom::Anchor, AlignmentOf(align.empty() ? "left" : align, {})}};
        if (!size.isEmpty() && !vml.Drawing.Shapes.empty())
            AddDrawnPicture(std::move(vml.Drawing), size, style, open);
        return;
    }
    FBoxPlacing = VmlPlacing(shape, size.width(), context.Width);
    // A turned shape's offset is that of its frame unturned; where it is aligned, the turned frame is, whatever its
    // offset.
    const auto isAligned = [&](const char* setting) {
        const std::string value = StyleValue(shape, setting);
        return !value.empty() && value != "absolute";
    };
    QPoint& offset = FBoxPlacing.Place.Offset;
    offset = {
        isAligned("mso-position-horizontal") ? 0 : std::clamp(offset.x() + Twips(vml.Shift.x()), -MaxLength, MaxLength),
        isAligned("mso-position-vertical") ? 0 : std::clamp(offset.y() + Twips(vml.Shift.y()), -MaxLength, MaxLength)};
    PlaceInMarginArea(StyleValue(shape, "mso-position-horizontal-relative"), size.width());
    // A shape placed down from the area of the bottom margin, as in a footer's design, stands at its anchor, which
    // lies in that area, rather than down from the top margin. The top margin's area starts at the page's edge.
    if (StyleValue(shape, "mso-position-vertical-relative").ends_with("-margin-area") &&
        FBoxPlacing.Place.Down != TBoxPlace::TFrom::Page)
        FBoxPlacing.Place.Down = TBoxPlace::TFrom::Anchor;
    // The shapes lie behind the text boxes and pictures of their group.
    if (!size.isEmpty() && !vml.Drawing.Shapes.empty())
        AddDrawnPicture(std::move(vml.Drawing), size, style, open);
    if (shape.LocalName() != "group")
        return;
    // The text of a floating group's shapes lies over them in boxes at their places in the group; that of a group
    // in the line, in boxes of their sizes in the line. For what else a group holds, each shape is read as it
    // would be alone.
    const std::vector<TVmlTextMember> members = VmlTextMembers(shape);
    const TBoxPlacing group = FBoxPlacing;
    for (const TVmlTextMember& member : members) {
        const TDocXMLItem& textBox = (*member.Shape)["textbox"];
        const QSize memberSize(Twips(member.Frame.width()), Twips(member.Frame.height()));
        TStory content = ReadStory(textBox["txbxContent"], {context.Part, {}, memberSize.width(), context.IsMargin});
        TBoxPlace place = group.Place;
        const QPointF inGroup = member.Frame.topLeft() - vml.Shift;
        place.Offset = {std::clamp(place.Offset.x() + Twips(inGroup.x()), -MaxLength, MaxLength),
                        std::clamp(place.Offset.y() + Twips(inGroup.y()), -MaxLength, MaxLength)};
        const TFloat side = !floats ? TFloat::None : group.Side == TFloat::Under ? TFloat::Under : TFloat::Over;
        if (std::optional<TStoryTable> box =
                TextBox(content, memberSize, side, place, VmlFlow(TextOf(textBox, "style")), VmlInsets(textBox))) {
            box->Rows.front().Cells.front().TurnsEveryLetter = TurnsEveryLetter(textBox);
            box->IsInLine = !floats;
            open.Boxes.emplace_back(std::move(*box));
        } else {
            AppendStory(open.Boxes, std::move(content));
        }
    }
    const std::function<void(const TDocXMLItem&)> readRest = [&](const TDocXMLItem& parent) {
        for (const auto& child : parent.Items) {
            if (std::ranges::any_of(members, [&](const TVmlTextMember& member) { return member.Shape == child.get(); }))
                continue;
            if (child->LocalName() == "group")
                readRest(*child);
            else
                ReadDrawing(*child, context, open, style, {});
            FBoxPlacing = group;
        }
    };
    readRest(shape);
}

void TDocxReader::ColorAutomaticText(TStory& story, const QColor& color) {
    if (!color.isValid())
        return;
    for (TStoryBlock& block : story) {
        if (TParagraph* paragraph = block.Paragraph()) {
            for (TStoryRun& run : paragraph->Runs)
                if (!run.Style.Color.isValid())
                    run.Style.Color = color;
        } else if (auto* table = std::get_if<TStoryTable>(&block)) {
            for (TStoryRow& row : table->Rows)
                for (TStoryCell& cell : row.Cells)
                    ColorAutomaticText(cell.Content, color);
        }
    }
}

TShapeDrawing TDocxReader::BoxDrawing(const TDocXMLItem& shape, QSize size, int textWidth) const {
    TShapeDrawing drawing;
    if (shape.LocalName() == "wsp") {
        drawing.Size = size;
        const QRectF frame = ShapeFrameOf(shape["spPr"]["xfrm"]);
        AddDrawingMLShape(shape, QTransform::fromTranslate(-frame.left(), -frame.top()) * EmusToTwips(),
                          FStyles.ThemeColors(), drawing, QSizeF(size) * EmuPerTwip);
    } else if (shape.Attribute("fillcolor") || shape["fill"].Attribute("color") || shape.Attribute("strokecolor") ||
               shape.Attribute("strokeweight") || shape["stroke"].Attribute("color")) {
        // A box that names its fill or its outline is drawn so.
        drawing = VmlDrawingOf(shape, textWidth, false).Drawing;
    }
    return drawing;
}

void TDocxReader::AddDrawnPicture(TShapeDrawing drawing, QSize size, const TCharStyle& style, TOpenParagraph& open) {
    AddPicture(std::make_shared<TStoryPicture>(std::make_shared<const TShapeDrawing>(std::move(drawing))), size, style,
               open);
}

void TDocxReader::AddLine(QSize size, const TStoryBorder& outline, const TBoxPlace& place, TOpenParagraph& open) {
    if (std::optional<TStoryTable> line = StraightLine(size, outline, FBoxPlacing.Side == TFloat::Under, place))
        open.Boxes.emplace_back(std::move(*line));
}

void TDocxReader::ReadVmlLine(const TDocXMLItem& line, const TContext& context, TOpenParagraph& open,
                              const TCharStyle& style) {
    constexpr int DefaultWidth = 15;
    const QPoint from = VmlPoint(TextOf(line, "from")), to = VmlPoint(TextOf(line, "to"));
    const QSize size(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    FBoxPlacing = VmlPlacing(line, size.width(), context.Width);
    if (FBoxPlacing.Side != TFloat::Under)
        FBoxPlacing.Side = TFloat::Over;
    TBoxPlace place = FBoxPlacing.Place;
    place.Offset = {std::min(from.x(), to.x()), std::min(from.y(), to.y())};
    TStoryBorder outline;
    if (const std::string_view stroked = TextOf(line, "stroked"); stroked != "f" && stroked != "false") {
        const TDocXMLItem weight = {.Attributes = {{"val", std::string(TextOf(line, "strokeweight"))}}};
        outline = {std::clamp(NumberOf(weight, "val", DefaultWidth), 1, MaxLength),
                   HexColor(TextOf(line, "strokecolor"))};
    }
    // The edge of a box shows no heads; a line with them is drawn.
    if (outline.Width > 0 && HasLineEnds(line)) {
        FBoxPlacing.Place = place;
        const QSize drawn = size.expandedTo({1, 1});
        return AddDrawnPicture(VmlLineDrawing(line, from - place.Offset, to - place.Offset, drawn), drawn, style, open);
    }
    AddLine(size, outline, place, open);
}

void TDocxReader::AddPicture(std::shared_ptr<const TStoryPicture> picture, QSize size, const TCharStyle& style,
                             TOpenParagraph& open) {
    if (picture && FObject)
        picture = TStoryPicture::WithObject(*picture, std::exchange(FObject, nullptr));
    TParagraph holder;
    holder.AddPicture(picture, size, style);
    if (holder.Runs.empty())
        return;
    if (FBoxPlacing.Side == TFloat::None || size.isEmpty())
        return open.Paragraph.AddPicture(std::move(picture), size, style);
    // One that the text flows beside needs the room of a text box; one over or under the text may be narrower.
    std::optional<TStoryTable> box;
    if (FBoxPlacing.Side == TFloat::Over || FBoxPlacing.Side == TFloat::Under) {
        box = PictureBox(picture, size, style, FBoxPlacing.Side, FBoxPlacing.Place);
    } else {
        TStory content = {std::move(holder)};
        box = TextBox(content, size, FBoxPlacing.Side, FBoxPlacing.Place, TTextFlow::Across, {0, 0, 0, 0});
    }
    // A box that cannot be made may have taken the content all the same.
    if (!box)
        return open.Paragraph.AddPicture(std::move(picture), size, style);
    open.Boxes.emplace_back(std::move(*box));
}

std::shared_ptr<const TStoryPicture> TDocxReader::WashedOut(const TDocXMLItem& item,
                                                            std::shared_ptr<const TStoryPicture> picture) {
    constexpr double Units = 100000;
    if (item.LocalName() == "imagedata")
        return TStoryPicture::Adjusted(picture, VmlFixed(TextOf(item, "gain"), 1),
                                       VmlFixed(TextOf(item, "blacklevel"), 0));
    const TDocXMLItem& luminance = item["lum"];
    if (!luminance)
        return picture;
    const double contrast = NumberOf(luminance, "contrast") / Units;
    return TStoryPicture::Adjusted(picture, contrast < 0 ? 1 + contrast : 1 / std::max(1 - contrast, 0.01),
                                   NumberOf(luminance, "bright") / Units / 2);
}

std::shared_ptr<const TStoryPicture> TDocxReader::ReadPicture(const TDocXMLItem& item, const TPackagePart& source) {
    constexpr double CropUnits = 100000;
    const std::optional<TPackagePart> part = source.ById(item.Attribute("embed").value_or(TextOf(item, "id")));
    if (!part)
        return nullptr;
    const TDocXMLItem& cut = (*item.ParentItem)["srcRect"];
    QByteArray& data = FPictureFiles[part->Name()];
    if (data.isEmpty())
        data = part->Content();
    return std::make_shared<TStoryPicture>(
        data, QMarginsF(NumberOf(cut, "l"), NumberOf(cut, "t"), NumberOf(cut, "r"), NumberOf(cut, "b")) / CropUnits);
}

void TDocxReader::PlaceInMarginArea(std::string_view from, int width) {
    const bool isLeft =
        from == "left-margin-area" || from == "leftMargin" || from == "inner-margin-area" || from == "insideMargin";
    const bool isRight =
        from == "right-margin-area" || from == "rightMargin" || from == "outer-margin-area" || from == "outsideMargin";
    if (!isLeft && !isRight)
        return;
    const TPaper& paper = FMarginPaper ? *FMarginPaper : FModel.Page;
    TBoxPlace& place = FBoxPlacing.Place;
    const int start = isLeft ? 0 : paper.Size.width() - paper.Margins.right();
    const int room = isLeft ? paper.Margins.left() : paper.Margins.right();
    const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
    const int offset = across & Qt::AlignHCenter ? (room - width) / 2
                       : across & Qt::AlignRight ? room - width
                       : across                  ? 0
                                                 : place.Offset.x();
    place.Offset.setX(std::clamp(start + offset, -MaxLength, MaxLength));
    place.Across = TBoxPlace::TFrom::Page;
    place.Alignment &= ~Qt::AlignHorizontal_Mask;
}

} // namespace Docx
