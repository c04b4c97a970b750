#pragma once

#include "spreadsheet/model/book/DefinedNames.h"
#include "spreadsheet/model/sheet/SheetViews.h"

// The records of the workbook as a whole, named as in ECMA-376 part 1, 18.2.

enum class TXc12UpdateLinks : uint8_t { x12ulUserSet, x12ulNever, x12ulAlways };
using enum TXc12UpdateLinks;

enum class TXc12CalcMode : uint8_t { cmManual, cmAutomatic, cmAutoExTables };
using enum TXc12CalcMode;

enum class TXc12RefMode : uint8_t { x12rmA1, x12rmR1C1 };
using enum TXc12RefMode;

enum class TXc12Comments_ : uint8_t { x12cCommNone, x12cCommIndicator, x12cCommIndAndComment };
using enum TXc12Comments_;

enum class TXc12Objects : uint8_t { x12oAll, x12oPlaceholders, x12oNone };
using enum TXc12Objects;

enum class TXc12SmartTagShow : uint8_t { x12smtAll, x12smtNone, x12smtNoIndicator };
using enum TXc12SmartTagShow;

enum class TXc12TargetScreenSize : uint8_t {
    x12tss544x376,
    x12tss640x480,
    x12tss720x512,
    x12tss800x600,
    x12tss1024x768,
    x12tss1152x882,
    x12tss1152x900,
    x12tss1280x1024,
    x12tss1600x1200,
    x12tss1800x1440,
    x12tss1920x1200
};
using enum TXc12TargetScreenSize;

struct TXc12FileVersion {
    QString AppName = "xl";
    QString LastEdited = "4";
    QString LowestEdited = "4";
    QString RupBuild = "5206";
    QString CodeName;
};

struct TXc12FileSharing {
    bool ReadOnlyReccomended = false;
    QString Username;
    int ReservationPassword = 0;
};

struct TXc12WorkbookPr {
    bool Date1904 = false;
    TXc12Objects ShowObjects = x12oAll;
    bool ShowBorderUnselectedTables = true;
    bool FilterPrivacy = false;
    bool PromptedSolutions = false;
    bool ShowInkAnnotation = true;
    bool BackupFile = false;
    bool SaveExternalLinkValues = true;
    TXc12UpdateLinks UpdateLinks = x12ulUserSet;
    QString CodeName;
    bool HidePivotFieldList = false;
    bool ShowPivotChartFilter = false;
    bool AllowRefreshQuery = false;
    bool PublishItems = false;
    bool CheckCompatibility = false;
    bool AutoCompressPictures = true;
    bool RefreshAllConnections = false;
    int DefaultThemeVersion = 124226;
};

struct TXc12WorkbookProtection {
    int WorkbookPassword = 0;
    int RevisionPassword = 0;
    bool LockStructure = false;
    bool LockWindows = false;
    bool LockRevision = false;
};

/// One window on the workbook.
struct TXc12BookView {
    TXc12Visibility Visibility = x12vVisible;
    bool Minimized = false;
    bool ShowHorizontalScroll = true;
    bool ShowVerticalScroll = true;
    bool ShowSheetTabs = true;
    int XWindow = 0;
    int YWindow = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int TabRatio = 600;
    int FirstSheet = 0;
    int ActiveTab = 0;
    bool AutoFilterDateGrouping = true;
};

/// A sheet as the workbook part declares it.
struct TXc12Sheet {
    QString Name;
    int SheetId = -1;
    TXc12Visibility State = x12vVisible;
    QString RId;
};

struct TXc12FunctionGroups {
    QStringList Items;
    int BuiltInGroupCount = 16;
};

struct TXc12CalcPr {
    int CalcId = 0;
    TXc12CalcMode CalcMode = cmAutomatic;
    bool FullCalcOnLoad = false;
    TXc12RefMode RefMode = x12rmA1;
    bool Iterate = false;
    int IterateCount = 100;
    double IterateDelta = 0.001;
    bool FullPrecision = true;
    bool CalcCompleted = true;
    bool CalcOnSave = true;
    bool ConcurrentCalc = true;
    int ConcurrentManualCount = 0;
    bool ForceFullCalc = false;
};

struct TXc12CustomWorkbookView {
    QString Name;
    QString Guid;
    bool AutoUpdate = false;
    int MergeInterval = 0;
    bool ChangesSavedWin = false;
    bool OnlySync = false;
    bool PersonalView = false;
    bool IncludePrintSettings = true;
    bool IncludeHiddenRowCol = true;
    bool Maximized = false;
    bool Minimized = false;
    bool ShowHorizontalScroll = true;
    bool ShowVerticalScroll = true;
    bool ShowSheetTabs = true;
    int XWindow = 0;
    int YWindow = 0;
    int WindowWidth = 0;
    int WindowHeight = 0;
    int TabRatio = 600;
    int ActiveSheetId = 0;
    bool ShowFormulaBar = true;
    bool ShowStatusbar = true;
    TXc12Comments_ ShowComments = x12cCommIndicator;
    TXc12Objects ShowObjects = x12oAll;
};

/// The data behind pivot tables.
struct TXLSPivotCacheDefinition {
    int CacheId = -1;
    TXc12PackagePart Part;
    TXc12PackagePart Records;
    int UsageCount = 0; ///< The pivot tables that draw on it.
};

struct TXc12SmartTagPr {
    bool Embed = false;
    TXc12SmartTagShow Show = x12smtAll;
};

struct TXc12SmartTagType {
    QString NamespaceUri;
    QString Name;
    QString Url;
};

struct TXc12WebPublishing {
    bool Css = true;
    bool Thicket = true;
    bool LongFileNames = true;
    bool Vml = false;
    bool AllowPng = false;
    TXc12TargetScreenSize TargetScreenSize = x12tss800x600;
    int Dpi = 96;
    int CodePage = 0;
};

struct TXc12FileRecoveryPr {
    bool AutoRecover = true;
    bool CrashSave = false;
    bool DataExtractLoad = false;
    bool RepairLoad = false;
};

struct TXc12WebPublishObject {
    int Id = 0;
    QString DivId;
    QString SourceObject;
    QString DestinationFile;
    QString Title;
    bool AutoRepublish = false;
};

/// What belongs to the workbook and to no sheet.
struct TXc12DataWorkbook {
    TXc12FileVersion FileVersion;
    TXc12FileSharing FileSharing;
    TXc12WorkbookPr WorkbookPr;
    TXc12WorkbookProtection WorkbookProtection;
    std::vector<TXc12BookView> BookViews = {TXc12BookView()};
    std::vector<TXc12Sheet> Sheets;
    TXc12FunctionGroups FunctionGroups;
    TXc12DefinedNames DefinedNames;
    TXc12CalcPr CalcPr;
    TXLSCellArea OleSize;
    std::vector<TXc12CustomWorkbookView> CustomWorkbookViews;
    std::vector<TXLSPivotCacheDefinition> PivotCaches;
    TXc12SmartTagPr SmartTagPr;
    std::vector<TXc12SmartTagType> SmartTagTypes;
    TXc12WebPublishing WebPublishing;
    std::vector<TXc12FileRecoveryPr> FileRecoveryPrs;
    std::vector<TXc12WebPublishObject> WebPublishObjects;
    QString UserName;
    TXc12PackagePart Connections;

    /// The first of BookViews, which is added when there is none.
    TXc12BookView& View() { return BookViews.empty() ? BookViews.emplace_back() : BookViews.front(); }
};
