#pragma once

#include "spreadsheet/model/sheet/SheetViews.h"
#include "spreadsheet/ooxml/sml/AutoFilter.h"
#include "spreadsheet/ooxml/sml/PrintSettings.h"

inline TXpgLiterals XpgLiteralsOf(TXc12Visibility) {
    return {"visible", "hidden", "veryHidden"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12SheetViewType) {
    return {"normal", "pageBreakPreview", "pageLayout"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12PaneEnum) {
    return {"bottomRight", "topRight", "bottomLeft", "topLeft"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12PaneState) {
    return {"split", "frozen", "frozenSplit"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12Axis) {
    return {"axisRow", "axisCol", "axisPage", "axisValues"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12PivotAreaType) {
    return {"none", "normal", "data", "all", "origin", "button", "topRight"};
}

namespace Sml {

/// Where a view is split or frozen.
struct TCT_Pane : TXc12Pane {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Pane::XSplit>("xSplit"),
        Attr<&TCT_Pane::YSplit>("ySplit"),
        Attr<&TCT_Pane::TopLeftCell>("topLeftCell"),
        Attr<&TCT_Pane::ActivePane>("activePane"),
        Attr<&TCT_Pane::State>("state"),
    };
};

/// The selected cells of one pane.
struct TCT_Selection : TXc12Selection {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Selection::Pane>("pane"),
        Attr<&TCT_Selection::ActiveCell>("activeCell"),
        Attr<&TCT_Selection::ActiveCellId>("activeCellId"),
        Attr<&TCT_Selection::SQRef>("sqref"),
    };
};

/// One item of a pivot field.
struct TCT_Index {
    int V = 0;

    int Result() const { return V; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_Index::V>("v")};
};

/// The items of one field that a pivot area covers.
struct TCT_PivotAreaReference : TXc12PivotAreaReference {
    int Count = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PivotAreaReference::Field>("field"),
        Attr<&TCT_PivotAreaReference::Count>("count"),
        Attr<&TCT_PivotAreaReference::Selected>("selected"),
        Attr<&TCT_PivotAreaReference::ByPosition>("byPosition"),
        Attr<&TCT_PivotAreaReference::Relative>("relative"),
        Attr<&TCT_PivotAreaReference::DefaultSubtotal>("defaultSubtotal"),
        Attr<&TCT_PivotAreaReference::SumSubtotal>("sumSubtotal"),
        Attr<&TCT_PivotAreaReference::CountASubtotal>("countASubtotal"),
        Attr<&TCT_PivotAreaReference::AvgSubtotal>("avgSubtotal"),
        Attr<&TCT_PivotAreaReference::MaxSubtotal>("maxSubtotal"),
        Attr<&TCT_PivotAreaReference::MinSubtotal>("minSubtotal"),
        Attr<&TCT_PivotAreaReference::ProductSubtotal>("productSubtotal"),
        Attr<&TCT_PivotAreaReference::CountSubtotal>("countSubtotal"),
        Attr<&TCT_PivotAreaReference::StdDevSubtotal>("stdDevSubtotal"),
        Attr<&TCT_PivotAreaReference::StdDevPSubtotal>("stdDevPSubtotal"),
        Attr<&TCT_PivotAreaReference::VarSubtotal>("varSubtotal"),
        Attr<&TCT_PivotAreaReference::VarPSubtotal>("varPSubtotal"),
        Child<&TCT_PivotAreaReference::Values, TCT_Index>("x"),
    };
};

/// A part of a pivot table.
struct TCT_PivotArea : TXc12PivotArea {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PivotArea::Field>("field"),
        Attr<&TCT_PivotArea::Type_>("type"),
        Attr<&TCT_PivotArea::DataOnly>("dataOnly"),
        Attr<&TCT_PivotArea::LabelOnly>("labelOnly"),
        Attr<&TCT_PivotArea::GrandRow>("grandRow"),
        Attr<&TCT_PivotArea::GrandCol>("grandCol"),
        Attr<&TCT_PivotArea::CacheIndex>("cacheIndex"),
        Attr<&TCT_PivotArea::Outline>("outline"),
        Attr<&TCT_PivotArea::Offset>("offset"),
        Attr<&TCT_PivotArea::CollapsedLevelsAreSubtotals>("collapsedLevelsAreSubtotals"),
        Attr<&TCT_PivotArea::Axis>("axis"),
        Attr<&TCT_PivotArea::FieldPosition>("fieldPosition"),
        Within("references", Child<&TCT_PivotArea::References, TCT_PivotAreaReference>("reference")),
    };
};

/// What is selected in a pivot table.
struct TCT_PivotSelection : TXc12PivotSelection {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_PivotSelection::Pane>("pane"),
        Attr<&TCT_PivotSelection::ShowHeader>("showHeader"),
        Attr<&TCT_PivotSelection::Label_>("label"),
        Attr<&TCT_PivotSelection::Data>("data"),
        Attr<&TCT_PivotSelection::Extendable>("extendable"),
        Attr<&TCT_PivotSelection::Count>("count"),
        Attr<&TCT_PivotSelection::Axis>("axis"),
        Attr<&TCT_PivotSelection::Dimension>("dimension"),
        Attr<&TCT_PivotSelection::Start>("start"),
        Attr<&TCT_PivotSelection::Min>("min"),
        Attr<&TCT_PivotSelection::Max>("max"),
        Attr<&TCT_PivotSelection::ActiveRow>("activeRow"),
        Attr<&TCT_PivotSelection::ActiveCol>("activeCol"),
        Attr<&TCT_PivotSelection::PreviousRow>("previousRow"),
        Attr<&TCT_PivotSelection::PreviousCol>("previousCol"),
        Attr<&TCT_PivotSelection::Click>("click"),
        Attr<&TCT_PivotSelection::RId>("r:id"),
        Child<&TCT_PivotSelection::PivotArea, TCT_PivotArea>("pivotArea"),
    };
};

/// How a sheet of any kind is shown in one window.
struct TCT_SheetView : TXc12SheetView {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SheetView::WindowProtection>("windowProtection"),
        Attr<&TCT_SheetView::ShowFormulas>("showFormulas"),
        Attr<&TCT_SheetView::ShowGridLines>("showGridLines"),
        Attr<&TCT_SheetView::ShowRowColHeaders>("showRowColHeaders"),
        Attr<&TCT_SheetView::ShowZeros>("showZeros"),
        Attr<&TCT_SheetView::RightToLeft>("rightToLeft"),
        Attr<&TCT_SheetView::TabSelected>("tabSelected"),
        Attr<&TCT_SheetView::ShowRuler>("showRuler"),
        Attr<&TCT_SheetView::ShowOutlineSymbols>("showOutlineSymbols"),
        Attr<&TCT_SheetView::DefaultGridColor>("defaultGridColor"),
        Attr<&TCT_SheetView::ShowWhiteSpace>("showWhiteSpace"),
        Attr<&TCT_SheetView::View>("view"),
        Attr<&TCT_SheetView::TopLeftCell>("topLeftCell"),
        Attr<&TCT_SheetView::ColorId>("colorId"),
        Attr<&TCT_SheetView::ZoomScale>("zoomScale"),
        Attr<&TCT_SheetView::ZoomScaleNormal>("zoomScaleNormal"),
        Attr<&TCT_SheetView::ZoomScaleSheetLayoutView>("zoomScaleSheetLayoutView"),
        Attr<&TCT_SheetView::ZoomScalePageLayoutView>("zoomScalePageLayoutView"),
        RequiredAttr<&TCT_SheetView::WorkbookViewId>("workbookViewId"),
        Attr<&TCT_SheetView::ZoomToFit>("zoomToFit"),
        Child<&TCT_SheetView::Pane, TCT_Pane>("pane"),
        Child<&TCT_SheetView::Selection, TCT_Selection>("selection"),
        Child<&TCT_SheetView::PivotSelection, TCT_PivotSelection>("pivotSelection"),
    };
};

