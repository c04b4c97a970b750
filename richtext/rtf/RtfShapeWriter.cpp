#include "richtext/rtf/RtfOutput.h"

#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"

// The floating boxes of an RTF document as shapes: pictures, lines, text art and text boxes, and the paper's colour.

/// The colour of the paper, as the fill of a shape behind the pages, which Word shows where it is asked to.
void TRtfOutput::WriteBackground(const QColor& color) {
    if (!color.isValid())
        return;
    constexpr int Rectangle = 1;
    Word("viewbksp", 1);
    FOut += "{\\*\\background{\\shp{\\*\\shpinst";
    Property("shapeType", Rectangle);
    Property("fFilled", 1);
    Property("fillColor", color.red() | color.green() << 8 | color.blue() << 16);
    FOut += "}}}\n";
}

/// A floating box as a shape at its place: a picture of its own, a straight line, or a text box.
void TRtfOutput::WriteBox(const TStoryTable& box) {
    // [MS-ODRAW] shape types, the places of posh and posv, and colours as 0x00BBGGRR.
    constexpr int PictureFrame = 75;
    constexpr int TextBoxShape = 202;
    constexpr int LineShape = 20;
    const TStoryRow& row = box.Rows[0];
    const TStoryCell& cell = row.Cells[0];
    const bool isLine = IsStraightLine(box);
    const bool isAcross = isLine && cell.Borders[TopSide].Width > 0;
    const TParagraph* only = cell.Content.size() == 1 ? cell.Content[0].Paragraph() : nullptr;
    const bool isPicture = box.CellPadding == 0 && only && only->Runs.size() == 1 && only->Runs[0].Picture;
    int width = isLine && !isAcross ? 0 : cell.Width;
    int height = isAcross ? 0 : row.Height;
    // A box that grows with what it holds is as large as its picture.
    if (isPicture && height <= 0) {
        width = only->Runs[0].PictureSize.width();
        height = only->Runs[0].PictureSize.height();
    }
    const TBoxPlace& place = box.Place;
    // WordArt's bounds are its frame, unturned.
    const TDrawnShape* art = isPicture ? TextArtOf(only->Runs[0].Picture->Drawing()) : nullptr;
    QRect bounds(place.Offset, QSize(width, height));
    if (art)
        bounds = TextArtRect(*art, only->Runs[0].Picture->Drawing()->Size, QSizeF(width, height))
                     .translated(place.Offset)
                     .toRect();
    static constexpr const char* Across[] = {"shpbxpage", "shpbxmargin", "shpbxcolumn"};
    static constexpr const char* Down[] = {"shpbypage", "shpbymargin", "shpbypara"};
    FOut += "{\\shp{\\*\\shpinst";
    Word("shpleft", bounds.left());
    Word("shptop", bounds.top());
    Word("shpright", bounds.left() + bounds.width());
    Word("shpbottom", bounds.top() + bounds.height());
    Word(Across[int(place.Across)]);
    Word(Down[int(place.Down)]);
    const bool wraps = box.Float == TFloat::Left || box.Float == TFloat::Right;
    Word("shpwr", !wraps ? 3 : place.IsBetweenText ? 1 : 2);
    Word("shpfblwtxt", box.Float == TFloat::Under);
    Word("shpz", std::max(place.ZOrder, 0));
    const Qt::Alignment across = place.Alignment & Qt::AlignHorizontal_Mask;
    const Qt::Alignment down = place.Alignment & Qt::AlignVertical_Mask;
    // A box that keeps to the right of the text with no place of its own stands at the right margin.
    if (across || (box.Float == TFloat::Right && place.Offset.x() == 0))
        Property("posh", across & Qt::AlignHCenter ? 2 : across & Qt::AlignLeft ? 1 : 3);
    if (down)
        Property("posv", down & Qt::AlignVCenter ? 2 : down & Qt::AlignBottom ? 3 : 1);
    const auto colorRef = [](const QColor& color) { return color.red() | color.green() << 8 | color.blue() << 16; };
    if (art) {
        // WordArt, as a watermark is: its text fills the middle of the box, turned as its frame is.
        constexpr int Whole = 65536;
        const QColor fill = art->Fill.isValid() ? art->Fill : QColor(Qt::black);
        Property("shapeType", PlainTextShapeType + int(art->Warp));
        Property("rotation", int(std::lround(TextArtFrame(*art).Degrees * Whole)));
        Property("fFilled", 1);
        Property("fillColor", colorRef(fill));
        Property("fillOpacity", int(std::lround(fill.alphaF() * Whole)));
        Property("fLine", 0);
        Property("gtextFBold", art->Bold);
        Property("gtextFItalic", art->Italic);
        for (const auto& [name, text] : {std::pair("gtextUNICODE", art->Text), std::pair("gtextFont", art->Font)}) {
            FOut += "{\\sp{\\sn " + QByteArray(name) + "}{\\sv ";
            Text(text);
            FOut += "}}";
        }
        FOut += "}}";
        return;
    }
    if (isPicture) {
        Property("shapeType", PictureFrame);
        FOut += "{\\sp{\\sn pib}{\\sv ";
        WritePicture(*only->Runs[0].Picture->ForWriting(true), {width, height});
        FOut += "}}}}";
        return;
    }
    if (isLine) {
        const TStoryBorder& line = cell.Borders[isAcross ? TopSide : LeftSide];
        Property("shapeType", LineShape);
        Property("lineWidth", line.Width * EmuPerTwip);
        if (line.Color.isValid())
            Property("lineColor", colorRef(line.Color));
        FOut += "}}";
        return;
    }
    Property("shapeType", TextBoxShape);
    const TBoxLook look = BoxLookOf(box);
    Property("fFilled", look.Fill.isValid());
    if (look.Fill.isValid())
        Property("fillColor", colorRef(look.Fill));
    Property("fLine", look.Outline.Width > 0);
    if (look.Outline.Width > 0) {
        Property("lineWidth", look.Outline.Width * EmuPerTwip);
        if (look.Outline.Color.isValid())
            Property("lineColor", colorRef(look.Outline.Color));
    }
    // The insets of its text, in EMU.
    const TBoxInsets insets = InsetsOf(box);
    for (const auto& [name, inset] : {std::pair("dxTextLeft", insets.Left), std::pair("dyTextTop", insets.Top),
                                      std::pair("dxTextRight", insets.Right), std::pair("dyTextBottom", insets.Bottom)})
        Property(name, std::max(inset, 0) * EmuPerTwip);
    // MSOTXFL: top to bottom, or bottom to top.
    if (cell.Flow != TTextFlow::Across)
        Property("txflTextFlow", cell.Flow == TTextFlow::Upward ? 2 : 1);
    FOut += "{\\shptxt ";
    const bool isInBox = std::exchange(FIsInBox, true);
    WriteStory(cell.Content, 0, "par");
    FIsInBox = isInBox;
    FOut += "}}}";
}
