#pragma once

#include "spreadsheet/model/book/Workbook.h"
#include "spreadsheet/ooxml/sml/Extensions.h"
#include "spreadsheet/ooxml/sml/SheetViews.h"

#include <bit>

inline TXpgLiterals XpgLiteralsOf(TXc12Objects) {
    return {"all", "placeholders", "none"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12UpdateLinks) {
    return {"userSet", "never", "always"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12Comments_) {
    return {"commNone", "commIndicator", "commIndAndComment"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12CalcMode) {
    return {"manual", "auto", "autoNoTable"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12RefMode) {
    return {"A1", "R1C1"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12SmartTagShow) {
    return {"all", "none", "noIndicator"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12TargetScreenSize) {
    return {"544x376",  "640x480",   "720x512",   "800x600",   "1024x768", "1152x882",
            "1152x900", "1280x1024", "1600x1200", "1800x1440", "1920x1200"};
}

namespace Sml {

/// The program that wrote the workbook.
struct TCT_FileVersion : TXc12FileVersion {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_FileVersion::AppName>("appName"),           Attr<&TCT_FileVersion::LastEdited>("lastEdited"),
        Attr<&TCT_FileVersion::LowestEdited>("lowestEdited"), Attr<&TCT_FileVersion::RupBuild>("rupBuild"),
        Attr<&TCT_FileVersion::CodeName>("codeName"),
    };
};

/// Who has reserved the workbook for writing.
struct TCT_FileSharing : TXc12FileSharing {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_FileSharing::ReadOnlyReccomended>("readOnlyRecommended"),
        Attr<&TCT_FileSharing::Username>("userName"),
        Attr<&TCT_FileSharing::ReservationPassword, TXpgHex>("reservationPassword"),
    };
};

/// The workbook's options, its date system among them.
struct TCT_WorkbookPr : TXc12WorkbookPr {
    TCT_WorkbookPr() { DefaultThemeVersion = 0; }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_WorkbookPr::Date1904>("date1904"),
        Attr<&TCT_WorkbookPr::ShowObjects>("showObjects"),
        Attr<&TCT_WorkbookPr::ShowBorderUnselectedTables>("showBorderUnselectedTables"),
        Attr<&TCT_WorkbookPr::FilterPrivacy>("filterPrivacy"),
        Attr<&TCT_WorkbookPr::PromptedSolutions>("promptedSolutions"),
        Attr<&TCT_WorkbookPr::ShowInkAnnotation>("showInkAnnotation"),
        Attr<&TCT_WorkbookPr::BackupFile>("backupFile"),
        Attr<&TCT_WorkbookPr::SaveExternalLinkValues>("saveExternalLinkValues"),
        Attr<&TCT_WorkbookPr::UpdateLinks>("updateLinks"),
        Attr<&TCT_WorkbookPr::CodeName>("codeName"),
        Attr<&TCT_WorkbookPr::HidePivotFieldList>("hidePivotFieldList"),
        Attr<&TCT_WorkbookPr::ShowPivotChartFilter>("showPivotChartFilter"),
        Attr<&TCT_WorkbookPr::AllowRefreshQuery>("allowRefreshQuery"),
        Attr<&TCT_WorkbookPr::PublishItems>("publishItems"),
        Attr<&TCT_WorkbookPr::CheckCompatibility>("checkCompatibility"),
        Attr<&TCT_WorkbookPr::AutoCompressPictures>("autoCompressPictures"),
        Attr<&TCT_WorkbookPr::RefreshAllConnections>("refreshAllConnections"),
        Attr<&TCT_WorkbookPr::DefaultThemeVersion>("defaultThemeVersion"),
    };
};

/// What may not be changed about the sheets and windows.
struct TCT_WorkbookProtection : TXc12WorkbookProtection {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_WorkbookProtection::WorkbookPassword, TXpgHex>("workbookPassword"),
        Attr<&TCT_WorkbookProtection::RevisionPassword, TXpgHex>("revisionsPassword"),
        Attr<&TCT_WorkbookProtection::LockStructure>("lockStructure"),
        Attr<&TCT_WorkbookProtection::LockWindows>("lockWindows"),
        Attr<&TCT_WorkbookProtection::LockRevision>("lockRevision"),
    };
};

/// One window on the workbook.
struct TCT_BookView : TXc12BookView {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_BookView::Visibility>("visibility"),
        Attr<&TCT_BookView::Minimized>("minimized"),
        Attr<&TCT_BookView::ShowHorizontalScroll>("showHorizontalScroll"),
        Attr<&TCT_BookView::ShowVerticalScroll>("showVerticalScroll"),
        Attr<&TCT_BookView::ShowSheetTabs>("showSheetTabs"),
        Attr<&TCT_BookView::XWindow>("xWindow"),
        Attr<&TCT_BookView::YWindow>("yWindow"),
        Attr<&TCT_BookView::WindowWidth>("windowWidth"),
        Attr<&TCT_BookView::WindowHeight>("windowHeight"),
        Attr<&TCT_BookView::TabRatio>("tabRatio"),
        Attr<&TCT_BookView::FirstSheet>("firstSheet"),
        Attr<&TCT_BookView::ActiveTab>("activeTab"),
        Attr<&TCT_BookView::AutoFilterDateGrouping>("autoFilterDateGrouping"),
    };
};

/// The name of a sheet, and the relationship that leads to it.
struct TCT_Sheet : TXc12Sheet {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Sheet::Name>("name"),
        RequiredAttr<&TCT_Sheet::SheetId>("sheetId"),
        Attr<&TCT_Sheet::State>("state"),
        RequiredAttr<&TCT_Sheet::RId>("r:id"),
    };
};

/// A category of functions that the workbook adds.
struct TCT_FunctionGroup {
    QString Name;

    QString Result() const { return Name; }

    static constexpr TXpgField Fields[] = {Attr<&TCT_FunctionGroup::Name>("name")};
};

/// The categories of functions.
struct TCT_FunctionGroups : TXc12FunctionGroups {
    static constexpr TXpgField Fields[] = {Attr<&TCT_FunctionGroups::BuiltInGroupCount>("builtInGroupCount"),
                                           Child<&TCT_FunctionGroups::Items, TCT_FunctionGroup>("functionGroup")};
};

/// A name, with its formula as text.
struct TCT_DefinedName : TXc12DefinedName {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_DefinedName::Name>("name"),
        Attr<&TCT_DefinedName::Comment>("comment"),
        Attr<&TCT_DefinedName::CustomMenu>("customMenu"),
        Attr<&TCT_DefinedName::Description>("description"),
        Attr<&TCT_DefinedName::Help>("help"),
        Attr<&TCT_DefinedName::StatusBar>("statusBar"),
        Attr<&TCT_DefinedName::LocalSheetId>("localSheetId"),
        Attr<&TCT_DefinedName::Hidden>("hidden"),
        Attr<&TCT_DefinedName::Function_>("function"),
        Attr<&TCT_DefinedName::VbProcedure>("vbProcedure"),
        Attr<&TCT_DefinedName::Xlm>("xlm"),
        Attr<&TCT_DefinedName::FunctionGroupId>("functionGroupId"),
        Attr<&TCT_DefinedName::ShortcutKey>("shortcutKey"),
        Attr<&TCT_DefinedName::PublishToServer>("publishToServer"),
        Attr<&TCT_DefinedName::WorkbookParameter>("workbookParameter"),
        OwnText<&TCT_DefinedName::Content>(),
    };
};

