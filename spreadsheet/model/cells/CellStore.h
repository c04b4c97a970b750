#pragma once

#include "spreadsheet/model/cells/Cell.h"
#include "spreadsheet/model/cells/RowBlocks.h"
#include "spreadsheet/model/cells/SharedStrings.h"

#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

class TXLSCellMMU;

namespace MMUCode {

// The codes of the cells' items. A style index comes first in the payload when the code has xlStyleBit; a formula is
// an extended item with its style, its result and then the formula itself (see CellStore.cpp).
enum : uint8_t {
    xlBlank = 1,
    xlInt8 = 2,
    xlInt16 = 3,
    xlInt32 = 4,
    xlHundredths = 5,
    xlTenThousandths = 6,
    xlSingle = 7,
    xlDouble = 8,
    xlString16 = 9,
    xlString32 = 10,
    xlBoolean = 11,
    xlError = 12,
    xlFloatFormula = 20, // Then string, Boolean and error results, in the order of TXLSCellType.
    xlCodeMask = 0x1F,
    xlStyleBit = 0x40,
};

} // namespace MMUCode

/// The stored cells of one row between two columns, in column order, each read out of the row's bytes as it is
/// reached. It lasts until the store is next changed.
class TXLSRowCells {
public:
    class iterator {
    public:
        using value_type = TXLSCellItem;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        iterator(const uint8_t* vector, int row, int col1, int col2) : FRow(row), FLast(col2), FItem(col1) {
            FCursor.Clear(vector);
            Find();
        }

        const TXLSCellItem& operator*() const { return FCell; }
        const TXLSCellItem* operator->() const { return &FCell; }
        iterator& operator++();
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const { return FItem > FLast; }

    private:
        void Find();

        TXLSMMUVectorIterator FCursor;
        TXLSCellItem FCell;
        int FRow = 0;
        int FLast = -1;
        int FItem = 0;
    };

    TXLSRowCells() = default;
    TXLSRowCells(const uint8_t* vector, int row, int col1, int col2)
        : FVector(vector), FRow(row), FCol1(std::max(col1, 0)), FCol2(col2) {}

    iterator begin() const { return FVector ? iterator(FVector, FRow, FCol1, FCol2) : iterator(); }
    std::default_sentinel_t end() const { return {}; }
    bool empty() const { return begin() == end(); }

private:
    const uint8_t* FVector = nullptr;
    int FRow = 0;
    int FCol1 = 0;
    int FCol2 = -1;
};

/// The cells and row headers of one sheet, packed: each row is one byte vector of runs of cells of one kind, and
/// numbers take the fewest bytes that hold them exactly (see RowBlocks.h).
///
/// Storing left to right takes constant time. A cell found is a copy, which shows the cell as it was, and so is its
/// formula. A formula is kept in its cell's item, tokens and all; only a text result is kept apart, so that setting
/// a result moves no bytes. Reading changes nothing, so walks may nest, and they may set results, formulas and
/// styles on their way.
class TXLSCellMMU {
public:
    /// The store holds a use of the shared string of each of its string cells.
    explicit TXLSCellMMU(TXc12DataSST& strings);
    TXLSCellMMU(const TXLSCellMMU&) = delete;
    TXLSCellMMU& operator=(const TXLSCellMMU&) = delete;
    ~TXLSCellMMU() { ReleaseAll(); }

    void Clear();

    /// Grows with every change, for those who cache what they found in the cells.
    uint64_t Revision() const { return FRevision; }

    // Each Store replaces what was there. A position outside the sheet throws EFormatError.

    void StoreBlank(int col, int row, int style);
    void StoreBoolean(int col, int row, int style, bool value);
    void StoreError(int col, int row, int style, TXc12CellError value);
    void StoreFloat(int col, int row, int style, double value);
    void StoreString(int col, int row, int style, QStringView value);
    void StoreString(int col, int row, int style, int sharedStringIndex);
    void StoreValue(int col, int row, int style, const TXLSCellValue& value);

    /// Without a result the formula shows 0.
    void StoreFormula(int col, int row, int style, TXLSCellFormula formula, const TXLSCellValue& result = {});

    /// Stores a value but keeps the cell's style; `style` is for a cell that has none.
    void UpdateValue(int col, int row, const TXLSCellValue& value, int style);

    /// Replaces a formula's cached result. Nothing happens to any other cell.
    void AddFormulaVal(int col, int row, const TXLSCellValue& result);

    /// Where there is no cell, a style other than 0 stores a blank.
    void SetStyle(int col, int row, int style);

