#include "spreadsheet/model/cells/CellStore.h"

#include "base/Errors.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace MMU;
using namespace MMUCode;

namespace {

// A formula cell's item holds, after its style: the result (8 bytes: a double, the index of a text result, or a
// Boolean or error byte), then the formula:
// - flags: the formula type in bits 0-4, bit 5 a dynamic array, bit 6 a target area follows, bit 7 a data table's
//   inputs follow;
// - a 16-bit count N and a kind: 255 N bytes of tokens, 1 N characters of text below 256 one byte each, 0 N
//   UTF-16 units of text, 254 the 32-bit index of a formula too long for an item among the store's long ones; N is
//   0 where there is neither;
// - for the child types, the owner cell (16-bit column, 32-bit row);
// - with bit 6, the target area (first column, first row, last column, last row, each 32 bits);
// - with bit 7, the table options byte and the two input cells (16-bit column, 32-bit row).
constexpr int ResultSize = 8;
constexpr uint8_t SpillsFlag = 0x20;
constexpr uint8_t TargetFlag = 0x40;
constexpr uint8_t TableFlag = 0x80;
constexpr uint8_t TokensKind = 255;
constexpr uint8_t NarrowTextKind = 1;
constexpr uint8_t WideTextKind = 0;
constexpr uint8_t LongKind = 254;
/// What an item may hold besides its formula: the size field of an extended item counts 16 bits.
constexpr int FormulaRoom = UINT16_MAX - 2 - ResultSize - 16;

class TFormulaWriter {
public:
    void U8(uint8_t value) { FBytes.push_back(value); }
    void U16(uint16_t value) { Write16(Grow(2), value); }
    void U32(uint32_t value) { Write32(Grow(4), value); }
    void Cell(TXLSCellRef cell) {
        U16(uint16_t(int16_t(std::clamp(cell.Col, -1, int(INT16_MAX)))));
        U32(uint32_t(cell.Row));
    }
    void Bytes(const void* data, size_t size) { std::memcpy(Grow(size), data, size); }
    std::vector<uint8_t> Take() { return std::move(FBytes); }

private:
    uint8_t* Grow(size_t size) {
        FBytes.resize(FBytes.size() + size);
        return FBytes.data() + FBytes.size() - size;
    }

    std::vector<uint8_t> FBytes;
};

/// The bytes of a formula as its item holds them; those of a long one are kept apart at `longIndex`.
std::vector<uint8_t> EncodeFormulaPart(const TXLSCellFormula& formula, std::optional<uint32_t> longIndex) {
    TFormulaWriter out;
    const bool hasTarget = formula.TargetRef != TXLSCellArea();
    const bool isTable = formula.FormulaType == xcftDataTable;
    out.U8(uint8_t(uint8_t(formula.FormulaType) | (formula.Spills ? SpillsFlag : 0) | (hasTarget ? TargetFlag : 0) |
                   (isTable ? TableFlag : 0)));
    if (longIndex) {
        out.U16(4);
        out.U8(LongKind);
        out.U32(*longIndex);
    } else if (formula.IsCompiled()) {
        out.U16(uint16_t(formula.Ptgs.size()));
        out.U8(TokensKind);
        out.Bytes(formula.Ptgs.constData(), size_t(formula.Ptgs.size()));
    } else {
        const QString& text = formula.Formula;
        const bool narrow = std::ranges::all_of(text, [](QChar c) { return c.unicode() < 256; });
        out.U16(uint16_t(text.size()));
        out.U8(narrow ? NarrowTextKind : WideTextKind);
        for (const QChar c : text) {
            if (narrow)
                out.U8(uint8_t(c.unicode()));
            else
                out.U16(c.unicode());
        }
    }
    if (formula.IsChild())
        out.Cell(formula.Parent);
    if (hasTarget) {
        for (const int bound :
             {formula.TargetRef.Col1, formula.TargetRef.Row1, formula.TargetRef.Col2, formula.TargetRef.Row2})
            out.U32(uint32_t(bound));
    }
    if (isTable) {
        out.U8(formula.TableOptions);
        out.Cell(formula.R1);
        out.Cell(formula.R2);
    }
    return out.Take();
}

/// Whether the formula fits an item, whose size counts 16 bits.
bool FitsItem(const TXLSCellFormula& formula) {
    return formula.IsCompiled() ? formula.Ptgs.size() <= FormulaRoom : 2 * formula.Formula.size() <= FormulaRoom;
}

TXLSCellRef ReadCellRef(const uint8_t*& bytes) {
    const TXLSCellRef cell{int16_t(Read16(bytes)), int32_t(Read32(bytes + 2))};
    bytes += 6;
    return cell;
}

/// Where the formula part holds the index of a long formula, that index.
std::optional<uint32_t> LongIndexOf(const uint8_t* part) {
    return part[3] == LongKind ? std::optional(Read32(part + 4)) : std::nullopt;
}

template <class TLongFormulas> TXLSCellFormula DecodeFormulaPart(const uint8_t* bytes, const TLongFormulas& longs) {
    TXLSCellFormula formula;
    const uint8_t flags = *bytes++;
    formula.FormulaType = TXLSCellFormulaType(flags & xlCodeMask);
    formula.Spills = flags & SpillsFlag;
    const int count = Read16(bytes);
    const uint8_t kind = bytes[2];
    bytes += 3;
    if (kind == LongKind) {
        const auto& kept = longs[Read32(bytes)];
        formula.Ptgs = kept.Ptgs;
        formula.Formula = kept.Formula;
        bytes += count;
    } else if (kind == TokensKind) {
        formula.Ptgs = QByteArray(reinterpret_cast<const char*>(bytes), count);
        bytes += count;
    } else if (kind == NarrowTextKind) {
        formula.Formula = QString::fromLatin1(reinterpret_cast<const char*>(bytes), count);
        bytes += count;
    } else {
        formula.Formula.resize(count);
        for (int index = 0; index < count; ++index, bytes += 2)
            formula.Formula[index] = QChar(Read16(bytes));
    }
    if (formula.IsChild())
        formula.Parent = ReadCellRef(bytes);
    if (flags & TargetFlag) {
        int bounds[4];
        for (int& bound : bounds) {
            bound = int32_t(Read32(bytes));
            bytes += 4;
        }
        formula.TargetRef = {bounds[0], bounds[1], bounds[2], bounds[3]};
    }
    if (flags & TableFlag) {
        formula.TableOptions = *bytes++;
        formula.R1 = ReadCellRef(bytes);
        formula.R2 = ReadCellRef(bytes);
    }
    return formula;
}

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
    FFormulaCells = 0;
    FTextResults.clear();
    FFreeTextResults.clear();
    FLongFormulas.clear();
    FFreeLongFormulas.clear();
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
    cell.FRow = uint32_t(row);
    const std::vector<uint8_t> bytes = EncodeFormulaPart(formula, NewLongFormula(formula));
    SetResult(cell, result);
    Put(col, row, cell, bytes);
}

