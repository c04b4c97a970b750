#include "spreadsheet/model/cells/CellStore.h"

#include "base/Errors.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace MMU;
using namespace MMUCode;

namespace {

constexpr size_t MaxFormulas = size_t(1) << 28;

/// Index, result.
constexpr int FormulaPayload = 4 + 8;

constexpr uint8_t ValueSizes[] = {0, 0, 1, 2, 4, 4, 4, 4, 8, 2, 4, 1, 1};

constexpr uint8_t DefaultRowHeader[] = {0, 0, 0, 0, 0xFF, 0xFF};

bool KeepsRowHeader(const uint8_t* header) {
    return !std::equal(header, header + sizeof DefaultRowHeader, DefaultRowHeader);
}

/// The registration of the codes, once for the process.
const bool Registered = [] {
    for (int code = xlBlank; code <= xlError; ++code) {
        if (ValueSizes[code])
            TXLSMMUVectorManager::SetXLate(uint8_t(code), ValueSizes[code]);
        TXLSMMUVectorManager::SetXLate(uint8_t(code | xlStyleBit), ValueSizes[code] + 2);
    }
    TXLSMMUVectorManager::SetItemsHeaderSize(sizeof DefaultRowHeader, DefaultRowHeader);
    TXLSMMUVectorManager::SetKeepEmptyVector(KeepsRowHeader);
    return true;
}();

uint16_t StoredStyle(int style) {
    return unsigned(style) <= UINT16_MAX ? uint16_t(style) : 0;
}

[[gnu::always_inline]] inline void CheckPosition(int col, int row) {
    if (!ValidCellRef(col, row))
        throw EFormatError("A cell lies outside the sheet.");
}

/// The number as a whole number of 1/`scale`, when that gives it back to the bit and fits 32 bits.
[[gnu::always_inline]] inline bool Scaled(double value, double scale, int32_t& scaled) {
    const double product = value * scale;
    if (!(std::abs(product) <= double(INT32_MAX)))
        return false;
    const int64_t n = int64_t(product + (product < 0 ? -0.5 : 0.5));
    if (double(n) / scale != value || (n == 0 && std::signbit(value)))
        return false;
    scaled = int32_t(n);
    return true;
}

/// The fewest bytes that give the number back exactly; -0, NaN and fractions of other steps are doubles.
uint8_t EncodeFloat(double value, uint8_t* bytes) {
    int32_t n = 0;
    if (Scaled(value, 1, n)) {
        if (n >= INT8_MIN && n <= INT8_MAX)
            return bytes[0] = uint8_t(int8_t(n)), xlInt8;
        if (n >= INT16_MIN && n <= INT16_MAX)
            return Write16(bytes, uint16_t(int16_t(n))), xlInt16;
        return Write32(bytes, uint32_t(n)), xlInt32;
    }
    // The quotient is what decoding computes, so a number kept this way comes back to the bit.
    if (Scaled(value, 100, n))
        return Write32(bytes, uint32_t(n)), xlHundredths;
    if (Scaled(value, 10000, n))
        return Write32(bytes, uint32_t(n)), xlTenThousandths;
    std::memcpy(bytes, &value, 8);
    return xlDouble;
}

/// Whether the number is held exactly by a 32-bit code whose items are as large as the one chosen, so that it may
/// join the run before it.
bool EncodeScaled(double value, uint8_t code, uint8_t* bytes) {
    int32_t n = 0;
    if (!Scaled(value, code == xlInt32 ? 1 : code == xlHundredths ? 100 : 10000, n))
        return false;
    Write32(bytes, uint32_t(n));
    return true;
}

bool IsScaled(uint8_t code) {
    return code == xlInt32 || code == xlHundredths || code == xlTenThousandths;
}

} // namespace

TXLSCellMMU::TXLSCellMMU(TXc12DataSST& strings) : FSST(strings) {
    (void)Registered;
}

TXLSMMURowHeader TXLSCellMMU::ReadHeader(const uint8_t* bytes) {
    TXLSMMURowHeader header;
    header.Options = TXLSRowOptions::FromBits(bytes[0]);
    header.Style = Read16(bytes + 1);
    header.OutlineLevel = bytes[3];
    header.Height = Read16(bytes + 4);
    return header;
}