    /// Nothing where there is no cell, also outside the sheet.
    std::optional<TXLSCellItem> FindCell(int col, int row) const {
        uint8_t xlate;
        const uint8_t* data = FindItem(col, row, xlate);
        return data ? std::optional(Decode(col, row, xlate, data)) : std::nullopt;
    }

    /// The text of a string cell or of a string result; empty for any other cell.
    QAnyStringView GetString(const TXLSCellItem& cell) const {
        return cell.CellType() == xctStringFormula ? QAnyStringView(FTextResults[size_t(cell.FCode)])
                                                   : FSST.GetItemText(cell.StringIndex());
    }

    std::span<const TXc12FontRun> GetFontRuns(const TXLSCellItem& cell) const {
        return FSST.GetFontRuns(cell.StringIndex());
    }

    TXLSCellValue GetValue(const TXLSCellItem& cell) const;
    TXLSCellValue GetValue(int col, int row) const;

    /// Nothing for a cell without a formula. The cell must not have been replaced since it was found.
    std::optional<TXLSCellFormula> GetFormula(const TXLSCellItem& cell) const;

    /// Gives a formula cell another formula, and keeps its style and result. Nothing happens to any other cell.
    void SetFormula(int col, int row, const TXLSCellFormula& formula);

    /// Changes the formula of a formula cell, when there is one.
    template <typename TChange> void ChangeFormula(int col, int row, TChange&& change) {
        const auto cell = FindCell(col, row);
        std::optional<TXLSCellFormula> formula = cell ? GetFormula(*cell) : std::nullopt;
        if (formula && change(*formula))
            SetFormula(col, row, *formula);
    }

    size_t FormulaCount() const { return size_t(FFormulaCells); }

    /// Nothing for a row that has neither cells nor a header.
    std::optional<TXLSMMURowHeader> FindRow(int row) const {
        const uint8_t* vector = Vector(row);
        return vector ? std::optional(ReadHeader(vector + MMU::VectorHeader)) : std::nullopt;
    }

    /// Gives the row this header; the row is created when missing.
    void SetRow(int row, const TXLSMMURowHeader& header);

    /// Changes the row's header, which is created when missing.
    template <typename TChange> void ChangeRow(int row, TChange&& change) {
        TXLSMMURowHeader header = FindRow(row).value_or(TXLSMMURowHeader());
        change(header);
        SetRow(row, header);
    }

    /// The nearest row with cells or a header, from `row` on downwards or upwards; -1 when there is none.
    int NextRow(int row) const;
    int PreviousRow(int row) const;

    /// The stored cells of a row, in column order.
    TXLSRowCells RowCells(int row, int col1 = 0, int col2 = XLSMaxCol) const { return {Vector(row), row, col1, col2}; }

    /// Calls `visit(row, cell)` for the stored cells of the area, row by row. A visitor that returns bool ends the
    /// walk with false, which is then the result.
    template <typename TVisit> bool ForEachCell(const TXLSCellArea& area, TVisit&& visit) const {
        for (int row = NextRow(std::max(area.Row1, 0)); row >= 0 && row <= area.Row2; row = NextRow(row + 1)) {
            TXLSMMUVectorIterator cursor;
            cursor.Clear(Vector(row));
            uint64_t layout = FLayout;
            int col = std::max(area.Col1, 0);
            for (bool found = cursor.FindNext(col); found && col <= area.Col2;) {
                const TXLSCellItem cell = Decode(col, row, cursor.ItemXL(), cursor.ResItem());
                if constexpr (std::is_void_v<decltype(visit(row, cell))>)
                    visit(row, cell);
                else if (!visit(row, cell))
                    return false;
                if (layout == FLayout) {
                    found = cursor.FindNextAfter(col);
                    continue;
                }
                // The visitor moved the bytes: find the row again.
                layout = FLayout;
                cursor.Clear(Vector(row));
                found = cursor.FindNext(++col);
            }
        }
        return true;
    }

    /// The columns that hold cells and the rows that hold cells or a header. Not set when there is no cell.
    TXLSCellArea Dimension() const;

    /// The bounding box of the cells that are not blank.
    TXLSCellArea CalcDimensionsEx() const;

    bool IsEmpty() const { return !Dimension().Assigned(); }

    /// Removes the value and keeps the style.
    void ClearCell(int col, int row);
    void DeleteCell(int col, int row) { DeleteCells(TXLSCellArea::OfCell(col, row)); }
    void DeleteCells(const TXLSCellArea& area);
    std::optional<TXLSCellCopy> CopyCell(int col, int row) const;

