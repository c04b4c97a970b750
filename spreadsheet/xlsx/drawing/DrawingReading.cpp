#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"
#include "spreadsheet/xlsx/ReadSteps.h"
#include "spreadsheet/xlsx/drawing/ColorConversion.h"
#include "spreadsheet/xlsx/drawing/ShapeConversion.h"

namespace Xlsx {

namespace {

int64_t Bounded(int64_t coordinate) {
    constexpr int64_t Largest = 27'273'042'316'900; // ECMA-376 Part 1, 20.1.10.16.
    return std::clamp(coordinate, -Largest, Largest);
}

TXLSDrwMarker ConvertMarker(const Xdr::TCT_Marker_Pos& marker) {
    return {std::clamp(marker.Col, 0, XLSMaxCol), std::clamp(marker.Row, 0, XLSMaxRow), Bounded(marker.ColOff),
            Bounded(marker.RowOff)};
}

TXLSDrwAnchor FixedSize(const Xdr::TCT_Marker_Pos& from, const Dml::TCT_PositiveSize2D& size,
                        TDrwOptImagePositioning positioning) {
    return {.From = ConvertMarker(from),
            .Width = std::max<int64_t>(Bounded(size.Cx), 0),
            .Height = std::max<int64_t>(Bounded(size.Cy), 0),
            .Positioning = positioning};
}

TXLSDrwAnchor ConvertAnchor(const Xdr::TEG_Anchor& read) {
    // In the order of TST_EditAs.
    constexpr TDrwOptImagePositioning Positionings[] = {doipMoveAndSize, doipMoveButDoNotSize, doipDoNotMoveOrSize};
    if (const auto& anchor = read.OneCellAnchor)
        return FixedSize(*anchor->From, *anchor->Ext, doipMoveButDoNotSize);
    if (const auto& anchor = read.AbsoluteAnchor)
        return FixedSize({.ColOff = anchor->Pos->X, .RowOff = anchor->Pos->Y}, *anchor->Ext, doipDoNotMoveOrSize);
    return {.From = ConvertMarker(read.TwoCellAnchor->From),
            .To = ConvertMarker(read.TwoCellAnchor->To_),
            .Positioning = Positionings[size_t(read.TwoCellAnchor->EditAs)]};
}

TXLSDrawingObject NewObject(TXLSDrawingKind kind, const Dml::TCT_NonVisualDrawingProps& identity,
                            const Dml::TCT_Transform2D& transform) {
    return {.Kind = kind,
            .Id = std::in_range<int>(identity.Id) ? int(identity.Id) : 0,
            .Name = identity.Name,
            .Descr = identity.Descr,
            .Hidden = identity.Hidden,
            .Rotation = transform.Rot / AnglesPerDegree,
            .FlipH = transform.FlipH,
            .FlipV = transform.FlipV};
}

TXLSDrawingObject ConvertPicture(const Xdr::TCT_Picture& picture, const TXc12Palette& palette) {
    TXLSDrawingObject object = NewObject(TXLSDrawingKind::Image, *picture.NvPicPr->CNvPr, *picture.SpPr->Xfrm);
    object.Fill = ConvertPictureFill(*picture.BlipFill);
    object.Line = ConvertLine(*picture.SpPr->Ln, *picture.Style, palette);
    return object;
}

TXLSDrawingObject ConvertShape(const Xdr::TCT_Shape& shape, const TXc12Palette& palette) {
    const TXLSDrawingKind kind = shape.NvSpPr->CNvSpPr->TxBox    ? TXLSDrawingKind::TextBox
                                 : shape.TxBody->BodyPr->Scene3d ? TXLSDrawingKind::WordArt
                                                                 : TXLSDrawingKind::Shape;
    TXLSDrawingObject object = NewObject(kind, *shape.NvSpPr->CNvPr, *shape.SpPr->Xfrm);
    if (const auto& preset = shape.SpPr->Geometry.PrstGeom->Prst)
        object.ShapeType = XpgLiteral(*preset);
    object.Fill = ConvertFill(shape.SpPr->FillProperties, *shape.Style, palette);
    object.Line = ConvertLine(*shape.SpPr->Ln, *shape.Style, palette);
    object.Body = ConvertTextBody(*shape.TxBody, *shape.Style, palette);
    return object;
}

TXLSDrawingObject ConvertChart(const Xdr::TCT_GraphicalObjectFrame& frame) {
    TXLSDrawingObject object = NewObject(TXLSDrawingKind::Chart, *frame.NvGraphicFramePr->CNvPr, *frame.Xfrm);
    object.Chart = frame.Graphic->GraphicData->Chart;
    return object;
}

/// Nothing for groups, connectors and free forms, which stay in the drawing part alone.
std::optional<TXLSDrawingObject> ConvertObject(const Xdr::TEG_ObjectChoices& choice, const TXc12Palette& palette) {
    if (choice.Pic->GetImage() >= 0)
        return ConvertPicture(*choice.Pic, palette);
    if (choice.IsChart())
        return ConvertChart(*choice.GraphicFrame);
    if (choice.Sp->NvSpPr->CNvSpPr->TxBox || choice.Sp->SpPr->Geometry.PrstGeom)
        return ConvertShape(*choice.Sp, palette);
    return std::nullopt;
}

} // namespace

void LoadDrawing(TLoad& load, const TOPCItem& sheetPart, const QString& id, TXc12DataWorksheet& sheet) {
    const TOPCItem& part = load.Package.ItemOpenRead(sheetPart, id, u"drawing", "Can not find Drawing in OPC");
    if (!load.Package.Checkout(&part))
        return;
    const auto drawing = std::make_shared<TXPGDocXLSXDrawing>();
    drawing->Load(load.Package, part, load.Manager.Images);
    for (const QString& chart : drawing->LostCharts) {
        load.Manager.Errors.Warning(chart + ": the chart is missing or damaged.", TXLSMessage::DamagedPart);
        load.Manager.LeaveOut(chart);
    }
    for (const QString& picture : drawing->LostPictures) {
        load.Manager.Errors.Warning(picture + ": the picture is missing.", TXLSMessage::DamagedPart);
        load.Manager.LeaveOut(picture);
    }
    for (const Xdr::TEG_Anchor& anchor : drawing->WsDr.Anchors) {
        if (std::optional<TXLSDrawingObject> object =
                ConvertObject(anchor.Objects(), load.Manager.StyleSheet.Palette)) {
            object->Anchor = ConvertAnchor(anchor);
            sheet.Drawing.push_back(std::move(*object));
        }
    }
    sheet.DrawingPart = drawing;
}

} // namespace Xlsx
