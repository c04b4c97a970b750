#pragma once

#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/WorkbookReaders.h"

/// The spreadsheet engine: a workbook that loads itself. A new one holds the empty "Sheet1", and so does one whose
/// load has thrown. Formulas show the results that the file stored; a workbook whose file lacks some of them, or
/// asks for a full calculation on load, is calculated as it loads.
class TZEZAridErozoZE5 : public TXLSWorkbook {
public:
    static constexpr QStringView ComponentVersion = u"5.20.06";

    TZEZAridErozoZE5() { Clear(1); }

    TXLSReadOptions ReadOptions;

    /// Empties the workbook and adds up to 255 sheets.
    void Clear(int sheetCount);

    /// Loads a workbook or, by the extension ".csv", comma-separated text.
    void Open(const QString& filename);

    /// Saves one sheet as HTML or as CSV, as the extension says. Any other extension throws.
    void SaveSheetAs(int sheetIndex, const QString& filename);

    /// ".xls" and ".xlm" files are read as XLS; any other file as what it holds.
    void LoadFromFile(const QString& filename);

    /// LoadFromFile with the manager's Filename.
    void Read() { LoadFromFile(QString(Manager().Filename)); }

    /// Without `autoDetect` the bytes are read as XLSX.
    void LoadFromStream(TBytes bytes, bool autoDetect = true);
    void LoadFromStream97(TBytes bytes);

    /// xvExcel97 for every kind of .xls workbook, else xvExcel2007.
    TExcelVersion Version() const { return BIFF() ? xvExcel97 : xvExcel2007; }

    /// A change to xvExcel97 discards the content.
    void SetVersion(TExcelVersion version);

private:
    void DropLostSheets();
    /// Relative links lead to files beside the workbook.
    void ResolveLinks();
    bool AsksForCalculation() const;
    void CalculateLoaded();
    void Load(TExcelVersion version, const std::function<void()>& read);
};