/// How the workbook is calculated.
struct TCT_CalcPr : TXc12CalcPr {
    // Files that leave the attribute out mean the single-precision 0.001 that Excel keeps, widened.
    TCT_CalcPr() { IterateDelta = std::bit_cast<double>(uint64_t(0x3F50624DD2DFFFFE)); }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_CalcPr::CalcId>("calcId"),
        Attr<&TCT_CalcPr::CalcMode>("calcMode"),
        Attr<&TCT_CalcPr::FullCalcOnLoad>("fullCalcOnLoad"),
        Attr<&TCT_CalcPr::RefMode>("refMode"),
        Attr<&TCT_CalcPr::Iterate>("iterate"),
        Attr<&TCT_CalcPr::IterateCount>("iterateCount"),
        Attr<&TCT_CalcPr::IterateDelta>("iterateDelta"),
        Attr<&TCT_CalcPr::FullPrecision>("fullPrecision"),
        Attr<&TCT_CalcPr::CalcCompleted>("calcCompleted"),
        Attr<&TCT_CalcPr::CalcOnSave>("calcOnSave"),
        Attr<&TCT_CalcPr::ConcurrentCalc>("concurrentCalc"),
        Attr<&TCT_CalcPr::ConcurrentManualCount>("concurrentManualCount"),
        Attr<&TCT_CalcPr::ForceFullCalc>("forceFullCalc"),
    };
};