std::optional<uint32_t> TXLSCellMMU::NewLongFormula(const TXLSCellFormula& formula) {
    if (FitsItem(formula))
        return std::nullopt;
    TLongFormula kept{formula.IsCompiled() ? formula.Ptgs : QByteArray(),
                      formula.IsCompiled() ? QString() : formula.Formula};
    if (FFreeLongFormulas.empty()) {
        FLongFormulas.push_back(std::move(kept));
        return uint32_t(FLongFormulas.size() - 1);
    }
    const uint32_t index = FFreeLongFormulas.back();
    FFreeLongFormulas.pop_back();
    FLongFormulas[index] = std::move(kept);
    return index;
}

std::optional<uint32_t> TXLSCellMMU::LongFormulaAt(int col, int row) const {
    uint8_t xlate = 0;
    const uint8_t* data = FindItem(col, row, xlate);
    return data && xlate & ExtendedBit ? LongIndexOf(data + 2 + (xlate & xlStyleBit ? 2 : 0) + ResultSize)
                                       : std::nullopt;
}

void TXLSCellMMU::ReleaseLongFormula(std::optional<uint32_t> index) {
    if (!index)
        return;
    FLongFormulas[*index] = {};
    FFreeLongFormulas.push_back(*index);
}

std::optional<TXLSCellFormula> TXLSCellMMU::GetFormula(const TXLSCellItem& cell) const {
    if (!cell.IsFormula())
        return std::nullopt;
    uint8_t xlate = 0;
    const uint8_t* data = FindItem(cell.Col(), int(cell.FRow), xlate);
    if (!data || !(xlate & ExtendedBit))
        return std::nullopt;
    return DecodeFormulaPart(data + 2 + (xlate & xlStyleBit ? 2 : 0) + ResultSize, FLongFormulas);
}

void TXLSCellMMU::SetFormula(int col, int row, const TXLSCellFormula& formula) {
    uint8_t xlate = 0;
    const uint8_t* data = FindItem(col, row, xlate);
    if (!data || !(xlate & ExtendedBit))
        return;
    // The cell is written again with the same result, which it keeps.
    const TXLSCellItem cell = Decode(col, row, xlate, data);
    const std::optional<uint32_t> old = LongFormulaAt(col, row);
    const std::vector<uint8_t> bytes = EncodeFormulaPart(formula, NewLongFormula(formula));
    Write(col, row, cell, bytes);
    ReleaseLongFormula(old);
}