/// A sheet's share of a saved view.
struct TCT_CustomSheetView : TXc12CustomSheetView {
    bool ZoomToFit = false;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_CustomSheetView::GUID>("guid"),
        Attr<&TCT_CustomSheetView::Scale>("scale"),
        Attr<&TCT_CustomSheetView::ColorId>("colorId"),
        Attr<&TCT_CustomSheetView::ShowPageBreaks>("showPageBreaks"),
        Attr<&TCT_CustomSheetView::ShowFormulas>("showFormulas"),
        Attr<&TCT_CustomSheetView::ShowGridLines>("showGridLines"),
        Attr<&TCT_CustomSheetView::ShowRowCol>("showRowCol"),
        Attr<&TCT_CustomSheetView::OutlineSymbols>("outlineSymbols"),
        Attr<&TCT_CustomSheetView::ZeroValues>("zeroValues"),
        Attr<&TCT_CustomSheetView::FitToPage>("fitToPage"),
        Attr<&TCT_CustomSheetView::PrintArea>("printArea"),
        Attr<&TCT_CustomSheetView::Filter>("filter"),
        Attr<&TCT_CustomSheetView::ShowAutoFilter>("showAutoFilter"),
        Attr<&TCT_CustomSheetView::HiddenRows>("hiddenRows"),
        Attr<&TCT_CustomSheetView::HiddenColumns>("hiddenColumns"),
        Attr<&TCT_CustomSheetView::State>("state"),
        Attr<&TCT_CustomSheetView::FilterUnique>("filterUnique"),
        Attr<&TCT_CustomSheetView::View>("view"),
        Attr<&TCT_CustomSheetView::ShowRuler>("showRuler"),
        Attr<&TCT_CustomSheetView::TopLeftCell>("topLeftCell"),
        Attr<&TCT_CustomSheetView::ZoomToFit>("zoomToFit"),
        Child<&TCT_CustomSheetView::Pane, TCT_Pane>("pane"),
        Child<&TCT_CustomSheetView::Selection, TCT_Selection>("selection"),
        Within("rowBreaks", Child<&TCT_CustomSheetView::RowBreaks, TCT_Break>("brk")),
        Within("colBreaks", Child<&TCT_CustomSheetView::ColBreaks, TCT_Break>("brk")),
        RequiredChild<&TCT_CustomSheetView::PageMargins, TCT_PageMargins>("pageMargins"),
        Child<&TCT_CustomSheetView::PrintOptions, TCT_PrintOptions>("printOptions"),
        Child<&TCT_CustomSheetView::PageSetup, TCT_PageSetup>("pageSetup"),
        Child<&TCT_CustomSheetView::HeaderFooter, TCT_HeaderFooter>("headerFooter"),
        Child<&TCT_CustomSheetView::AutoFilter, TCT_AutoFilter>("autoFilter"),
    };
};

} // namespace Sml