void TXLSCellMMU::WriteHeader(uint8_t* bytes, const TXLSMMURowHeader& header) {
    bytes[0] = uint8_t(header.Options.Bits());
    Write16(bytes + 1, header.Style);
    bytes[3] = header.OutlineLevel;
    Write16(bytes + 4, header.Height);
}

void TXLSCellMMU::Clear() {
    ReleaseAll();
    FBlockManager.SetBlock(nullptr);
    FBlocks.clear();
    FDirty.clear();
    FFormulas.clear();
    FFreeFormulas.clear();
    ++FLayout;
    Reshaped();
}

void TXLSCellMMU::StoreBlank(int col, int row, int style) {
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(xctBlank);
    Put(col, row, cell);
}

void TXLSCellMMU::StoreBoolean(int col, int row, int style, bool value) {
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(xctBoolean);
    cell.FCode = value;
    Put(col, row, cell);
}

void TXLSCellMMU::StoreError(int col, int row, int style, TXc12CellError value) {
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(xctError);
    cell.FCode = int32_t(value);
    Put(col, row, cell);
}

void TXLSCellMMU::StoreFloat(int col, int row, int style, double value) {
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(xctFloat);
    cell.FNumber = value;
    Put(col, row, cell);
}

void TXLSCellMMU::StoreString(int col, int row, int style, QStringView value) {
    StoreString(col, row, style, FSST.AddString(value));
}

void TXLSCellMMU::StoreString(int col, int row, int style, int sharedStringIndex) {
    CheckPosition(col, row);
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FType = uint32_t(xctString);
    // The new use comes first, as the cell may hold this very string.
    cell.FCode = FSST.UsesString(sharedStringIndex) ? sharedStringIndex : -1;
    Put(col, row, cell);
}

void TXLSCellMMU::StoreValue(int col, int row, int style, const TXLSCellValue& value) {
    if (const auto* number = std::get_if<double>(&value))
        StoreFloat(col, row, style, *number);
    else if (const auto* text = std::get_if<QString>(&value))
        StoreString(col, row, style, *text);
    else if (const auto* boolean = std::get_if<bool>(&value))
        StoreBoolean(col, row, style, *boolean);
    else if (const auto* error = std::get_if<TXc12CellError>(&value))
        StoreError(col, row, style, *error);
    else
        StoreBlank(col, row, style);
}

void TXLSCellMMU::StoreFormula(int col, int row, int style, TXLSCellFormula formula, const TXLSCellValue& result) {
    CheckPosition(col, row);
    TXLSCellItem cell;
    cell.FStyle = StoredStyle(style);
    cell.FFormula = NewFormula(std::move(formula));
    SetResult(cell, result);
    Put(col, row, cell);
}

uint32_t TXLSCellMMU::NewFormula(TXLSCellFormula formula) {
    uint32_t index;
    if (FFreeFormulas.empty()) {
        if (FFormulas.size() == MaxFormulas)
            throw EFormatError("The sheet has too many formulas.");
        FFormulas.emplace_back(std::move(formula));
        return uint32_t(FFormulas.size() - 1);
    }
    index = FFreeFormulas.back();
    FFreeFormulas.pop_back();
    FFormulas[index].Formula = std::move(formula);
    return index;
}

void TXLSCellMMU::UpdateValue(int col, int row, const TXLSCellValue& value, int style) {
    const auto cell = FindCell(col, row);
    StoreValue(col, row, cell && cell->Style() != 0 ? cell->Style() : style, value);
}

void TXLSCellMMU::AddFormulaVal(int col, int row, const TXLSCellValue& result) {
    ++FRevision;
    uint8_t xlate = 0;
    uint8_t* data = FindItem(col, row, xlate);
    if (!data || !(xlate & ExtendedBit))
        return;
    TXLSCellItem cell = Decode(col, xlate, data);
    SetResult(cell, result);
    // A formula's item has room for every result: only its code and its result bytes change.
    data[-1] = uint8_t((xlate & ~xlCodeMask) | (xlFloatFormula + (cell.FType - uint32_t(xctFloatFormula))));
    uint8_t* value = data + 2 + (xlate & xlStyleBit ? 2 : 0) + 4;
    if (cell.CellType() == xctFloatFormula)
        std::memcpy(value, &cell.FNumber, 8);
    else
        value[0] = uint8_t(cell.FCode);
}

