#pragma once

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

/// The text boxes, notes and pictures among the top-level shapes of a sheet.
struct TDrawingObjects {
    std::vector<TDrwAnchor> Texts;
    std::vector<TDrwAnchor> Notes;
    std::vector<TDrwAnchor> Pictures;
};

/// The form controls among them. Option buttons and scroll bars are not listed.
struct TControlObjects {
    std::vector<TDrwAnchor> ListBoxes;
    std::vector<TDrwAnchor> ComboBoxes;
    std::vector<TDrwAnchor> Buttons;
    std::vector<TDrwAnchor> CheckBoxes;
};

} // namespace Biff
