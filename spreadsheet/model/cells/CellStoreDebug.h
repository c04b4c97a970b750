#pragma once

#include "spreadsheet/model/cells/CellStore.h"

#include <QStringList>

/// Whether the store's rows and formulas are in order. The list gets a line for each row, each run of cells and a
/// fault.
bool CheckIntegrity(const TXLSCellMMU& cells, QStringList* list = nullptr);

/// Calls to a cell store as lines of text, such as "Float:2:0:5:1.5" (column, row, style, value), with which a
/// developer can bring a store into some state again. Numbers are written with a point in every region.
class TXLSCellMMUDebugData {
public:
    QStringList List;

    void AddBlank(int col, int row, int style) { Add("Blank", {col, row, style}); }
    void AddBoolean(int col, int row, int style, bool value);
    void AddError(int col, int row, int style, TXc12CellError value) { Add("Error", {col, row, style, int(value)}); }
    void AddFloat(int col, int row, int style, double value);
    void AddFormula(int col, int row, int style, const QString& formula) {
        Add("Formula", {col, row, style}, {formula});
    }
    void AddFormulaFloat(int col, int row, int style, double value, int ptgsSize);
    void AddRow(int row, int style) { Add("Row", {row, style}); }
    void AddString(int col, int row, int style, int index) { Add("String", {col, row, style, index}); }
    void Delete(int col, int row) { Add("Delete", {col, row}); }

    /// The calls that would fill an empty store like this one. Of tokens, only the size is kept.
    void AddContent(const TXLSCellMMU& cells);

    void Save(const QString& filename) const;

    /// Reads a file and makes its calls. Lines that begin with ";" are comments, and a faulty one throws.
    void Load(const QString& filename, TXLSCellMMU& cells);

private:
    void Add(const char* keyword, std::initializer_list<int> numbers, const QStringList& texts = {});
    void AddCell(const TXLSCellMMU& cells, int row, const TXLSCellItem& cell);
};