void TXLSCellMMU::SetStyle(int col, int row, int style) {
    ++FRevision;
    uint8_t xlate = 0;
    uint8_t* data = FindItem(col, row, xlate);
    if (!data) {
        if (style != 0)
            StoreBlank(col, row, style);
        return;
    }
    TXLSCellItem cell = Decode(col, xlate, data);
    const uint16_t stored = StoredStyle(style);
    if (stored == cell.FStyle)
        return;
    // An item with a style keeps it in place, unless a cell other than a blank loses it.
    if (xlate & xlStyleBit && (stored != 0 || cell.CellType() == xctBlank)) {
        Write16(data + (xlate & ExtendedBit ? 2 : 0), stored);
        return;
    }
    cell.FStyle = stored;
    Write(col, row, cell);
}

TXLSCellValue TXLSCellMMU::GetValue(const TXLSCellItem& cell) const {
    switch (cell.ValueType()) {
    case xctFloat:
        return cell.Float();
    case xctString:
        return cell.IsFormula() ? FFormulas[cell.FFormula].StrResult : GetString(cell).toString();
    case xctBoolean:
        return cell.Boolean();
    case xctError:
        return cell.Error();
    default:
        return {};
    }
}

TXLSCellValue TXLSCellMMU::GetValue(int col, int row) const {
    const auto cell = FindCell(col, row);
    return cell ? GetValue(*cell) : TXLSCellValue();
}

void TXLSCellMMU::SetRow(int row, const TXLSMMURowHeader& header) {
    CheckPosition(0, row);
    Reshaped();
    WriteHeader(Select(row).NewVector(row % BlockRows), header);
}

int TXLSCellMMU::NextRow(int row) const {
    for (row = std::max(row, 0); size_t(row / BlockRows) < FBlocks.size(); row += BlockRows - row % BlockRows) {
        if (const TXLSMMUBlock* block = FBlocks[row / BlockRows].get())
            if (const int slot = TXLSMMUBlockManager::GetNextVector(*block, row % BlockRows); slot >= 0)
                return row - row % BlockRows + slot;
    }
    return -1;
}

int TXLSCellMMU::PreviousRow(int row) const {
    for (row = std::min<int64_t>(row, int64_t(FBlocks.size()) * BlockRows - 1); row >= 0; row -= row % BlockRows + 1) {
        if (const TXLSMMUBlock* block = FBlocks[row / BlockRows].get())
            for (int slot = row % BlockRows; slot >= 0; --slot)
                if (block->VectorsOffs[slot] >= 0)
                    return row - row % BlockRows + slot;
    }
    return -1;
}

TXLSCellArea TXLSCellMMU::Dimension() const {
    if (!FDimension) {
        int minRow = INT_MAX, maxRow = INT_MIN + 2, minCol = INT_MAX, maxCol = INT_MIN + 2;
        for (size_t index = 0; index < FBlocks.size(); ++index) {
            if (!FBlocks[index])
                continue;
            int minVect = INT_MAX, maxVect = INT_MIN + 2;
            TXLSMMUBlockManager::CalcDimensions(*FBlocks[index], minVect, maxVect, minCol, maxCol);
            if (minVect <= maxVect) {
                minRow = std::min(minRow, int(index) * BlockRows + minVect);
                maxRow = std::max(maxRow, int(index) * BlockRows + maxVect);
            }
        }
        FDimension = minCol > maxCol ? TXLSCellArea() : TXLSCellArea{minCol, minRow, maxCol, maxRow};
    }
    return *FDimension;
}

TXLSCellArea TXLSCellMMU::CalcDimensionsEx() const {
    TXLSCellArea area;
    ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        if (cell.CellType() != xctBlank && !area.Contains(cell.Col(), row))
            area = UnionCellAreas(area, TXLSCellArea::OfCell(cell.Col(), row));
    });
    return area;
}

bool TXLSCellMMU::CheckIntegrity(QStringList* list) const {
    QStringList faults;
    for (size_t index = 0; index < FBlocks.size(); ++index)
        if (FBlocks[index] &&
            !TXLSMMUBlockManager::WalkVectors(*FBlocks[index], list ? list : &faults, int(index) * BlockRows))
            return false;
    return true;
}