uint32_t TXLSCellMMU::NewTextResult(const QString& text) {
    if (FFreeTextResults.empty()) {
        if (FTextResults.size() > size_t(INT32_MAX))
            throw EFormatError("The sheet has too many formulas.");
        FTextResults.push_back(text);
        return uint32_t(FTextResults.size() - 1);
    }
    const uint32_t index = FFreeTextResults.back();
    FFreeTextResults.pop_back();
    FTextResults[index] = text;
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
    TXLSCellItem cell = Decode(col, row, xlate, data);
    const TXLSCellItem old = cell;
    SetResult(cell, result);
    // A formula's item has room for every result: only its code and its result bytes change.
    data[-1] = uint8_t((xlate & ~xlCodeMask) | (xlFloatFormula + (cell.FType - uint32_t(xctFloatFormula))));
    uint8_t* value = data + 2 + (xlate & xlStyleBit ? 2 : 0);
    std::memset(value, 0, ResultSize);
    if (cell.CellType() == xctFloatFormula)
        std::memcpy(value, &cell.FNumber, 8);
    else if (cell.CellType() == xctStringFormula)
        Write32(value, uint32_t(cell.FCode));
    else
        value[0] = uint8_t(cell.FCode);
    if (old.CellType() == xctStringFormula) {
        FTextResults[size_t(old.FCode)] = QString();
        FFreeTextResults.push_back(uint32_t(old.FCode));
    }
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
    TXLSCellItem cell = Decode(col, row, xlate, data);
    const uint16_t stored = StoredStyle(style);
    if (stored == cell.FStyle)
        return;
    // An item with a style keeps it in place, unless a cell other than a blank loses it.
    if (xlate & xlStyleBit && (stored != 0 || cell.CellType() == xctBlank)) {
        Write16(data + (xlate & ExtendedBit ? 2 : 0), stored);
        return;
    }
    cell.FStyle = stored;
    if (!cell.IsFormula())
        return Write(col, row, cell);
    // The formula's bytes are taken along before the item moves.
    const uint8_t* part = data + 2 + (xlate & xlStyleBit ? 2 : 0) + ResultSize;
    const std::vector<uint8_t> bytes(part, static_cast<const uint8_t*>(data) + 2 + Read16(data));
    Write(col, row, cell, bytes);
}

TXLSCellValue TXLSCellMMU::GetValue(const TXLSCellItem& cell) const {
    switch (cell.ValueType()) {
    case xctFloat:
        return cell.Float();
    case xctString:
        return GetString(cell).toString();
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
[[gnu::flatten]] void TXLSCellMMU::Put(int col, int row, const TXLSCellItem& cell, std::span<const uint8_t> formula) {
    CheckPosition(col, row);
    // Cells stored left to right replace nothing.
    const uint8_t* vector = Vector(row);
    const auto old = vector && col < TXLSMMUVectorManager::ItemCount(vector) ? FindCell(col, row) : std::nullopt;
    const std::optional<uint32_t> oldLong = old && old->IsFormula() ? LongFormulaAt(col, row) : std::nullopt;
    Write(col, row, cell, formula);
    FStringCells += cell.CellType() == xctString;
    FFormulaCells += cell.IsFormula();
    if (old)
        ReleaseCell(*old, oldLong);
}

void TXLSCellMMU::Write(int col, int row, const TXLSCellItem& cell, std::span<const uint8_t> formula) {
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
        const int size = (styled ? 2 : 0) + ResultSize + int(formula.size());
        uint8_t* data = manager.AllocMemEx(slot, col, uint8_t(code | (styled ? xlStyleBit : 0)), size) + 2;
        if (styled) {
            Write16(data, cell.FStyle);
            data += 2;
        }
        std::memset(data, 0, ResultSize);
        if (cell.CellType() == xctFloatFormula)
            std::memcpy(data, &cell.FNumber, 8);
        else if (cell.CellType() == xctStringFormula)
            Write32(data, uint32_t(cell.FCode));
        else
            data[0] = uint8_t(cell.FCode);
        if (!formula.empty())
            std::memcpy(data + ResultSize, formula.data(), formula.size());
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
    cell.FNumber = 0;
    if (const auto* text = std::get_if<QString>(&result)) {
        cell.FType = uint32_t(xctStringFormula);
        cell.FCode = int32_t(NewTextResult(*text));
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
    ReleaseCell(cell, cell.IsFormula() ? LongFormulaAt(cell.Col(), int(cell.FRow)) : std::nullopt);
}

void TXLSCellMMU::ReleaseCell(const TXLSCellItem& cell, std::optional<uint32_t> longFormula) {
    ReleaseLongFormula(longFormula);
    if (cell.IsFormula()) {
        --FFormulaCells;
        if (cell.CellType() == xctStringFormula) {
            FTextResults[size_t(cell.FCode)] = QString();
            FFreeTextResults.push_back(uint32_t(cell.FCode));
        }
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
