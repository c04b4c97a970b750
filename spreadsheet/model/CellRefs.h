#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

// Positions count from 0, and the column always comes first.

constexpr int XLSMaxCol = 16383;
constexpr int XLSMaxRow = 1048575;
constexpr int XLSMaxCol97 = 255;
constexpr int XLSMaxRow97 = 65535;

/// The position of one cell.
struct TXLSCellRef {
    int Col = 0;
    int Row = 0;

    bool operator==(const TXLSCellRef&) const = default;
};

/// A rectangle of cells that includes its last column and row. All four are -1 when it is not set.
struct TXLSCellArea {
    int Col1 = -1;
    int Row1 = -1;
    int Col2 = -1;
    int Row2 = -1;

    static constexpr TXLSCellArea OfCell(int col, int row) { return {col, row, col, row}; }
    static constexpr TXLSCellArea OfColumns(int col1, int col2) { return {col1, 0, col2, XLSMaxRow}; }
    static constexpr TXLSCellArea OfRows(int row1, int row2) { return {0, row1, XLSMaxCol, row2}; }
    static constexpr TXLSCellArea OfSheet() { return {0, 0, XLSMaxCol, XLSMaxRow}; }

    bool Assigned() const { return Col1 >= 0 && Row1 >= 0; }
    bool IsCell() const { return Col1 == Col2 && Row1 == Row2; }
    bool IsColumn() const { return Row1 == 0 && Row2 == XLSMaxRow; }
    bool IsRow() const { return Col1 == 0 && Col2 == XLSMaxCol; }
    int Width() const { return Col2 - Col1 + 1; }
    int Height() const { return Row2 - Row1 + 1; }
    int64_t CellCount() const { return int64_t(Width()) * Height(); }

    bool Contains(int col, int row) const { return col >= Col1 && col <= Col2 && row >= Row1 && row <= Row2; }
    bool Contains(const TXLSCellArea& other) const {
        return Contains(other.Col1, other.Row1) && Contains(other.Col2, other.Row2);
    }
    bool CornerInArea(const TXLSCellArea& other) const {
        return other.Contains(Col1, Row1) || other.Contains(Col2, Row1) || other.Contains(Col1, Row2) ||
               other.Contains(Col2, Row2);
    }
    bool Overlaps(const TXLSCellArea& other) const {
        return Col1 <= other.Col2 && other.Col1 <= Col2 && Row1 <= other.Row2 && other.Row1 <= Row2;
    }

    /// The edges that the cell lies on: 1 left, 2 top, 4 right, 8 bottom. 0 for a cell outside.
    int GetEdges(int col, int row) const;

    TXLSCellArea Shifted(int cols, int rows) const { return {Col1 + cols, Row1 + rows, Col2 + cols, Row2 + rows}; }

    bool operator==(const TXLSCellArea&) const = default;
};

/// Which bounds of a reference carry a "$".
struct TXLSAbsFlags {
    bool Col1 = false;
    bool Row1 = false;
    bool Col2 = false;
    bool Row2 = false;

    bool operator==(const TXLSAbsFlags&) const = default;
};

constexpr TXLSAbsFlags XLSAllAbsolute = {true, true, true, true};

/// A reference as it was written. A bound that is relative in R1C1 text is an offset from the formula's cell.
struct TXLSAbsArea {
    TXLSCellArea Area;
    TXLSAbsFlags Absolute;
};

/// An area on a given sheet.
struct TXLS3dCellArea {
    int SheetIndex = -1;
    TXLSCellArea Area;
    TXLSAbsFlags Absolute;
};

constexpr bool ValidCellRef(int col, int row) {
    return unsigned(col) <= unsigned(XLSMaxCol) && unsigned(row) <= unsigned(XLSMaxRow);
}

constexpr bool ValidCellArea(const TXLSCellArea& area) {
    return ValidCellRef(area.Col1, area.Row1) && ValidCellRef(area.Col2, area.Row2);
}

std::optional<TXLSCellArea> IntersectCellAreas(const TXLSCellArea& a, const TXLSCellArea& b);

/// The bounding box. An area that is not set adds nothing.
TXLSCellArea UnionCellAreas(const TXLSCellArea& a, const TXLSCellArea& b);

/// Puts the corners in order.
TXLSCellArea NormalizeArea(const TXLSCellArea& area);

/// The part inside the sheet's limits, if there is one.
std::optional<TXLSCellArea> ClipAreaToSheet(const TXLSCellArea& area);

QString ColToRefStr(int col, bool absolute = false);
QString RowToRefStr(int row, bool absolute = false);
QString ColRowToRefStr(int col, int row);
QString ColRowToRefStrAbs(int col, int row, bool absCol, bool absRow);
QString ColsToRefStr(int col1, int col2, bool absolute = false);
QString RowsToRefStr(int row1, int row2, bool absolute = false);

/// Always with both corners: "A1:A1".
QString AreaToRefStr(const TXLSCellArea& area, TXLSAbsFlags absolute = {});

/// "A1" for a single cell, "A1:B2" for more, and nothing for an area that is not set.
QString CellAreaToRefStr(const TXLSCellArea& area);

// The parsers take capital letters only, and give nothing for a position outside the sheet.

std::optional<int> ParseColRef(QStringView text);
std::optional<int> ParseRowRef(QStringView text);
std::optional<TXLSCellRef> ParseCellRef(QStringView text);
std::optional<TXLSCellRef> ParseCellRef(std::string_view text);
std::optional<TXLSAbsArea> ParseAbsCellRef(QStringView text);

/// "A1", "A1:B2", "B:D" or "3:5".
std::optional<TXLSCellArea> ParseAreaRef(QStringView text);
std::optional<TXLSCellArea> ParseAreaRef(std::string_view text);
std::optional<TXLSAbsArea> ParseAbsAreaRef(QStringView text);

/// The same within the limits of an .xls sheet.
std::optional<int> ParseColRef97(QStringView text);
std::optional<int> ParseRowRef97(QStringView text);
std::optional<TXLSCellRef> ParseCellRef97(QStringView text);
std::optional<TXLSCellArea> ParseAreaRef97(QStringView text);

/// "R2C3", "R[-1]C:R[1]C", "R2" or "C2", in either case.
std::optional<TXLSAbsArea> ParseR1C1AreaRef(QStringView text);

/// An area that is not set when the text is no reference.
TXLSCellArea AreaStrToCellArea(QStringView text);

/// A sheet name as it stands before the "!" of a reference.
QString QuoteSheetName(const QString& name);