int64_t TXLSCellMMU::MemoryUsed() const {
    int64_t bytes = int64_t(FBlocks.capacity()) * sizeof(FBlocks[0]);
    for (const auto& block : FBlocks)
        if (block)
            bytes += sizeof(TXLSMMUBlock) + block->Allocated();
    return bytes;
}

TXLSMMUBlockManager& TXLSCellMMU::SelectBlock(size_t index) {
    TXLSMMUBlock* block = index < FBlocks.size() ? FBlocks[index].get() : nullptr;
    if (!block || !block->Dirty) {
        // The room that the blocks left behind have to spare goes first, so that this one may take it.
        if (!FBulk && !FDirty.empty())
            TrimBlocks();
        if (index >= FBlocks.size())
            FBlocks.resize(index + 1);
        if (!block) {
            FBlocks[index] = std::make_unique<TXLSMMUBlock>();
            block = FBlocks[index].get();
            // Rows filled one after another are alike, so the next block of them needs about as much room.
            if (index > 0 && FBlocks[index - 1])
                block->Hint = FBlocks[index - 1]->MemSize;
        }
        block->Dirty = true;
        FDirty.push_back(int(index));
    }
    FBlockManager.SetBlock(block);
    return FBlockManager;
}

void TXLSCellMMU::TrimBlocks() {
    ++FLayout;
    for (const int index : FDirty) {
        auto& block = FBlocks[index];
        if (!block)
            continue;
        block->Dirty = false;
        FBlockManager.SetBlock(block.get());
        FBlockManager.Compact(true);
        if (block->IsEmpty())
            block.reset();
    }
    FDirty.clear();
    while (!FBlocks.empty() && !FBlocks.back())
        FBlocks.pop_back();
    if (FBlocks.capacity() > 2 * FBlocks.size() + 64)
        FBlocks.shrink_to_fit();
    FBlockManager.SetBlock(nullptr);
}

// Storing is most of the work of reading a file, so its path is one function.
[[gnu::flatten]] void TXLSCellMMU::Put(int col, int row, const TXLSCellItem& cell) {
    CheckPosition(col, row);
    // Cells stored left to right replace nothing.
    const uint8_t* vector = Vector(row);
    const auto old = vector && col < TXLSMMUVectorManager::ItemCount(vector) ? FindCell(col, row) : std::nullopt;
    Write(col, row, cell);
    FStringCells += cell.CellType() == xctString;
    if (old)
        Release(*old);
}

void TXLSCellMMU::Write(int col, int row, const TXLSCellItem& cell) {
    ++FRevision;
    if (FDimension && FDimension->Assigned()) {
        TXLSCellArea& area = *FDimension;
        area = {std::min(area.Col1, col), std::min(area.Row1, row), std::max(area.Col2, col), std::max(area.Row2, row)};
    } else {
        FDimension.reset();
    }
    TXLSMMUBlockManager& manager = Select(row);
    const int slot = row % BlockRows;
    const bool styled = cell.FStyle != 0 || cell.CellType() == xctBlank;
    if (cell.IsFormula()) {
        const uint8_t code = uint8_t(xlFloatFormula + (cell.FType - uint32_t(xctFloatFormula)));
        const int size = (styled ? 2 : 0) + FormulaPayload;
        uint8_t* data = manager.AllocMemEx(slot, col, uint8_t(code | (styled ? xlStyleBit : 0)), size) + 2;
        if (styled) {
            Write16(data, cell.FStyle);
            data += 2;
        }
        Write32(data, cell.FFormula);
        std::memset(data + 4, 0, 8);
        if (cell.CellType() == xctFloatFormula)
            std::memcpy(data + 4, &cell.FNumber, 8);
        else
            data[4] = uint8_t(cell.FCode);
        return;
    }
    uint8_t value[8];
    uint8_t code;
    switch (cell.CellType()) {
    case xctBlank:
        code = xlBlank;
        break;
    case xctFloat:
        code = EncodeFloat(cell.FNumber, value);
        if (IsScaled(code)) {
            // Of the codes of one size, the one of the run that the cell ends saves the header of a new run.
            // A row may end in a gap, whose run is its one byte.
            const uint8_t* vector = manager.Block()->Vector(slot);
            // A row without cells, kept for its header, has no last run.
            const uint8_t* run = vector && col > 0 && TXLSMMUVectorManager::ItemCount(vector) == col
                                     ? vector + TXLSMMUVectorManager::LastRunOffset(vector)
                                     : nullptr;
            if (run && !(run[0] & MMU::GapBit)) {
                const uint8_t last = run[1];
                if ((last & ~xlCodeMask) == (styled ? xlStyleBit : 0) && IsScaled(last & xlCodeMask) &&
                    (last & xlCodeMask) != code && EncodeScaled(cell.FNumber, last & xlCodeMask, value))
                    code = last & xlCodeMask;
            }
        }
        break;
    case xctString:
        code = unsigned(cell.FCode) <= UINT16_MAX ? xlString16 : xlString32;
        if (code == xlString16)
            Write16(value, uint16_t(cell.FCode));
        else
            Write32(value, uint32_t(cell.FCode));
        break;
    default:
        code = cell.CellType() == xctBoolean ? xlBoolean : xlError;
        value[0] = uint8_t(cell.FCode);
        break;
    }
    uint8_t* data = manager.AllocMem(slot, col, uint8_t(code | (styled ? xlStyleBit : 0)));
    if (styled) {
        Write16(data, cell.FStyle);
        data += 2;
    }
    switch (ValueSizes[code]) {
    case 1:
        data[0] = value[0];
        break;
    case 2:
        std::memcpy(data, value, 2);
        break;
    case 4:
        std::memcpy(data, value, 4);
        break;
    case 8:
        std::memcpy(data, value, 8);
        break;
    }
}

