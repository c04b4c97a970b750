#pragma once

#include "spreadsheet/model/ErrorManager.h"
#include "spreadsheet/model/Locale.h"
#include "spreadsheet/model/book/ExternalLinks.h"
#include "spreadsheet/model/book/FileData.h"
#include "spreadsheet/model/book/Workbook.h"
#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/model/sheet/Worksheet.h"
#include "spreadsheet/model/styles/StyleSheet.h"

enum class TExcelVersion : uint8_t {
    xvNone,
    xvExcelUnknown,
    xvExcel21,
    xvExcel30,
    xvExcel40,
    xvExcel50,
    xvExcel97,
    xvExcel2007
};
using enum TExcelVersion;

enum class TXLSProgressType : uint8_t {
    xptReadFile,
    xptWriteFile,
    xptCompileFormulas,
    xptCalculateFormulas,
    xptExport,
    xptSortCells
};
using enum TXLSProgressType;

enum class TXLSProgressState : uint8_t { xpsBegin, xpsWork, xpsEnd };
using enum TXLSProgressState;

/// A cell that a reader hands to the host instead of storing it.
struct TXLSEventCell {
    int SheetIndex = 0;
    int Col = 0;
    int Row = 0;
    TXLSCellValue Value;
    QString Formula;
};

/// Where a table was found.
struct TXc12TablePlace {
    int SheetIndex = 0;
    int Index = 0; ///< In the sheet's tables.
};

/// The root of the workbook model: readers fill it; formulas, the access layer and the exporters read it.
class TXc12Manager {
public:
    TXc12Manager() = default;
    TXc12Manager(const TXc12Manager&) = delete;
    TXc12Manager& operator=(const TXc12Manager&) = delete;

    TXc12DataStyleSheet StyleSheet;
    TXc12DataSST SST;
    TXc12DataWorkbook Workbook;
    TXc12DataWorksheets Worksheets{SST};
    TXc12DataXLinks XLinks;
    TExternalNames ExtNames97;
    TXc12GraphicImages Images;
    TXc12FileData FileData;

    /// A reader met a formula whose result the file does not hold, as scripts and libraries write them.
    bool ResultsMissing = false;

    /// The parts that a reader could not read and left out, by their names in the file, each once.
    QStringList LeftOut;
    void LeaveOut(const QString& part);

    /// Empties the parts above, which leaves no sheet. The settings below stay.
    void Clear();

    TXLSErrorManager Errors;
    TXLSLocale Locale = TXLSLocale::System();
    TExcelVersion Version = xvExcel2007;
    QString Filename;

    /// For an encrypted workbook. The reader shows it to OnPassword first, which may set Aborted.
    QString Password;
    std::function<void(const QString& password)> OnPassword;
    bool Aborted = false;

    /// With DirectRead the readers give every value to OnReadCell and store none.
    bool DirectRead = false;
    std::function<void(const TXLSEventCell& cell)> OnReadCell;
    void FireReadCellEvent(const TXLSEventCell& cell) const;

    /// Hears how far a long operation is, from 0 to 1. It may throw to cancel it.
    std::function<void(TXLSProgressType type, TXLSProgressState state, double value)> OnProgress;
    void BeginProgress(TXLSProgressType type, int64_t count);
    void WorkProgress(int64_t value) const;
    void EndProgress() const;

    bool Date1904() const { return Workbook.WorkbookPr.Date1904; }

    /// Days since 1899-12-30 as the workbook counts them. A time alone is the same in both systems.
    double ToDateSystem(double days) const { return Date1904() && days >= 1 ? days - DaysFrom1900To1904 : days; }

    TXc12PaperSize DefaultPaperSz() const { return Locale.UsesLetterPaper ? psLetter : psA4; }

    /// "/folder/[Book.xlsx]", as references to the workbook itself spell it.
    QString FilenameAsXLS() const;

    /// Marks the XFs that the cells, rows and columns of every sheet use.
    std::vector<bool> UsedXFs() const;

    /// The first table of that name in any case.
    std::optional<TXc12TablePlace> FindTable(QStringView name) const;

private:
    TXLSProgressType FProgressType = xptReadFile;
    int64_t FProgressCount = 0;
};
