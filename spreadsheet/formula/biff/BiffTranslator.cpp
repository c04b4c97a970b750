#include "spreadsheet/formula/biff/BiffTranslator.h"

#include "spreadsheet/formula/biff/BiffPtgs.h"
#include "spreadsheet/formula/biff/ShownFunctions.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/model/Manager.h"

using TBookKind = TExternalNames::TBookKind;

namespace {

template <class T> const T* ItemAt(const std::vector<T>& items, int index) {
    return index >= 0 && size_t(index) < items.size() ? &items[index] : nullptr;
}

/// Rewrites one formula. Jumps and precomputed areas are left out, since they only speed up the calculation.
class TBiffTranslator {
public:
    TBiffTranslator(TBytes tokens, TBytes extra, const TBiffFormulaContext& context, const TBiffFormulaOwner& owner)
        : FIn(tokens), FExtra(extra), FContext(context), FOwner(owner) {}

    QByteArray Translate();

private:
    /// An operand that is still waiting for its operator. A name may turn out to be the function of an add-in call.
    struct TOperand {
        int Start = 0;
        QString Name;
    };

    void ReadToken();
    bool SkipMemoryToken(TBiffPtg id);
    void ReadOperator(TXLSPtgId id);
    void ReadAttribute();
    void ReadExtended();
    void ReadFunction(int id, int count);
    void ReadOperand(TBiffPtg id);
    void ReadArray();
    void ReadArrayElement();
    void ReadName();
    int ReadEntry();
    void ReadExternalName();
    const TExternalNames::TSupBook* SupBook(int entry) const;
    void ReadSheets(TPtgRef& ref);
    void ReadCells(TPtgRef ref, bool asOffsets);
    TPtgCell MakeCell(uint16_t row, uint16_t col, bool asOffsets) const;
    QString ReadText(TByteReader& in, int length) const;
    void WriteError(uint8_t code);
    void WriteBlanks() { FOut.Space(std::exchange(FBlanks, 0)); }
    void Combine(int count);