    /// Inserting no cell deletes the one that is there.
    void InsertCell(int col, int row, const std::optional<TXLSCellCopy>& copy);
    void MoveCell(int sourceCol, int sourceRow, int destCol, int destRow);
    void ExchangeCells(int col1, int row1, int col2, int row2);

    // Ranges that are reversed or leave the sheet change nothing. What is pushed off the sheet is dropped.

    void DeleteRows(int row1, int row2);
    void DeleteAndShiftRows(int row1, int row2);
    void InsertRows(int row, int count);
    void DeleteAndShiftColumns(int col1, int col2);
    void InsertColumns(int col, int count);
    void ClearRowHeaders(int row1, int row2);
    void CopyRowHeaders(const TXLSCellMMU& source, int row1, int row2, int destRow);

    /// Walks every row's bytes and checks them; the list, when given, gets each vector, run and fault.
    bool CheckIntegrity(QStringList* list) const;

    /// The bytes that the rows take, headers and spare room included.
    int64_t MemoryUsed() const;

    /// Reads a cell out of the bytes of its item.
    [[gnu::always_inline]] static TXLSCellItem Decode(int col, int row, uint8_t xlate, const uint8_t* data);

private:
    const TXLSMMUBlock* Block(int row) const {
        const size_t index = size_t(unsigned(row)) / MMU::BlockRows;
        return index < FBlocks.size() ? FBlocks[index].get() : nullptr;
    }
    const uint8_t* Vector(int row) const {
        const TXLSMMUBlock* block = Block(row);
        return block ? block->Vector(row % MMU::BlockRows) : nullptr;
    }

    /// The payload of the cell's item and its code, null where there is no cell.
    [[gnu::always_inline]] const uint8_t* FindItem(int col, int row, uint8_t& xlate) const {
        const uint8_t* vector = Vector(row);
        if (!vector || unsigned(col) >= unsigned(TXLSMMUVectorManager::ItemCount(vector)))
            return nullptr;
        // One step a run; the last run holds items, so the walk ends inside the vector.
        const uint8_t* run = vector + TXLSMMUVectorManager::RunsOffset();
        for (int first = 0;;) {
            const uint8_t head = run[0];
            if (head & MMU::GapBit) {
                first += head & ~MMU::GapBit;
                if (col < first)
                    return nullptr;
                ++run;
                continue;
            }
            xlate = run[1];
            if (xlate & MMU::ExtendedBit) {
                if (col == first)
                    return run + 2;
                ++first;
                run += 4 + MMU::Read16(run + 2);
                continue;
            }
            const int size = TXLSMMUVectorManager::ItemSize(xlate);
            if (col < first + head)
                return run + 2 + (col - first) * size;
            first += head;
            run += 2 + head * size;
        }
    }
    uint8_t* FindItem(int col, int row, uint8_t& xlate) {
        return const_cast<uint8_t*>(std::as_const(*this).FindItem(col, row, xlate));
    }

    static TXLSMMURowHeader ReadHeader(const uint8_t* bytes);
    static void WriteHeader(uint8_t* bytes, const TXLSMMURowHeader& header);

    /// Points the block manager at the row's block, for a change that may move bytes.
    TXLSMMUBlockManager& Select(int row) {
        ++FLayout;
        const size_t index = size_t(row) / MMU::BlockRows;
        const TXLSMMUBlock* current = FBlockManager.Block();
        return current && index < FBlocks.size() && FBlocks[index].get() == current ? FBlockManager
                                                                                    : SelectBlock(index);
    }
    TXLSMMUBlockManager& SelectBlock(size_t index);
    void TrimBlocks();

    /// Writes a cell whose uses are taken, and gives up those of the cell it replaces. A formula cell comes with the
    /// bytes of its formula.
    void Put(int col, int row, const TXLSCellItem& cell, std::span<const uint8_t> formula = {});
    void Write(int col, int row, const TXLSCellItem& cell, std::span<const uint8_t> formula = {});
    void SetResult(TXLSCellItem& cell, const TXLSCellValue& result);
    uint32_t NewTextResult(const QString& text);
    /// Gives up the uses of a cell whose item is still there.
    void Release(const TXLSCellItem& cell);
    void ReleaseCell(const TXLSCellItem& cell, std::optional<uint32_t> longFormula);
    std::optional<uint32_t> NewLongFormula(const TXLSCellFormula& formula);
    std::optional<uint32_t> LongFormulaAt(int col, int row) const;
    void ReleaseLongFormula(std::optional<uint32_t> index);
    void ReleaseRow(int row, int col1 = 0, int col2 = XLSMaxCol);
    void ReleaseAll();
    void MoveRow(int from, int to);
    void Reshaped();

