#include "spreadsheet/engine/drawing/DrawingEditors.h"

#include "spreadsheet/drawingml/XPGDocXLSXChart.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/drawing/Pictures.h"

namespace {

bool IsShape(const TXLSDrawingObject& object) {
    return object.Kind != TXLSDrawingKind::Image && object.Kind != TXLSDrawingKind::Chart;
}

QSize OriginalSize(const TXc12GraphicImage* picture) {
    return picture ? GetImageSize(picture->Image(), picture->ImageType).expandedTo({0, 0}) : QSize(0, 0);
}

} // namespace

std::optional<TXLSDrwShapeProperies> TXLSDrawing::EditShape(TXLSDrawingObject& shape) const {
    if (IsShape(shape))
        return TXLSDrwShapeProperies(shape, FSheet.Workbook().Manager());
    FSheet.Workbook().Errors().Error({}, TXLSMessage::NotAShape);
    return {};
}

TXLSDrwTextBody* TXLSDrawing::EditTextBox(TXLSDrawingObject& textBox) const {
    if (IsShape(textBox))
        return &textBox.Body;
    FSheet.Workbook().Errors().Error({}, TXLSMessage::NotATextBox);
    return nullptr;
}

TXLSDrawingEditorImage TXLSDrawing::EditImage(TXLSDrawingObject& image) const {
    return {*this, image};
}

TXLSDrawingEditorChart TXLSDrawing::EditChart(TXLSDrawingObject& chart) {
    return TXLSDrawingEditorChart(chart);
}

int TXLSDrawingEditorImage::OriginalWidth() const {
    return OriginalSize(FDrawing.PictureOf(FImage)).width();
}

int TXLSDrawingEditorImage::OriginalHeight() const {
    return OriginalSize(FDrawing.PictureOf(FImage)).height();
}

double TXLSDrawingEditorImage::CmWidth() const {
    return EmuToCm(FDrawing.PixelsToEMU(FDrawing.GetShapePixelSize(FImage).width()));
}

double TXLSDrawingEditorImage::CmHeight() const {
    return EmuToCm(FDrawing.PixelsToEMU(FDrawing.GetShapePixelSize(FImage).height()));
}

void TXLSDrawingEditorImage::SetCmWidth(double cm) const {
    Resize(cm, KeepAspect && CmWidth() > 0 ? CmHeight() * cm / CmWidth() : CmHeight());
}

void TXLSDrawingEditorImage::SetCmHeight(double cm) const {
    Resize(KeepAspect && CmHeight() > 0 ? CmWidth() * cm / CmHeight() : CmWidth(), cm);
}

void TXLSDrawingEditorImage::Resize(double cmWidth, double cmHeight) const {
    FDrawing.SetPixelSize(FImage, {FDrawing.EMUToPixels(CmToEmu(cmWidth)), FDrawing.EMUToPixels(CmToEmu(cmHeight))});
}

TXLSDrawingEditorChart::TXLSDrawingEditorChart(TXLSDrawingObject& chart)
    : Categories(chart.Series.Categories), Values(chart.Series.Values) {
    if (chart.Chart && Categories.isEmpty() && Values.isEmpty())
        chart.Series = chart.Chart->FirstBarSeries();
}
