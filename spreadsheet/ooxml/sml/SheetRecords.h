#pragma once

#include "spreadsheet/model/sheet/SheetRecords.h"
#include "spreadsheet/ooxml/sml/Colors.h"

inline TXpgLiterals XpgLiteralsOf(TXc12DataConsolidateFunction) {
    return {"average", "count", "countNums", "max", "min", "product", "stdDev", "stdDevp", "sum", "var", "varp"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DvAspect) {
    return {"DVASPECT_CONTENT", "DVASPECT_ICON"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12OleUpdate) {
    return {"OLEUPDATE_ALWAYS", "OLEUPDATE_ONCALL"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12WebSourceType) {
    return {"sheet", "printArea", "autoFilter", "range", "chart", "pivotTable", "query", "label"};
}

namespace Sml {

/// Where the summaries of grouped rows and columns stand.
struct TCT_OutlinePr : TXc12OutlinePr {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_OutlinePr::ApplyStyles>("applyStyles"),
        Attr<&TCT_OutlinePr::SummaryBelow>("summaryBelow"),
        Attr<&TCT_OutlinePr::SummaryRight>("summaryRight"),
        Attr<&TCT_OutlinePr::ShowOutlineSymbols>("showOutlineSymbols"),
    };
};

/// Whether pages break by themselves, or the sheet is fitted to them.
struct TCT_PageSetUpPr : TXc12PageSetupPr {
    static constexpr TXpgField Fields[] = {Attr<&TCT_PageSetUpPr::AutoPageBreaks>("autoPageBreaks"),
                                           Attr<&TCT_PageSetUpPr::FitToPage>("fitToPage")};
};

/// The properties of a sheet of any kind.
struct TCT_SheetPr : TXc12SheetPr {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SheetPr::SyncHorizontal>("syncHorizontal"),
        Attr<&TCT_SheetPr::SyncVertical>("syncVertical"),
        Attr<&TCT_SheetPr::SyncRef>("syncRef"),
        Attr<&TCT_SheetPr::TransitionEvaluation>("transitionEvaluation"),
        Attr<&TCT_SheetPr::TransitionEntry>("transitionEntry"),
        Attr<&TCT_SheetPr::Published_>("published"),
        Attr<&TCT_SheetPr::CodeName>("codeName"),
        Attr<&TCT_SheetPr::FilterMode>("filterMode"),
        Attr<&TCT_SheetPr::EnableFormatConditionsCalculation>("enableFormatConditionsCalculation"),
        Child<&TCT_SheetPr::TabColor, TCT_Color>("tabColor"),
        Child<&TCT_SheetPr::OutlinePr, TCT_OutlinePr>("outlinePr"),
        Child<&TCT_SheetPr::PageSetupPr, TCT_PageSetUpPr>("pageSetUpPr"),
    };
};

/// The default size of rows and columns.
struct TCT_SheetFormatPr : TXc12SheetFormatPr {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SheetFormatPr::BaseColWidth>("baseColWidth"),
        Attr<&TCT_SheetFormatPr::DefaultColWidth>("defaultColWidth"),
        RequiredAttr<&TCT_SheetFormatPr::DefaultRowHeight>("defaultRowHeight"),
        Attr<&TCT_SheetFormatPr::CustomHeight>("customHeight"),
        Attr<&TCT_SheetFormatPr::ZeroHeight>("zeroHeight"),
        Attr<&TCT_SheetFormatPr::ThickTop>("thickTop"),
        Attr<&TCT_SheetFormatPr::ThickBottom>("thickBottom"),
        Attr<&TCT_SheetFormatPr::OutlineLevelRow>("outlineLevelRow"),
        Attr<&TCT_SheetFormatPr::OutlineLevelCol>("outlineLevelCol"),
    };
};

/// Whether the sheet asks to be calculated when it is opened.
struct TCT_SheetCalcPr : TXc12SheetCalcPr {
    static constexpr TXpgField Fields[] = {Attr<&TCT_SheetCalcPr::FullCalcOnLoad>("fullCalcOnLoad")};
};

/// What a protected sheet forbids. A chart sheet says "content" for "sheet".
struct TCT_SheetProtection : TXc12SheetProtection {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SheetProtection::Password, TXpgHex>("password"),
        Attr<&TCT_SheetProtection::Sheet>("sheet"),
        Attr<&TCT_SheetProtection::Objects>("objects"),
        Attr<&TCT_SheetProtection::Scenarios>("scenarios"),
        Attr<&TCT_SheetProtection::FormatCells>("formatCells"),
        Attr<&TCT_SheetProtection::FormatColumns>("formatColumns"),
        Attr<&TCT_SheetProtection::FormatRows>("formatRows"),
        Attr<&TCT_SheetProtection::InsertColumns>("insertColumns"),
        Attr<&TCT_SheetProtection::InsertRows>("insertRows"),
        Attr<&TCT_SheetProtection::InsertHyperlinks>("insertHyperlinks"),
        Attr<&TCT_SheetProtection::DeleteColumns>("deleteColumns"),
        Attr<&TCT_SheetProtection::DeleteRows>("deleteRows"),
        Attr<&TCT_SheetProtection::SelectLockedCells>("selectLockedCells"),
        Attr<&TCT_SheetProtection::Sort>("sort"),
        Attr<&TCT_SheetProtection::AutoFilter>("autoFilter"),
        Attr<&TCT_SheetProtection::PivotTables>("pivotTables"),
        Attr<&TCT_SheetProtection::SelectUnlockedCells>("selectUnlockedCells"),
        Attr<&TCT_SheetProtection::Sheet>("content"),
    };
};