    /// Trims the blocks that a change of many rows left with spare room, when it ends.
    class TBulk {
    public:
        explicit TBulk(TXLSCellMMU& cells) : FCells(cells), FOuter(std::exchange(cells.FBulk, true)) {}
        ~TBulk() {
            if (!(FCells.FBulk = FOuter))
                FCells.TrimBlocks();
        }

    private:
        TXLSCellMMU& FCells;
        bool FOuter;
    };

    TXc12DataSST& FSST;
    std::vector<std::unique_ptr<TXLSMMUBlock>> FBlocks;
    TXLSMMUBlockManager FBlockManager;
    std::vector<int> FDirty; ///< Blocks that may have spare room.
    int64_t FStringCells = 0;
    bool FBulk = false;
    int64_t FFormulaCells = 0;
    std::deque<QString> FTextResults; ///< Of formulas, by the index that their item holds.
    std::vector<uint32_t> FFreeTextResults;
    /// The tokens or the text of the formulas that are too long for an item.
    struct TLongFormula {
        QByteArray Ptgs;
        QString Formula;
    };
    std::deque<TLongFormula> FLongFormulas;
    std::vector<uint32_t> FFreeLongFormulas;
    uint64_t FRevision = 0;
    uint64_t FLayout = 0; ///< Grows whenever bytes may have moved.
    mutable std::optional<TXLSCellArea> FDimension;
};

[[gnu::always_inline]] inline TXLSCellItem TXLSCellMMU::Decode(int col, int row, uint8_t xlate, const uint8_t* data) {
    using namespace MMUCode;
    using namespace MMU;
    TXLSCellItem cell;
    cell.FCol = uint16_t(col);
    if (xlate & ExtendedBit)
        data += 2;
    if (xlate & xlStyleBit) {
        cell.FStyle = Read16(data);
        data += 2;
    }
    const uint8_t code = xlate & xlCodeMask;
    switch (code) {
    case xlBlank:
        cell.FType = uint32_t(xctBlank);
        return cell;
    case xlInt8:
        cell.FNumber = int8_t(data[0]);
        break;
    case xlInt16:
        cell.FNumber = int16_t(Read16(data));
        break;
    case xlInt32:
        cell.FNumber = int32_t(Read32(data));
        break;
    case xlHundredths:
        cell.FNumber = double(int32_t(Read32(data))) / 100;
        break;
    case xlTenThousandths:
        cell.FNumber = double(int32_t(Read32(data))) / 10000;
        break;
    case xlSingle: {
        float single;
        std::memcpy(&single, data, 4);
        cell.FNumber = single;
        break;
    }
    case xlDouble:
        std::memcpy(&cell.FNumber, data, 8);
        break;
    case xlString16:
        cell.FType = uint32_t(xctString);
        cell.FCode = Read16(data);
        return cell;
    case xlString32:
        cell.FType = uint32_t(xctString);
        cell.FCode = int32_t(Read32(data));
        return cell;
    case xlBoolean:
    case xlError:
        cell.FType = uint32_t(code == xlBoolean ? xctBoolean : xctError);
        cell.FCode = data[0];
        return cell;
    default:
        cell.FType = uint32_t(xctFloatFormula) + (code - xlFloatFormula);
        cell.FRow = uint32_t(row);
        if (code == xlFloatFormula)
            std::memcpy(&cell.FNumber, data, 8);
        else if (code == xlFloatFormula + 1)
            cell.FCode = int32_t(Read32(data));
        else
            cell.FCode = data[0];
        return cell;
    }
    cell.FType = uint32_t(xctFloat);
    return cell;
}

inline TXLSRowCells::iterator& TXLSRowCells::iterator::operator++() {
    if (FCursor.FindNextAfter(FItem) && FItem <= FLast)
        FCell = TXLSCellMMU::Decode(FItem, FRow, FCursor.ItemXL(), FCursor.ResItem());
    else
        FItem = FLast + 1;
    return *this;
}

inline void TXLSRowCells::iterator::Find() {
    if (FItem <= FLast && FCursor.FindNext(FItem) && FItem <= FLast)
        FCell = TXLSCellMMU::Decode(FItem, FRow, FCursor.ItemXL(), FCursor.ResItem());
    else
        FItem = FLast + 1;
}
