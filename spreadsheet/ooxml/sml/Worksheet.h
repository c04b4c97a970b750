#pragma once

#include "spreadsheet/model/sheet/Worksheet.h"
#include "spreadsheet/ooxml/sml/Conditions.h"
#include "spreadsheet/ooxml/sml/Extensions.h"
#include "spreadsheet/ooxml/sml/SheetData.h"
#include "spreadsheet/ooxml/sml/SheetRecords.h"
#include "spreadsheet/ooxml/sml/SheetViews.h"

namespace Sml {

/// A link from cells. One that leaves the workbook has its address in a relationship.
struct TCT_Hyperlink : TXc12Hyperlink {
    QString R_Id;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Hyperlink::Ref>("ref"),   Attr<&TCT_Hyperlink::R_Id>("r:id"),
        Attr<&TCT_Hyperlink::Location>("location"), Attr<&TCT_Hyperlink::Tooltip>("tooltip"),
        Attr<&TCT_Hyperlink::Display>("display"),
    };
};

/// The root of a worksheet part. Chart, dialog and macro sheets have some of its children and no others.
struct TCT_Worksheet : TXc12SheetContent {
    TCT_Worksheet() { SheetViews.clear(); }

    TXLSCellArea Dimension;
    std::vector<TXc12Column> Cols;
    std::vector<TXLSCellArea> MergeCells;
    TXpgList<TCT_Hyperlink> Links;

    // The ids of relationships.
    QString DrawingId;
    QString LegacyDrawingId;
    QString LegacyDrawingHFId;
    QString PictureId;
    QStringList TablePartIds;
    TCT_ExtensionList ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Worksheet::SheetPr, TCT_SheetPr>("sheetPr"),
        Child<&TCT_Worksheet::Dimension, TCT_AreaRef>("dimension"),
        Within("sheetViews", Child<&TCT_Worksheet::SheetViews, TCT_SheetView>("sheetView")),
        Child<&TCT_Worksheet::SheetFormatPr, TCT_SheetFormatPr>("sheetFormatPr"),
        Within("cols", Child<&TCT_Worksheet::Cols, TCT_Col>("col")),
        Within("sheetData", Streamed<TCT_Row>("row")),
        Child<&TCT_Worksheet::SheetCalcPr, TCT_SheetCalcPr>("sheetCalcPr"),
        Child<&TCT_Worksheet::SheetProtection, TCT_SheetProtection>("sheetProtection"),
        Within("protectedRanges", Child<&TCT_Worksheet::ProtectedRanges, TCT_ProtectedRange>("protectedRange")),
        Child<&TCT_Worksheet::Scenarios, TCT_Scenarios>("scenarios"),
        Child<&TCT_Worksheet::Autofilter, TCT_AutoFilter>("autoFilter"),
        Child<&TCT_Worksheet::SortState, TCT_SortState>("sortState"),
        Child<&TCT_Worksheet::DataConsolidate, TCT_DataConsolidate>("dataConsolidate"),
        Within("customSheetViews", Child<&TCT_Worksheet::CustomSheetViews, TCT_CustomSheetView>("customSheetView")),
        Within("mergeCells", Child<&TCT_Worksheet::MergeCells, TCT_AreaRef>("mergeCell")),
        Child<&TCT_Worksheet::PhoneticPr, TCT_PhoneticPr>("phoneticPr"),
        Child<&TCT_Worksheet::ConditionalFormatting, TCT_ConditionalFormatting>("conditionalFormatting"),
        Child<&TCT_Worksheet::DataValidations, TCT_DataValidations>("dataValidations"),
        Within("hyperlinks", Child<&TCT_Worksheet::Links>("hyperlink")),
        Child<&TCT_Worksheet::PrintOptions, TCT_PrintOptions>("printOptions"),
        RequiredChild<&TCT_Worksheet::PageMargins, TCT_PageMargins>("pageMargins"),
        Child<&TCT_Worksheet::PageSetup, TCT_PageSetup>("pageSetup"),
        Child<&TCT_Worksheet::HeaderFooter, TCT_HeaderFooter>("headerFooter"),
        Within("rowBreaks", Child<&TCT_Worksheet::RowBreaks, TCT_Break>("brk")),
        Within("colBreaks", Child<&TCT_Worksheet::ColBreaks, TCT_Break>("brk")),
        Within("customProperties", Child<&TCT_Worksheet::CustomProperties, TCT_CustomProperty>("customPr")),
        Within("cellWatches", Child<&TCT_Worksheet::CellWatches, TCT_CellWatch>("cellWatch")),
        Within("ignoredErrors", Child<&TCT_Worksheet::IgnoredErrors, TCT_IgnoredError>("ignoredError")),
        Within("smartTags", Child<&TCT_Worksheet::SmartTags, TCT_CellSmartTags>("cellSmartTags")),
        Child<&TCT_Worksheet::DrawingId, TXpgRelId>("drawing"),
        Child<&TCT_Worksheet::LegacyDrawingId, TXpgRelId>("legacyDrawing"),
        Child<&TCT_Worksheet::LegacyDrawingHFId, TXpgRelId>("legacyDrawingHF"),
        Child<&TCT_Worksheet::PictureId, TXpgRelId>("picture"),
        Within("oleObjects", Child<&TCT_Worksheet::OleObjects, TCT_OleObject>("oleObject")),
        Within("controls", Child<&TCT_Worksheet::Controls, TCT_Control>("control")),
        Within("webPublishItems", Child<&TCT_Worksheet::WebPublishItems, TCT_WebPublishItem>("webPublishItem")),
        Within("tableParts", Child<&TCT_Worksheet::TablePartIds, TXpgRelId>("tablePart")),
        Child<&TCT_Worksheet::ExtLst>("extLst"),
    };
};

} // namespace Sml
