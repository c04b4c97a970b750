#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/book/PackagePart.h"
#include "spreadsheet/model/sheet/PivotTableData.h"
#include "spreadsheet/model/styles/Colors.h"

// The smaller records of a worksheet, named as in ECMA-376 part 1, 18.3.

struct TXc12OutlinePr {
    bool ApplyStyles = false;
    bool SummaryBelow = true;
    bool SummaryRight = true;
    bool ShowOutlineSymbols = true;
};

struct TXc12PageSetupPr {
    bool AutoPageBreaks = true;
    bool FitToPage = false;
};

struct TXc12SheetPr {
    bool SyncHorizontal = false;
    bool SyncVertical = false;
    TXLSCellArea SyncRef;
    bool TransitionEvaluation = false;
    bool TransitionEntry = false;
    bool Published_ = true;
    QString CodeName;
    bool FilterMode = false;
    bool EnableFormatConditionsCalculation = true;
    TXc12Color TabColor = Xc12UnassignedColor;
    TXc12OutlinePr OutlinePr;
    TXc12PageSetupPr PageSetupPr;
};

/// The size of columns and rows that have none of their own.
struct TXc12SheetFormatPr {
    int BaseColWidth = 8;        ///< In digits, without padding.
    double DefaultColWidth = 0;  ///< In digits, padding included; 0 when not given.
    double DefaultRowHeight = 0; ///< In points; 0 when not given.
    bool CustomHeight = false;
    bool ZeroHeight = false;
    bool ThickTop = false;
    bool ThickBottom = false;
    int OutlineLevelRow = 0;
    int OutlineLevelCol = 0;
};

struct TXc12SheetCalcPr {
    bool FullCalcOnLoad = false;
};

/// What is forbidden while Sheet is on. The password is only a 16-bit verifier; 0 is none.
struct TXc12SheetProtection {
    uint16_t Password = 0;
    bool Sheet = false;
    bool Objects = false;
    bool Scenarios = false;
    bool FormatCells = true;
    bool FormatColumns = true;
    bool FormatRows = true;
    bool InsertColumns = true;
    bool InsertRows = true;
    bool InsertHyperlinks = true;
    bool DeleteColumns = true;
    bool DeleteRows = true;
    bool SelectLockedCells = false;
    bool Sort = true;
    bool AutoFilter = true;
    bool PivotTables = true;
    bool SelectUnlockedCells = false;
};

struct TXc12ProtectedRange {
    int Password = 0;
    TCellAreas Sqref;
    QString Name;
    QString SecurityDescriptor;
};

struct TXc12InputCell {
    int Col = 0;
    int Row = 0;
    bool Deleted = false;
    bool Undone = false;
    QString Val;
    int NumFmtId = 0;

    bool operator==(const TXc12InputCell&) const = default;
};

struct TXc12Scenario {
    QString Name;
    bool Locked = false;
    bool Hidden = false;
    int Count = 0;
    QString User;
    QString Comment;
    std::vector<TXc12InputCell> InputCells;

    bool operator==(const TXc12Scenario&) const = default;
};

struct TXc12Scenarios : std::vector<TXc12Scenario> {
    int Current = 0;
    int Show = 0;
    TCellAreas Sqref;
};

enum class TXc12DataConsolidateFunction : uint8_t {
    x12dcfAverage,
    x12dcfCount,
    x12dcfCountNums,
    x12dcfMax,
    x12dcfMin,
    x12dcfProduct,
    x12dcfStdDev,
    x12dcfStdDevp,
    x12dcfSum,
    x12dcfVar,
    x12dcfVarp
};
using enum TXc12DataConsolidateFunction;

struct TXc12DataRef {
    TXLSCellArea Ref;
    QString Name;
    QString Sheet;
    QString RId;
};

struct TXc12DataConsolidate {
    TXc12DataConsolidateFunction Function_ = x12dcfSum;
    bool LeftLabels = false;
    bool TopLabels = false;
    bool Link = false;
    std::vector<TXc12DataRef> DataRefs;
};

enum class TXc12PhoneticType : uint8_t {
    x12ptHalfwidthKatakana,
    x12ptFullwidthKatakana,
    x12ptHiragana,
    x12ptNoConversion
};
using enum TXc12PhoneticType;

enum class TXc12PhoneticAlignment : uint8_t { x12paNoControl, x12paLeft, x12paCenter, x12paDistributed };
using enum TXc12PhoneticAlignment;

struct TXc12PhoneticPr {
    int FontId = 0;
    TXc12PhoneticType Type_ = x12ptFullwidthKatakana;
    TXc12PhoneticAlignment Alignment = x12paLeft;
};

struct TXc12IgnoredError {
    TCellAreas Sqref;
    bool EvalError = false;
    bool TwoDigitTextYear = false;
    bool NumberStoredAsText = false;
    bool Formula = false;
    bool FormulaRange = false;
    bool UnlockedFormula = false;
    bool EmptyCellReference = false;
    bool ListDataValidation = false;
    bool CalculatedColumn = false;
};

struct TXc12CellSmartTagPr {
    QString Key;
    QString Val;
};

struct TXc12CellSmartTag : std::vector<TXc12CellSmartTagPr> {
    int Type_ = 0;
    bool Deleted = false;
    bool XmlBased = false;
};

struct TXc12CellSmartTags : std::vector<TXc12CellSmartTag> {
    TXLSCellRef Ref;
};

enum class TXc12DvAspect : uint8_t { x12daDVASPECT_CONTENT, x12daDVASPECT_ICON };
using enum TXc12DvAspect;

enum class TXc12OleUpdate : uint8_t { x12ouOLEUPDATE_ALWAYS, x12ouOLEUPDATE_ONCALL };
using enum TXc12OleUpdate;

struct TXc12OleObject {
    QString ProgId;
    TXc12DvAspect DvAspect = x12daDVASPECT_CONTENT;
    QString Link;
    TXc12OleUpdate OleUpdate = x12ouOLEUPDATE_ALWAYS;
    bool AutoLoad = false;
    int ShapeId = 0;
    QString RId;
};

struct TXc12Control {
    int ShapeId = 0;
    QString RId;
    QString Name;
};

enum class TXc12WebSourceType : uint8_t {
    x12wstSheet,
    x12wstPrintArea,
    x12wstAutoFilter,
    x12wstRange,
    x12wstChart,
    x12wstPivotTable,
    x12wstQuery,
    x12wstLabel
};
using enum TXc12WebSourceType;

struct TXc12WebPublishItem {
    int Id = 0;
    QString DivId;
    TXc12WebSourceType SourceType = x12wstSheet;
    TXLSCellRef SourceRef;
    QString SourceObject;
    QString DestinationFile;
    QString Title;
    bool AutoRepublish = false;
};

struct TXc12CustomProperty {
    QString Name;
    QString RId;
};

/// A pivot table. That of a workbook in the spreadsheet format is carried as its part, and read where a formula asks
/// about it; that of an .xls workbook is read with the workbook.
struct TXLSPivotTable {
    TXc12PackagePart Part;
    int Cache = -1; ///< Its position among the workbook's pivot caches, or -1.
    std::shared_ptr<const TPivotTableData> Data;
};