/// A view that a user has saved under a name.
struct TCT_CustomWorkbookView : TXc12CustomWorkbookView {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_CustomWorkbookView::Name>("name"),
        RequiredAttr<&TCT_CustomWorkbookView::Guid>("guid"),
        Attr<&TCT_CustomWorkbookView::AutoUpdate>("autoUpdate"),
        Attr<&TCT_CustomWorkbookView::MergeInterval>("mergeInterval"),
        Attr<&TCT_CustomWorkbookView::ChangesSavedWin>("changesSavedWin"),
        Attr<&TCT_CustomWorkbookView::OnlySync>("onlySync"),
        Attr<&TCT_CustomWorkbookView::PersonalView>("personalView"),
        Attr<&TCT_CustomWorkbookView::IncludePrintSettings>("includePrintSettings"),
        Attr<&TCT_CustomWorkbookView::IncludeHiddenRowCol>("includeHiddenRowCol"),
        Attr<&TCT_CustomWorkbookView::Maximized>("maximized"),
        Attr<&TCT_CustomWorkbookView::Minimized>("minimized"),
        Attr<&TCT_CustomWorkbookView::ShowHorizontalScroll>("showHorizontalScroll"),
        Attr<&TCT_CustomWorkbookView::ShowVerticalScroll>("showVerticalScroll"),
        Attr<&TCT_CustomWorkbookView::ShowSheetTabs>("showSheetTabs"),
        Attr<&TCT_CustomWorkbookView::XWindow>("xWindow"),
        Attr<&TCT_CustomWorkbookView::YWindow>("yWindow"),
        RequiredAttr<&TCT_CustomWorkbookView::WindowWidth>("windowWidth"),
        RequiredAttr<&TCT_CustomWorkbookView::WindowHeight>("windowHeight"),
        Attr<&TCT_CustomWorkbookView::TabRatio>("tabRatio"),
        RequiredAttr<&TCT_CustomWorkbookView::ActiveSheetId>("activeSheetId"),
        Attr<&TCT_CustomWorkbookView::ShowFormulaBar>("showFormulaBar"),
        Attr<&TCT_CustomWorkbookView::ShowStatusbar>("showStatusbar"),
        Attr<&TCT_CustomWorkbookView::ShowComments>("showComments"),
        Attr<&TCT_CustomWorkbookView::ShowObjects>("showObjects"),
    };
};

/// The id by which pivot tables know their data, and the relationship that leads to it.
struct TCT_PivotCache {
    int CacheId = -1;
    QString R_Id;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_PivotCache::CacheId>("cacheId"),
                                           RequiredAttr<&TCT_PivotCache::R_Id>("r:id")};
};

/// Whether smart tags are saved and shown.
struct TCT_SmartTagPr : TXc12SmartTagPr {
    static constexpr TXpgField Fields[] = {Attr<&TCT_SmartTagPr::Embed>("embed"), Attr<&TCT_SmartTagPr::Show>("show")};
};

/// A kind of smart tag.
struct TCT_SmartTagType : TXc12SmartTagType {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SmartTagType::NamespaceUri>("namespaceUri"),
        Attr<&TCT_SmartTagType::Name>("name"),
        Attr<&TCT_SmartTagType::Url>("url"),
    };
};