/// Cells that some users may change in a protected sheet.
struct TCT_ProtectedRange : TXc12ProtectedRange {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ProtectedRange::Password, TXpgHex>("password"),
        RequiredAttr<&TCT_ProtectedRange::Sqref>("sqref"),
        RequiredAttr<&TCT_ProtectedRange::Name>("name"),
        Attr<&TCT_ProtectedRange::SecurityDescriptor>("securityDescriptor"),
    };
};

/// The value that a scenario gives one cell.
struct TCT_InputCells : TXc12InputCell {
    TXLSCellRef R;

    TXc12InputCell Result() const { return {R.Col, R.Row, Deleted, Undone, Val, NumFmtId}; }
    static TCT_InputCells From(const TXc12InputCell& cell) {
        TCT_InputCells read;
        static_cast<TXc12InputCell&>(read) = cell;
        read.R = {cell.Col, cell.Row};
        return read;
    }

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_InputCells::R>("r"),       Attr<&TCT_InputCells::Deleted>("deleted"),
        Attr<&TCT_InputCells::Undone>("undone"),     RequiredAttr<&TCT_InputCells::Val>("val"),
        Attr<&TCT_InputCells::NumFmtId>("numFmtId"),
    };
};

/// A named set of input values.
struct TCT_Scenario : TXc12Scenario {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Scenario::Name>("name"),
        Attr<&TCT_Scenario::Locked>("locked"),
        Attr<&TCT_Scenario::Hidden>("hidden"),
        Attr<&TCT_Scenario::Count>("count"),
        Attr<&TCT_Scenario::User>("user"),
        Attr<&TCT_Scenario::Comment>("comment"),
        Child<&TCT_Scenario::InputCells, TCT_InputCells>("inputCells"),
    };
};

/// The scenarios of a sheet.
struct TCT_Scenarios : TXc12Scenarios {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Scenarios::Current>("current"),
        Attr<&TCT_Scenarios::Show>("show"),
        Attr<&TCT_Scenarios::Sqref>("sqref"),
        OwnItem<TXc12Scenarios, TCT_Scenario>("scenario"),
    };
};

/// One source of a consolidation.
struct TCT_DataRef : TXc12DataRef {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DataRef::Ref>("ref"),
        Attr<&TCT_DataRef::Name>("name"),
        Attr<&TCT_DataRef::Sheet>("sheet"),
        Attr<&TCT_DataRef::RId>("r:id"),
    };
};

/// How several areas were last combined into one.
struct TCT_DataConsolidate : TXc12DataConsolidate {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DataConsolidate::Function_>("function"),
        Attr<&TCT_DataConsolidate::LeftLabels>("leftLabels"),
        Attr<&TCT_DataConsolidate::TopLabels>("topLabels"),
        Attr<&TCT_DataConsolidate::Link>("link"),
        Within("dataRefs", Child<&TCT_DataConsolidate::DataRefs, TCT_DataRef>("dataRef")),
    };
};

