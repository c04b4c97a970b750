#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/EnumSet.h"

#include <vector>

class QIODevice;
class TXLSWorkbook;
class TXLSWorksheet;

enum class TXLSExportOption : uint8_t { xeoIncludeEmptyLeftCols, xeoIncludeEmptyTopRows, xeoSeparateFiles };
using enum TXLSExportOption;
using TXLSExportOptions = TEnumSet<TXLSExportOption>;

/// Walks the cells of a workbook's sheets, and leaves the output to a subclass.
class TXLSExport5 {
public:
    virtual ~TXLSExport5() = default;

    TXLSExportOptions Options;
    QString Filename;
    QString FileExtension; ///< Without the dot; for separate files, which are named after their sheets.
    QString Directory;     ///< For separate files; without it, the folder of Filename.

    /// A bound of -1 stands for that of the sheet's used area.
    TXLSCellArea Area;

    /// None means all.
    std::vector<int> Sheets;

    void Write();
    void SaveToStream(QIODevice& stream);

protected:
    explicit TXLSExport5(TXLSWorkbook& workbook) : FWorkbook(workbook) {}

    /// What the sheet shows beyond its cells, such as pictures. Their first cells are exported too.
    virtual std::vector<TXLSCellRef> ExtraCells(const TXLSWorksheet&) const { return {}; }

    virtual void BeginExport() {}
    virtual void BeginSheet() {}
    virtual void BeginRow(int /*row*/) {}
    virtual void WriteCell(int col, int row) = 0;
    virtual void EndRow() {}
    virtual void EndSheet() {}
    virtual void EndExport() {}

    void WriteLine(const QString& line);

    TXLSWorkbook& FWorkbook;
    QString FCurrFilename; ///< Empty while writing to a stream.
    std::vector<int> FCurrSheets;
    const TXLSWorksheet* FSheet = nullptr;

    /// The sheet's exported columns and rows in order. Of a vast and nearly empty area, only those with content.
    std::vector<int> FCols;
    std::vector<int> FRows;

private:
    std::vector<int> SelectedSheets() const;
    void ExportToFile(const QString& filename, std::vector<int> sheets);
    void ExportSheets(QIODevice& stream, std::vector<int> sheets);
    void ChooseLines();

    QIODevice* FStream = nullptr;
};