    TByteReader FIn;
    TByteReader FExtra;
    const TBiffFormulaContext& FContext;
    TBiffFormulaOwner FOwner;
    TPtgWriter FOut;
    std::vector<TOperand> FOperands;
    int FBlanks = 0;
};

QByteArray TBiffTranslator::Translate() {
    while (!FIn.AtEnd()) {
        ReadToken();
        if (FOut.Size() > MaxPtgsSize)
            throw EFormatError("The formula is too long.");
    }
    if (FOperands.size() > 1)
        throw EFormatError("Illegal ptgs");
    return FOut.Take();
}

void TBiffTranslator::ReadToken() {
    constexpr int ArgumentCountMask = 0x7F;
    const uint8_t byte = FIn.U8();
    const TBiffPtg id = PtgToRefClass(byte);
    if (byte >= uint8_t(xptgAdd) && byte <= uint8_t(xptgParen)) {
        ReadOperator(TXLSPtgId(byte));
    } else if (id == TBiffPtg::Attr) {
        ReadAttribute();
    } else if (id == TBiffPtg::Extended) {
        ReadExtended();
    } else if (id == TBiffPtg::Func) {
        ReadFunction(FIn.U16(), -1);
    } else if (id == TBiffPtg::FuncVar) {
        const int count = FIn.U8() & ArgumentCountMask;
        ReadFunction(FIn.U16(), count);
    } else if (!SkipMemoryToken(id)) {
        FOperands.push_back({FOut.Size()});
        ReadOperand(id);
    }
}

// The expression that such a token announces follows it in full.
bool TBiffTranslator::SkipMemoryToken(TBiffPtg id) {
    if (id == TBiffPtg::MemArea && !FExtra.AtEnd())
        FExtra.Skip(FExtra.U16() * (FContext.IsBiff8 ? 8 : 6));
    if (id == TBiffPtg::MemArea || id == TBiffPtg::MemErr || id == TBiffPtg::MemNoMem)
        FIn.Skip(6);
    else if (id == TBiffPtg::MemFunc || id == TBiffPtg::MemAreaN || id == TBiffPtg::MemNoMemN)
        FIn.Skip(2);
    else
        return false;
    return true;
}

void TBiffTranslator::ReadOperator(TXLSPtgId id) {
    Combine(id <= xptgRange ? 2 : 1);
    if (id == xptgIsect)
        return FOut.Intersection(1 + std::exchange(FBlanks, 0));
    WriteBlanks();
    FOut.Simple(id);
}

void TBiffTranslator::ReadAttribute() {
    constexpr int LastKindBeforeToken = 3;
    const uint8_t options = FIn.U8();
    const uint16_t data = FIn.U16();
    if (options & Biff::AttrChoose)
        FIn.Skip((data + 1) * sizeof(uint16_t));
    else if (options & Biff::AttrSum)
        ReadFunction(FuncId::Sum, 1);
    else if ((options & Biff::AttrSpace) && (data & 0xFF) <= LastKindBeforeToken)
        FBlanks += data >> 8;
}

// The labels of natural-language formulas, and the names of a pivot table's. One that is followed by the range which
// it means gives way to that range; any other reads as an unknown name.
void TBiffTranslator::ReadExtended() {
    enum TKind : uint8_t {
        Radical = 0x0A,
        RadicalStack = 0x0B,
        ColStack = 0x0D,
        ColStackValue = 0x0F,
        RadicalLost = 0x10
    };
    constexpr uint32_t LabelCountMask = 0x3FFFFFFF;
    const uint8_t kind = FIn.U8();
    FIn.Skip(4);
    if (kind == RadicalStack || kind == ColStack || kind == ColStackValue)
        FExtra.Skip(uint64_t(FExtra.U32() & LabelCountMask) * 4);
    if (kind == Radical || kind == RadicalStack || kind == RadicalLost)
        return;
    FOperands.push_back({FOut.Size()});
    FOut.Error(errName);
}

void TBiffTranslator::ReadFunction(int id, int count) {
    QString name;
    const TXc12FuncData* function = id < FuncId::FirstWithoutBiffNumber ? TXLSExcelFuncNames::Find(id) : nullptr;
    const TShownFunction* shown = FindShownFunction(id);
    if (function) {
        count = count < 0 ? function->Min : count;
    } else if (shown) {
        name = QString::fromLatin1(shown->Name.data(), qsizetype(shown->Name.size()));
        count = count < 0 ? shown->Count : count;
    } else if (id == Biff::AddInFunction && count > 0 && size_t(count) <= FOperands.size()) {
        // The first operand is the function's name.
        const auto first = FOperands.end() - count--;
        const int start = first->Start;
        name = first->Name;
        FOut.Remove(start, count > 0 ? first[1].Start : FOut.Size());
        if (const auto next = FOperands.erase(first); count > 0)
            next->Start = start;
    }
    if (count < 0 || (!function && name.isEmpty()))
        throw EFormatError(QStringLiteral("Unknown function id \"%1\"").arg(id));
    Combine(count);
    WriteBlanks();
    if (function)
        FOut.Function(id, count);
    else
        FOut.Function(name, count);
}

void TBiffTranslator::ReadOperand(TBiffPtg id) {
    using enum TBiffPtg;
    if (id == Array)
        return ReadArray();
    WriteBlanks();
    TPtgRef ref{.IsArea = id == Area || id == AreaErr || id == AreaN || id == Area3d || id == AreaErr3d,
                .IsLost = id == RefErr || id == AreaErr || id == RefErr3d || id == AreaErr3d};
    switch (id) {
    case MissArg:
        return FOut.Simple(xptgMissArg);
    case Str:
        return FOut.String(ReadText(FIn, FIn.U8()));
    case Err:
        return WriteError(FIn.U8());
    case Bool:
        return FOut.Boolean(FIn.U8() != 0);
    case Int:
        return FOut.Number(FIn.U16());
    case Num:
        return FOut.Number(FIn.F64());
    case Name:
        return ReadName();
    case NameX:
        return ReadExternalName();
    case Ref:
    case Area:
    case RefErr:
    case AreaErr:
        return ReadCells(ref, FOwner.Kind == TBiffFormulaOwner::TKind::Name);
    case RefN:
    case AreaN:
        return ReadCells(ref, true);
    case Ref3d:
    case Area3d:
    case RefErr3d:
    case AreaErr3d:
        ReadSheets(ref);
        return ReadCells(ref, FOwner.Kind != TBiffFormulaOwner::TKind::Cell);
    default:
        throw EFormatError(QString::asprintf("Unknown ptg[%.2X]", unsigned(id)));
    }
}

void TBiffTranslator::ReadArray() {
    FIn.Skip(7);
    // BIFF8 stores both sizes less one; BIFF5 stores them as they are, with 0 for 256 columns.
    const int columns = uint8_t(FExtra.U8() - !FContext.IsBiff8) + 1;
    const int rows = FExtra.U16() + FContext.IsBiff8;
    for (int i = 0; i < columns * rows; ++i)
        ReadArrayElement();
    WriteBlanks();
    FOut.Array(columns, rows);
}

// [MS-XLS] 2.5.224 SerAr
void TBiffTranslator::ReadArrayElement() {
    enum class TKind : uint8_t { Empty = 0x00, Number = 0x01, Text = 0x02, Boolean = 0x04, Error = 0x10 };
    const auto kind = FExtra.Enum8<TKind>();
    if (kind == TKind::Text)
        return FOut.String(ReadText(FExtra, FContext.IsBiff8 ? FExtra.U16() : FExtra.U8()));
    TByteReader value = FExtra.Sub(8);
    if (kind == TKind::Number)
        FOut.Number(value.F64());
    else if (kind == TKind::Boolean)
        FOut.Boolean(value.U8() != 0);
    else if (kind == TKind::Error)
        WriteError(value.U8());
    else
        FOut.Simple(xptgMissArg);
}

void TBiffTranslator::ReadName() {
    const TXc12DefinedNames& names = FContext.Manager.Workbook.DefinedNames;
    const int index = FIn.U16() - 1;
    FIn.Skip(FContext.IsBiff8 ? 2 : 12);
    if (!names.Has(index))
        return FOut.Error(errName);
    FOperands.back().Name = names[index].Name;
    FOut.Name(index);
}

// BIFF5 counts its entries from 1, and negates those of the workbook itself.
int TBiffTranslator::ReadEntry() {
    if (FContext.IsBiff8)
        return FIn.U16();
    const int number = FIn.I16();
    return number > 0 ? FContext.FirstExternSheet + number - 1 : -1;
}

void TBiffTranslator::ReadExternalName() {
    const int entry = ReadEntry();
    FIn.Skip(FContext.IsBiff8 ? 0 : 8);
    const TExternalNames::TSupBook* book = SupBook(entry);
    if (entry < 0 || (book && book->Kind == TBookKind::Self))
        return ReadName();
    const TXc12ExternalLink* link = book ? ItemAt(FContext.Manager.XLinks, book->Link) : nullptr;
    const int index = FIn.U16() - 1;
    FIn.Skip(FContext.IsBiff8 ? 2 : 12);
    const TXc12XDefinedName* name = link ? ItemAt(link->ExternalBook.DefinedNames, index) : nullptr;
    if (!name)
        return FOut.Error(errName);
    FOperands.back().Name = name->Name;
    FOut.NameText(name->Name, book->Kind == TBookKind::External ? book->Link : OwnBook);
}

const TExternalNames::TSupBook* TBiffTranslator::SupBook(int entry) const {
    const TExternalNames& tables = FContext.Manager.ExtNames97;
    const TExternalNames::TExternSheet* sheet = ItemAt(tables.ExternSheets, entry);
    return sheet ? ItemAt(tables.SupBooks, sheet->SupBook) : nullptr;
}

void TBiffTranslator::ReadSheets(TPtgRef& ref) {
    ref.Sheet1 = ref.Sheet2 = DeletedSheet;
    const int entry = ReadEntry();
    if (!FContext.IsBiff8) {
        FIn.Skip(8);
        for (int* position : {&ref.Sheet1, &ref.Sheet2}) {
            const int* sheet = ItemAt(FContext.Sheets, FIn.U16());
            *position = sheet && entry < 0 ? *sheet : DeletedSheet;
        }
    }
    const TExternalNames::TSupBook* book = SupBook(entry);
    if (book && (book->Kind == TBookKind::Self || book->Link >= 0)) {
        ref.Link = book->Kind == TBookKind::Self ? OwnBook : book->Link;
        std::tie(ref.Sheet1, ref.Sheet2) = FContext.Manager.ExtNames97.Get3dSheets(entry);
    }
    if (std::min(ref.Sheet1, ref.Sheet2) < 0 || std::max(ref.Sheet1, ref.Sheet2) > INT16_MAX) {
        ref.Sheet1 = ref.Sheet2 = DeletedSheet;
        ref.IsLost = true;
    }
}

void TBiffTranslator::ReadCells(TPtgRef ref, bool asOffsets) {
    const auto readColumn = [this] { return uint16_t(FContext.IsBiff8 ? FIn.U16() : FIn.U8()); };
    const uint16_t row1 = FIn.U16();
    const uint16_t row2 = ref.IsArea ? FIn.U16() : row1;
    const uint16_t col1 = readColumn();
    const uint16_t col2 = ref.IsArea ? readColumn() : col1;
    ref.First = MakeCell(row1, col1, asOffsets);
    ref.Last = MakeCell(row2, col2, asOffsets);
    // Whole columns and rows stay whole on our larger sheets.
    if (ref.First.Row == 0 && ref.Last.Row == (FContext.IsBiff8 ? XLSMaxRow97 : Biff::MaxRow5))
        ref.SpanAllRows();
    if (ref.First.Col == 0 && ref.Last.Col == XLSMaxCol97)
        ref.SpanAllColumns();
    FOut.Reference(ref);
}

TPtgCell TBiffTranslator::MakeCell(uint16_t row, uint16_t col, bool asOffsets) const {
    const uint16_t flags = FContext.IsBiff8 ? col : row;
    const int maxRow = FContext.IsBiff8 ? XLSMaxRow97 : Biff::MaxRow5;
    const auto place = [&](int stored, bool absolute, int origin, int limit, int ourLimit) {
        stored &= limit;
        if (absolute || !asOffsets)
            return stored;
        // Offsets are signed, and wrap around the edges of the sheet.
        if (FOwner.Kind == TBiffFormulaOwner::TKind::Name)
            return (stored > limit / 2 ? stored - limit - 1 : stored) & ourLimit;
        return (origin + stored) & limit;
    };
    TPtgCell cell{.AbsCol = !(flags & Biff::RelativeColBit), .AbsRow = !(flags & Biff::RelativeRowBit)};
    cell.Col = place(col, cell.AbsCol, FOwner.Col, XLSMaxCol97, XLSMaxCol);
    cell.Row = place(row, cell.AbsRow, FOwner.Row, maxRow, XLSMaxRow);
    return cell;
}

QString TBiffTranslator::ReadText(TByteReader& in, int length) const {
    if (!FContext.IsBiff8)
        return DecodeText(in.Bytes(length), FContext.CodePage);
    const bool isWide = in.U8() & 1;
    return isWide ? in.Utf16(length) : DecodeText(in.Bytes(length), CodePage::Latin1);
}

void TBiffTranslator::WriteError(uint8_t code) {
    const TXc12CellError error = ErrorCodeToCellError(code);
    FOut.Error(error == errUnknown ? errNA : error);
}

void TBiffTranslator::Combine(int count) {
    if (size_t(count) > FOperands.size())
        throw EFormatError("Function arguments missing");
    const int start = count > 0 ? FOperands.end()[-count].Start : FOut.Size();
    FOperands.resize(FOperands.size() - count);
    FOperands.push_back({start});
}

} // namespace

QByteArray TranslateBiffFormula(TBytes tokens, TBytes extra, const TBiffFormulaContext& context,
                                const TBiffFormulaOwner& owner) {
    return TBiffTranslator(tokens, extra, context, owner).Translate();
}