/// Data that another program has attached to the sheet.
struct TCT_CustomProperty : TXc12CustomProperty {
    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_CustomProperty::Name>("name"),
                                           RequiredAttr<&TCT_CustomProperty::RId>("r:id")};
};

/// A cell in the watch window.
struct TCT_CellWatch {
    TXLSCellRef R;

    TXLSCellRef Result() const { return R; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_CellWatch::R>("r")};
};

/// The warnings that the user has dismissed for some cells.
struct TCT_IgnoredError : TXc12IgnoredError {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_IgnoredError::Sqref>("sqref"),
        Attr<&TCT_IgnoredError::EvalError>("evalError"),
        Attr<&TCT_IgnoredError::TwoDigitTextYear>("twoDigitTextYear"),
        Attr<&TCT_IgnoredError::NumberStoredAsText>("numberStoredAsText"),
        Attr<&TCT_IgnoredError::Formula>("formula"),
        Attr<&TCT_IgnoredError::FormulaRange>("formulaRange"),
        Attr<&TCT_IgnoredError::UnlockedFormula>("unlockedFormula"),
        Attr<&TCT_IgnoredError::EmptyCellReference>("emptyCellReference"),
        Attr<&TCT_IgnoredError::ListDataValidation>("listDataValidation"),
        Attr<&TCT_IgnoredError::CalculatedColumn>("calculatedColumn"),
    };
};

/// One property of a smart tag.
struct TCT_CellSmartTagPr : TXc12CellSmartTagPr {
    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_CellSmartTagPr::Key>("key"),
                                           RequiredAttr<&TCT_CellSmartTagPr::Val>("val")};
};

/// One smart tag.
struct TCT_CellSmartTag : TXc12CellSmartTag {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_CellSmartTag::Type_>("type"),
        Attr<&TCT_CellSmartTag::Deleted>("deleted"),
        Attr<&TCT_CellSmartTag::XmlBased>("xmlBased"),
        OwnItem<TXc12CellSmartTag, TCT_CellSmartTagPr>("cellSmartTagPr"),
    };
};

/// The smart tags of one cell.
struct TCT_CellSmartTags : TXc12CellSmartTags {
    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_CellSmartTags::Ref>("r"),
                                           OwnItem<TXc12CellSmartTags, TCT_CellSmartTag>("cellSmartTag")};
};

/// An embedded or linked object of another program.
struct TCT_OleObject : TXc12OleObject {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_OleObject::ProgId>("progId"),     Attr<&TCT_OleObject::DvAspect>("dvAspect"),
        Attr<&TCT_OleObject::Link>("link"),         Attr<&TCT_OleObject::OleUpdate>("oleUpdate"),
        Attr<&TCT_OleObject::AutoLoad>("autoLoad"), RequiredAttr<&TCT_OleObject::ShapeId>("shapeId"),
        Attr<&TCT_OleObject::RId>("r:id"),
    };
};

/// A form control.
struct TCT_Control : TXc12Control {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Control::ShapeId>("shapeId"),
        RequiredAttr<&TCT_Control::RId>("r:id"),
        Attr<&TCT_Control::Name>("name"),
    };
};

/// A part of the sheet that is published as a web page.
struct TCT_WebPublishItem : TXc12WebPublishItem {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_WebPublishItem::Id>("id"),
        RequiredAttr<&TCT_WebPublishItem::DivId>("divId"),
        RequiredAttr<&TCT_WebPublishItem::SourceType>("sourceType"),
        Attr<&TCT_WebPublishItem::SourceRef>("sourceRef"),
        Attr<&TCT_WebPublishItem::SourceObject>("sourceObject"),
        RequiredAttr<&TCT_WebPublishItem::DestinationFile>("destinationFile"),
        Attr<&TCT_WebPublishItem::Title>("title"),
        Attr<&TCT_WebPublishItem::AutoRepublish>("autoRepublish"),
    };
};

} // namespace Sml
