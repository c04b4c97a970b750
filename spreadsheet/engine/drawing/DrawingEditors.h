#pragma once

#include "spreadsheet/engine/drawing/Drawing.h"
#include "spreadsheet/engine/drawing/ShapeEditors.h"

/// Measures and resizes a picture on its sheet. The top left corner stays.
class TXLSDrawingEditorImage {
public:
    TXLSDrawingEditorImage(const TXLSDrawing& drawing, TXLSDrawingObject& image) : FDrawing(drawing), FImage(image) {}

    /// Whether a new width changes the height to match, and the other way round.
    bool KeepAspect = true;

    // The picture's own pixels; 0 when they are not known.
    int OriginalWidth() const;
    int OriginalHeight() const;

    double CmWidth() const;
    double CmHeight() const;
    void SetCmWidth(double cm) const;
    void SetCmHeight(double cm) const;

    double InchWidth() const { return CmWidth() / CmPerInch; }
    double InchHeight() const { return CmHeight() / CmPerInch; }
    void SetInchWidth(double inches) const { SetCmWidth(inches * CmPerInch); }
    void SetInchHeight(double inches) const { SetCmHeight(inches * CmPerInch); }

    /// 1 keeps the size.
    void Scale(double factor) const { Resize(CmWidth() * factor, CmHeight() * factor); }

private:
    void Resize(double cmWidth, double cmHeight) const;

    TXLSDrawing FDrawing;
    TXLSDrawingObject& FImage;
};

/// The formulas of a chart's first series. They are empty for a chart without bars.
class TXLSDrawingEditorChart {
public:
    /// Reads the chart part of an .xlsx file when it has to.
    explicit TXLSDrawingEditorChart(TXLSDrawingObject& chart);

    QString& Categories;
    QString& Values;
};
