#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/sheet/AutoFilter.h"
#include "spreadsheet/model/sheet/PageSetup.h"

enum class TXc12Visibility : uint8_t { x12vVisible, x12vHidden, x12vVeryHidden };
using enum TXc12Visibility;

enum class TXc12SheetViewType : uint8_t { x12svtNormal, x12svtPageBreakPreview, x12svtPageLayout };
using enum TXc12SheetViewType;

enum class TXc12PaneEnum : uint8_t { x12pBottomRight, x12pTopRight, x12pBottomLeft, x12pTopLeft };
using enum TXc12PaneEnum;

enum class TXc12PaneState : uint8_t { x12psSplit, x12psFrozen, x12psFrozenSplit };
using enum TXc12PaneState;

enum class TXc12Axis : uint8_t { x12aAxisRow, x12aAxisCol, x12aAxisPage, x12aAxisValues, x12aUnknown };
using enum TXc12Axis;

enum class TXc12PivotAreaType : uint8_t {
    x12patNone,
    x12patNormal,
    x12patData,
    x12patAll,
    x12patOrigin,
    x12patButton,
    x12patTopRight
};
using enum TXc12PivotAreaType;

/// Where a view is divided: after so many columns and rows when frozen, else in twentieths of a point.
struct TXc12Pane {
    double XSplit = 0;
    double YSplit = 0;
    TXLSCellArea TopLeftCell; ///< Of the bottom right pane.
    TXc12PaneEnum ActivePane = x12pTopLeft;
    TXc12PaneState State = x12psSplit;

    bool IsFrozen() const { return State != x12psSplit; }
};

struct TXc12Selection {
    TXc12PaneEnum Pane = x12pTopLeft;
    TXLSCellArea ActiveCell = {0, 0, 0, 0};
    int ActiveCellId = 0;
    TCellAreas SQRef = {TXLSCellArea::OfCell(0, 0)};
};

struct TXc12PivotAreaReference {
    int Field = 0;
    bool Selected = true;
    bool ByPosition = false;
    bool Relative = false;
    bool DefaultSubtotal = false;
    bool SumSubtotal = false;
    bool CountASubtotal = false;
    bool AvgSubtotal = false;
    bool MaxSubtotal = false;
    bool MinSubtotal = false;
    bool ProductSubtotal = false;
    bool CountSubtotal = false;
    bool StdDevSubtotal = false;
    bool StdDevPSubtotal = false;
    bool VarSubtotal = false;
    bool VarPSubtotal = false;
    std::vector<int> Values;
};

struct TXc12PivotArea {
    int Field = 0;
    TXc12PivotAreaType Type_ = x12patNormal;
    bool DataOnly = true;
    bool LabelOnly = false;
    bool GrandRow = false;
    bool GrandCol = false;
    bool CacheIndex = false;
    bool Outline = true;
    TXLSCellArea Offset;
    bool CollapsedLevelsAreSubtotals = false;
    TXc12Axis Axis = x12aUnknown;
    int FieldPosition = 0;
    std::vector<TXc12PivotAreaReference> References;
};

struct TXc12PivotSelection {
    TXc12PaneEnum Pane = x12pTopLeft;
    bool ShowHeader = false;
    bool Label_ = false;
    bool Data = false;
    bool Extendable = false;
    int Count = 0;
    TXc12Axis Axis = x12aUnknown;
    int Dimension = 0;
    int Start = 0;
    int Min = 0;
    int Max = 0;
    int ActiveRow = 0;
    int ActiveCol = 0;
    int PreviousRow = 0;
    int PreviousCol = 0;
    int Click = 0;
    QString RId;
    TXc12PivotArea PivotArea;
};

/// How a sheet is shown in one window.
struct TXc12SheetView {
    bool WindowProtection = false;
    bool ShowFormulas = false;
    bool ShowGridLines = true;
    bool ShowRowColHeaders = true;
    bool ShowZeros = true;
    bool RightToLeft = false;
    bool TabSelected = false;
    bool ShowRuler = true;
    bool ShowOutlineSymbols = true;
    bool DefaultGridColor = true;
    bool ShowWhiteSpace = true;
    TXc12SheetViewType View = x12svtNormal;
    TXLSCellArea TopLeftCell;
    int ColorId = 64;
    int ZoomScale = 100;
    int ZoomScaleNormal = 0;
    int ZoomScaleSheetLayoutView = 0;
    int ZoomScalePageLayoutView = 0;
    int WorkbookViewId = 0;
    bool ZoomToFit = false;
    TXc12Pane Pane;
    std::vector<TXc12Selection> Selection;
    std::vector<TXc12PivotSelection> PivotSelection;
};

/// View and print settings that a user saved under a name.
struct TXc12CustomSheetView {
    QString GUID;
    int Scale = 100;
    int ColorId = 64;
    bool ShowPageBreaks = false;
    bool ShowFormulas = false;
    bool ShowGridLines = true;
    bool ShowRowCol = true;
    bool OutlineSymbols = true;
    bool ZeroValues = true;
    bool FitToPage = false;
    bool PrintArea = false;
    bool Filter = false;
    bool ShowAutoFilter = false;
    bool HiddenRows = false;
    bool HiddenColumns = false;
    TXc12Visibility State = x12vVisible;
    bool FilterUnique = false;
    TXc12SheetViewType View = x12svtNormal;
    bool ShowRuler = true;
    TXLSCellArea TopLeftCell;
    TXc12Pane Pane;
    TXc12Selection Selection;
    TXc12PageBreaks RowBreaks;
    TXc12PageBreaks ColBreaks;
    TXc12PageMargins PageMargins;
    TXc12PrintOptions PrintOptions;
    TXc12PageSetup PageSetup;
    TXc12HeaderFooter HeaderFooter;
    TXc12AutoFilter AutoFilter;
};
