#pragma once

#include "spreadsheet/biff/chart/ChartObjects.h"
#include "spreadsheet/biff/drawing/EscherDrawing.h"

namespace Biff {

/// A top-level shape under the name that its list gave it. The sheet's drawing owns the shape.
struct TDrwAnchor {
    QString Name;
    TShape* Shape = nullptr;

    /// Empty for a shape that has none.
    QString Text() const;

    /// Cuts the text to what a cell could hold.
    void SetText(const QString& text);
};

/// The top-level shapes of a sheet, by kind.
struct TDrawingObjects {
    std::vector<TDrwAnchor> Texts;
    std::vector<TDrwAnchor> Notes;
    std::vector<TDrwAnchor> Pictures;
    std::vector<TDrwAnchor> ListBoxes;
    std::vector<TDrwAnchor> ComboBoxes;
    std::vector<TDrwAnchor> Buttons;
    std::vector<TDrwAnchor> CheckBoxes;
    std::vector<TDrwChart> Charts;

    /// Files a shape in the list of its kind, if there is one. Throws EFormatError for a malformed chart.
    void AddFromFile(TShape& shape);

    /// Empties the lists, and deletes their shapes from the drawing.
    void Clear(TEscherDrawing& drawing, TMSOPictures& group);
};

} // namespace Biff
