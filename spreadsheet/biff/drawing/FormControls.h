#pragma once

#include "spreadsheet/biff/drawing/ShapeObjects.h"

// The form controls on a sheet. Their formulas stay the BIFF8 tokens that the file holds.
namespace Biff {

/// The state of a scroll bar ([MS-XLS] 2.5.154).
struct TObjSBS {
    int16_t ScrollPos = 0;
    int16_t MinimumValue = 0;
    int16_t MaximumValue = 4;
    int16_t ScrollWhenArrowClicked = 1;
    int16_t ScrollWhenBarClicked = 5;
    uint16_t Horizontal = 0;
    int16_t Width = 16;
    uint16_t Options = 1;
};

/// The entries of a list box or drop-down ([MS-XLS] 2.5.147).
struct TObjLBS {
    QByteArray Formula; ///< The input range.
    uint16_t EntryCount = 10;
    uint16_t SelectedEntry = 1;
    uint16_t Style = 8;
    uint16_t LinkedEdit = 0;
    QByteArray Multiselect; ///< Of a list box that allows it: one byte for each entry.
    uint16_t ComboStyle = 0;
    uint16_t LineCount = 10;
};

struct TShapeControlButton : TShapeOutsideMsoBaseText {
    void ParseOBJ() override;

    QByteArray MacroFormula;
};

struct TShapeControlCheckBox : TShapeControlButton {
    void ParseOBJ() override;

    QByteArray CBLS;
    QByteArray CBLSFMLA;
    QByteArray CBLSDATA;
};

struct TShapeControlRadioButton : TShapeControlCheckBox {
    void ParseOBJ() override;

    QByteArray RBO;
    QByteArray RBODATA;
};

struct TShapeControlScrollBar : TShapeOutsideMso {
    void ParseOBJ() override;

    TObjSBS SBS;
    QByteArray SBSFormula; ///< The linked cell; empty when there is none.
    QByteArray MacroFormula;
};

struct TShapeControlListBox : TShapeControlScrollBar {
    void ParseOBJ() override;
    bool IsComboBox() const { return ShapeType == mstCtrlComboBox; }

    TObjLBS LBS;
};

struct TShapeControlComboBox : TShapeControlListBox {
    bool IsComboBoxAutoFilter() const { return Options & 0x100; }
};

} // namespace Biff