void TXLSCellMMU::SetResult(TXLSCellItem& cell, const TXLSCellValue& result) {
    TFormulaEntry& entry = FFormulas[cell.FFormula];
    entry.StrResult = QString();
    cell.FNumber = 0;
    if (const auto* text = std::get_if<QString>(&result)) {
        cell.FType = uint32_t(xctStringFormula);
        entry.StrResult = *text;
    } else if (const auto* boolean = std::get_if<bool>(&result)) {
        cell.FType = uint32_t(xctBooleanFormula);
        cell.FCode = *boolean;
    } else if (const auto* error = std::get_if<TXc12CellError>(&result)) {
        cell.FType = uint32_t(xctErrorFormula);
        cell.FCode = int32_t(*error);
    } else {
        const auto* number = std::get_if<double>(&result);
        cell.FType = uint32_t(xctFloatFormula);
        cell.FNumber = number ? *number : 0;
    }
}

void TXLSCellMMU::Release(const TXLSCellItem& cell) {
    if (cell.IsFormula()) {
        FFormulas[cell.FFormula] = {};
        FFreeFormulas.push_back(cell.FFormula);
    } else if (cell.CellType() == xctString) {
        FSST.ReleaseString(cell.FCode);
        --FStringCells;
    }
}

void TXLSCellMMU::ReleaseRow(int row, int col1, int col2) {
    for (const TXLSCellItem& cell : RowCells(row, col1, col2))
        Release(cell);
}

void TXLSCellMMU::ReleaseAll() {
    if (std::exchange(FStringCells, 0) == 0)
        return;
    // Only the runs of strings are read.
    for (int row = NextRow(0); row >= 0; row = NextRow(row + 1)) {
        const uint8_t* vector = Vector(row);
        const int count = TXLSMMUVectorManager::ItemCount(vector);
        const uint8_t* run = vector + TXLSMMUVectorManager::RunsOffset();
        for (int slot = 0; slot < count; run += TXLSMMUVectorManager::RunSize(run)) {
            if (run[0] & GapBit) {
                slot += run[0] & ~GapBit;
                continue;
            }
            const uint8_t code = run[1] & xlCodeMask;
            const int items = run[1] & ExtendedBit ? 1 : run[0];
            if (!(run[1] & ExtendedBit) && (code == xlString16 || code == xlString32)) {
                const int size = TXLSMMUVectorManager::ItemSize(run[1]);
                for (const uint8_t* item = run + 2 + (run[1] & xlStyleBit ? 2 : 0); item < run + 2 + items * size;
                     item += size)
                    FSST.ReleaseString(code == xlString16 ? Read16(item) : int32_t(Read32(item)));
            }
            slot += items;
        }
    }
}

void TXLSCellMMU::Reshaped() {
    ++FRevision;
    FDimension.reset();
}