/// How web pages are made from the workbook.
struct TCT_WebPublishing : TXc12WebPublishing {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_WebPublishing::Css>("css"),
        Attr<&TCT_WebPublishing::Thicket>("thicket"),
        Attr<&TCT_WebPublishing::LongFileNames>("longFileNames"),
        Attr<&TCT_WebPublishing::Vml>("vml"),
        Attr<&TCT_WebPublishing::AllowPng>("allowPng"),
        Attr<&TCT_WebPublishing::TargetScreenSize>("targetScreenSize"),
        Attr<&TCT_WebPublishing::Dpi>("dpi"),
        Attr<&TCT_WebPublishing::CodePage>("codePage"),
    };
};

/// Whether the file came out of a crash or a repair.
struct TCT_FileRecoveryPr : TXc12FileRecoveryPr {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_FileRecoveryPr::AutoRecover>("autoRecover"),
        Attr<&TCT_FileRecoveryPr::CrashSave>("crashSave"),
        Attr<&TCT_FileRecoveryPr::DataExtractLoad>("dataExtractLoad"),
        Attr<&TCT_FileRecoveryPr::RepairLoad>("repairLoad"),
    };
};

/// Something that is published as a web page.
struct TCT_WebPublishObject : TXc12WebPublishObject {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_WebPublishObject::Id>("id"),
        RequiredAttr<&TCT_WebPublishObject::DivId>("divId"),
        Attr<&TCT_WebPublishObject::SourceObject>("sourceObject"),
        RequiredAttr<&TCT_WebPublishObject::DestinationFile>("destinationFile"),
        Attr<&TCT_WebPublishObject::Title>("title"),
        Attr<&TCT_WebPublishObject::AutoRepublish>("autoRepublish"),
    };
};

/// The root of the workbook part.
struct TCT_Workbook : TXc12DataWorkbook {
    TCT_Workbook() {
        WorkbookPr = TCT_WorkbookPr();
        BookViews.clear();
    }

    QStringList ExternalReferenceIds;
    TXpgList<TCT_DefinedName> Names;
    TXpgList<TCT_PivotCache> Caches;
    TCT_ExtensionList ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Workbook::FileVersion, TCT_FileVersion>("fileVersion"),
        Child<&TCT_Workbook::FileSharing, TCT_FileSharing>("fileSharing"),
        Child<&TCT_Workbook::WorkbookPr, TCT_WorkbookPr>("workbookPr"),
        Child<&TCT_Workbook::WorkbookProtection, TCT_WorkbookProtection>("workbookProtection"),
        Within("bookViews", Child<&TCT_Workbook::BookViews, TCT_BookView>("workbookView")),
        Within("sheets", Child<&TCT_Workbook::Sheets, TCT_Sheet>("sheet")),
        Child<&TCT_Workbook::FunctionGroups, TCT_FunctionGroups>("functionGroups"),
        Within("externalReferences", Child<&TCT_Workbook::ExternalReferenceIds, TXpgRelId>("externalReference")),
        Within("definedNames", Child<&TCT_Workbook::Names>("definedName")),
        Child<&TCT_Workbook::CalcPr, TCT_CalcPr>("calcPr"),
        Child<&TCT_Workbook::OleSize, TCT_AreaRef>("oleSize"),
        Within("customWorkbookViews",
               Child<&TCT_Workbook::CustomWorkbookViews, TCT_CustomWorkbookView>("customWorkbookView")),
        Within("pivotCaches", Child<&TCT_Workbook::Caches>("pivotCache")),
        Child<&TCT_Workbook::SmartTagPr, TCT_SmartTagPr>("smartTagPr"),
        Within("smartTagTypes", Child<&TCT_Workbook::SmartTagTypes, TCT_SmartTagType>("smartTagType")),
        Child<&TCT_Workbook::WebPublishing, TCT_WebPublishing>("webPublishing"),
        Child<&TCT_Workbook::FileRecoveryPrs, TCT_FileRecoveryPr>("fileRecoveryPr"),
        Within("webPublishObjects", Child<&TCT_Workbook::WebPublishObjects, TCT_WebPublishObject>("webPublishObject")),
        Child<&TCT_Workbook::ExtLst>("extLst"),
    };
};

} // namespace Sml
