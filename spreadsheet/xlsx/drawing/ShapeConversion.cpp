#include "spreadsheet/xlsx/drawing/ShapeConversion.h"

#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/xlsx/drawing/ColorConversion.h"

namespace Xlsx {

using namespace Dml;

namespace {

TXLSDrwInsets ConvertInsets(const TCT_RelativeRect& rect) {
    return {rect.L / WholeShare, rect.T / WholeShare, rect.R / WholeShare, rect.B / WholeShare};
}

/// Told from the point that the rectangle has shrunk to.
TXLSDrwGradientFillDirection DirectionOf(const TCT_RelativeRect& focus) {
    constexpr int All = int(WholeShare);
    constexpr std::pair<TCT_RelativeRect, TXLSDrwGradientFillDirection> Points[] = {
        {{All, 0, 0, All}, xdgfdTopLeft},
        {{0, 0, All, All}, xdgfdTopRight},
        {{0, All, All, 0}, xdgfdBottomLeft},
        {{All, All, 0, 0}, xdgfdBottomRight},
        {{All / 2, All / 2, All / 2, All / 2}, xdgfdCentre},
    };
    for (const auto& [point, direction] : Points)
        if (point == focus)
            return direction;
    return xdgfdNone;
}

TXLSDrwFillGradient ConvertGradient(const TCT_GradientFillProperties& fill, const TXc12Palette& palette) {
    TXLSDrwFillGradient gradient;
    for (const TCT_GradientStop& stop : fill.GsLst.GsXpgList)
        gradient.Stops.push_back(
            {std::clamp(stop.Pos / WholeShare, 0.0, 1.0), ConvertColor(stop.ColorChoice, palette)});
    gradient.Angle = fill.ShadeProperties.Lin->Ang.value_or(0) / AnglesPerDegree;
    gradient.RotateWithShape = fill.RotWithShape.value_or(false);
    if (const auto& path = fill.ShadeProperties.Path) {
        gradient.GradientType = path->Path == TST_PathShadeType::stpstCircle ? xdgftRadial
                                : path->Path == TST_PathShadeType::stpstRect ? xdgftRectangular
                                                                             : xdgftPath;
        gradient.Direction = gradient.GradientType == xdgftPath ? xdgfdNone : DirectionOf(*path->FillToRect);
    }
    return gradient;
}

template <class TEnum> QString LiteralOr(const std::optional<TEnum>& value, const QString& absent) {
    return value ? XpgLiteral(*value) : absent;
}

std::optional<TXLSDrwLineEndStyle> ConvertArrow(const TCT_LineEndProperties& end) {
    if (!end.Type || end.Type == TST_LineEndType::stletNone)
        return std::nullopt;
    const TXLSDrwLineEndStyle usual;
    return TXLSDrwLineEndStyle{XpgLiteral(*end.Type), LiteralOr(end.W, usual.Size), LiteralOr(end.Len, usual.Len)};
}

/// The one colour that stands for a line's fill; null when it has none.
const TEG_ColorChoice* LineColor(const TEG_LineFillProperties& fill, const TCT_ShapeStyle& style) {
    if (fill.SolidFill)
        return &fill.SolidFill->ColorChoice;
    if (const auto& stops = fill.GradFill->GsLst.GsXpgList; !stops.IsEmpty())
        return &stops[0].ColorChoice;
    if (fill.PattFill)
        return &fill.PattFill->FgClr->ColorChoice;
    return !fill.NoFill && style.LnRef->Idx > 0 ? &style.LnRef->ColorChoice : nullptr;
}

TXLSDrwTextFont ConvertFont(const TCT_TextCharacterProperties& format, TXLSDrwTextFont font,
                            const TXc12Palette& palette) {
    constexpr double LargestSize = 4000;
    // "+mn-lt" and its like name a font of the theme, for which the workbook's default font stands in.
    if (const QString& name = format.Latin->Typeface; !name.isEmpty() && !name.startsWith(u'+'))
        font.Name = name;
    if (format.Sz)
        font.Size = std::clamp(*format.Sz / 100.0, 0.0, LargestSize);
    font.Bold = format.B.value_or(font.Bold);
    font.Italic = format.I.value_or(font.Italic);
    if (format.U)
        font.Underline = format.U != TST_TextUnderlineType::sttutNone;
    if (format.Strike)
        font.StrikeOut = format.Strike != TST_TextStrikeType::sttstNoStrike;
    if (const auto& fill = format.FillProperties.SolidFill)
        font.Color = ConvertColor(fill->ColorChoice, palette).Color;
    return font;
}

TXLSDrwTextPara ConvertParagraph(const TCT_TextParagraph& read, const TXLSDrwTextFont& font,
                                 const TXc12Palette& palette) {
    TXLSDrwTextPara paragraph;
    paragraph.Align = std::min(TXLSDrwTextAlign(read.PPr->Algn.value_or(TST_TextAlignType::sttatL)), xdtaDistributed);
    for (const TEG_TextRun& piece : read.TextRuns) {
        if (piece.Run)
            paragraph.Runs.push_back({piece.Run->T, ConvertFont(*piece.Run->RPr, font, palette)});
        else if (piece.Fld)
            paragraph.Runs.push_back({piece.Fld->T, ConvertFont(*piece.Fld->RPr, font, palette)});
        else
            paragraph.Runs.push_back({QStringLiteral("\r"), ConvertFont(*piece.Br->RPr, font, palette)});
    }
    return paragraph;
}

} // namespace

TXLSDrwFill ConvertPictureFill(const TCT_BlipFillProperties& fill) {
    TXLSDrwFillPicture picture;
    picture.Image = fill.Blip->Image;
    picture.Crop = ConvertInsets(*fill.SrcRect);
    picture.Stretch = ConvertInsets(fill.FillModeProperties.Stretch->FillRect);
    if (const auto& tile = fill.FillModeProperties.Tile)
        picture.Tile = {double(tile->Tx.value_or(0)) / EmuPerPoint,
                        double(tile->Ty.value_or(0)) / EmuPerPoint,
                        tile->Sx.value_or(WholeShare) / WholeShare,
                        tile->Sy.value_or(WholeShare) / WholeShare,
                        TXLSDrwMirrorType(tile->Flip.value_or(TST_TileFlipMode::sttfmNone)),
                        XpgLiteral(tile->Algn.value_or(TST_RectAlignment::straTl))};
    picture.Brightness = fill.Blip->Lum->Bright / WholeShare;
    picture.Contrast = fill.Blip->Lum->Contrast / WholeShare;
    picture.Transparency = 1 - std::clamp(fill.Blip->AlphaModFix->Amt / WholeShare, 0.0, 1.0);
    picture.RorateWithShape = fill.RotWithShape.value_or(false);
    return {.FillType = xdftPicture, .Picture = picture};
}

TXLSDrwFill ConvertFill(const TEG_FillProperties& fill, const TCT_ShapeStyle& style, const TXc12Palette& palette) {
    if (fill.SolidFill)
        return {xdftSolid, ConvertColor(fill.SolidFill->ColorChoice, palette)};
    if (!fill.GradFill->GsLst.GsXpgList.IsEmpty())
        return {.FillType = xdftGradient, .Gradient = ConvertGradient(*fill.GradFill, palette)};
    if (fill.BlipFill)
        return ConvertPictureFill(*fill.BlipFill);
    if (fill.NoFill || fill.PattFill || fill.GrpFill || style.FillRef->Idx <= 0)
        return {};
    return {xdftSolid, ConvertColor(style.FillRef->ColorChoice, palette)};
}

std::optional<TXLSDrwLineStyle> ConvertLine(const TCT_LineProperties& read, const TCT_ShapeStyle& style,
                                            const TXc12Palette& palette) {
    constexpr int WidestLine = 20'116'800; // ECMA-376 Part 1, 20.1.10.35.
    const TEG_ColorChoice* color = LineColor(read.LineFillProperties, style);
    if (!color)
        return std::nullopt;
    TXLSDrwLineStyle line{ConvertColor(*color, palette)};
    if (read.W)
        line.Width = double(std::clamp(*read.W, 0, WidestLine)) / EmuPerPoint;
    line.CapType = LiteralOr(read.Cap, line.CapType);
    line.CompoundType = LiteralOr(read.Cmpd, line.CompoundType);
    line.DashType = LiteralOr(read.LineDashProperties.PrstDash->Val, line.DashType);
    const TEG_LineJoinProperties& join = read.LineJoinProperties;
    line.JoinType = join.Round ? xdljtRound : join.Bevel ? xdljtBevel : join.Miter ? xdljtMiter : xdljtNone;
    line.BeginArrow = ConvertArrow(*read.HeadEnd);
    line.EndArrow = ConvertArrow(*read.TailEnd);
    return line;
}

TXLSDrwTextBody ConvertTextBody(const TCT_TextBody& read, const TCT_ShapeStyle& style, const TXc12Palette& palette) {
    TXLSDrwTextBody body;
    if (!style.FontRef->ColorChoice.IsEmpty())
        body.DefaultFont.Color = ConvertColor(style.FontRef->ColorChoice, palette).Color;
    body.Anchor = read.BodyPr->Anchor == TST_TextAnchoringType::sttatCtr ? xdtanCentre
                  : read.BodyPr->Anchor == TST_TextAnchoringType::sttatB ? xdtanBottom
                                                                         : xdtanTop;
    body.Wrap = read.BodyPr->Wrap != TST_TextWrappingType::sttwtNone;
    for (const TCT_TextParagraph& paragraph : read.Paras)
        body.Paras.push_back(ConvertParagraph(paragraph, body.DefaultFont, palette));
    return body;
}

} // namespace Xlsx
