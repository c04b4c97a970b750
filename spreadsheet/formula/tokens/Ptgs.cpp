#include "spreadsheet/formula/tokens/Ptgs.h"

#include "spreadsheet/formula/tokens/FunctionTable.h"

#include <climits>

namespace {

constexpr uint16_t AbsColBit = 0x8000;
constexpr uint32_t AbsRowBit = 0x80000000;
constexpr int MaxBlanks = 255;

/// Sheets and links are stored plus this, which makes OwnSheet and DeletedSheet fit 16 unsigned bits.
constexpr int IndexBias = 2;

enum class TScope { Sheet, Book, Linked };

/// A lost reference keeps the size of a sound one, so that references can be rewritten in place.
struct TReferenceForm {
    TXLSPtgId Id;
    TXLSPtgId LostId;
    TScope Scope;
    bool IsArea;
};

constexpr TReferenceForm ReferenceForms[] = {
    {xptgRef, xptgRefErr, TScope::Sheet, false},    {xptgArea, xptgAreaErr, TScope::Sheet, true},
    {xptgRef3d, xptgRef3dErr, TScope::Book, false}, {xptgArea3d, xptgArea3dErr, TScope::Book, true},
    {xptgRefX, xptgRefXErr, TScope::Linked, false}, {xptgAreaX, xptgAreaXErr, TScope::Linked, true},
};

const TReferenceForm* FindForm(TXLSPtgId id) {
    for (const TReferenceForm& form : ReferenceForms) {
        if (form.Id == id || form.LostId == id)
            return &form;
    }
    return nullptr;
}

const TReferenceForm& FormOf(const TPtgRef& ref) {
    const TScope scope = ref.Link != OwnBook ? TScope::Linked : ref.Sheet1 != OwnSheet ? TScope::Book : TScope::Sheet;
    return ReferenceForms[int(scope) * 2 + ref.IsArea];
}

TPtgCell ReadCell(TByteReader& in) {
    const uint32_t row = in.U32();
    const uint16_t col = in.U16();
    return {col & XLSMaxCol, int(row & XLSMaxRow), (col & AbsColBit) != 0, (row & AbsRowBit) != 0};
}

QString ReadText(TByteReader& in) {
    return in.Utf16(in.U16());
}

} // namespace

void TPtgRef::SpanAllRows() {
    First.Row = 0;
    Last.Row = XLSMaxRow;
    First.AbsRow = Last.AbsRow = IsArea = true;
}

void TPtgRef::SpanAllColumns() {
    First.Col = 0;
    Last.Col = XLSMaxCol;
    First.AbsCol = Last.AbsCol = IsArea = true;
}

bool TPtg::IsReference() const {
    return FindForm(Id) != nullptr;
}

QString TPtg::Text() const {
    TByteReader in(Tail);
    return ReadText(in);
}

TPtgTableRef TPtg::TableRef() const {
    TByteReader in(Tail);
    return {ReadText(in), Index, ReadText(in), ReadText(in)};
}

bool TXLSIteratePtgs::Next() {
    if (FIn.AtEnd())
        return false;
    FPtg = {};
    FPtg.Offset = int(FIn.Position());
    FPtg.Id = FIn.Enum8<TXLSPtgId>();
    if (FPtg.Id < xptgAdd || FPtg.Id > xptgParen) {
        ReadPayload();
    } else {
        FPtg.Operands = FPtg.IsBinaryOperator() ? 2 : 1;
        FPtg.Index = FPtg.Id == xptgIsect ? FIn.U8() : 0;
    }
    FPtg.Size = int(FIn.Position()) - FPtg.Offset;
    return true;
}

void TXLSIteratePtgs::ReadPayload() {
    switch (FPtg.Id) {
    case xptgMissArg:
        break;
    case xptgErr:
    case xptgBool:
    case xptgSpace:
        FPtg.Index = FIn.U8();
        break;
    case xptgNum:
        FPtg.Number = FIn.F64();
        break;
    case xptgInt:
        FPtg.Number = FIn.I32();
        break;
    case xptgStr:
        ReadTexts(1);
        break;
    case xptgArray:
        FPtg.Index = FIn.U16();
        FPtg.Operands = int(std::min<int64_t>(int64_t(FPtg.Index) * FIn.U32(), MaxPtgsSize));
        break;
    case xptgFunc:
        FPtg.Index = FIn.U16();
        FPtg.Operands = TXLSExcelFuncNames::Get(FPtg.Index).Min;
        break;
    case xptgFuncVar:
        FPtg.Operands = FIn.U8();
        FPtg.Index = TXLSExcelFuncNames::Get(FIn.U16()).Id;
        break;
    case xptgUserFunc:
        FPtg.Operands = FIn.U8();
        ReadTexts(1);
        break;
    case xptgName:
        FPtg.Index = FIn.I32();
        break;
    case xptgNameText:
        FPtg.Ref.Link = FIn.U16() - IndexBias;
        FPtg.Ref.Sheet1 = FPtg.Ref.Sheet2 = FIn.U16() - IndexBias;
        ReadTexts(1);
        break;
    case xptgTableRef:
        FPtg.Index = FIn.U8();
        ReadTexts(3);
        break;
    case xptgTable:
        FPtg.Index = FIn.U8();
        FPtg.Ref.First = ReadCell(FIn);
        FPtg.Ref.Last = ReadCell(FIn);
        break;
    default:
        ReadReference();
    }
}

void TXLSIteratePtgs::ReadReference() {
    const TReferenceForm* form = FindForm(FPtg.Id);
    if (FPtg.Id == TXLSPtgId{})
        throw EFormatError("Illegal ptgs");
    if (!form)
        throw EFormatError(QString::asprintf("Unknown ptgs %.2X", unsigned(FPtg.Id)));
    TPtgRef& ref = FPtg.Ref;
    ref.IsArea = form->IsArea;
    ref.IsLost = FPtg.Id == form->LostId;
    ref.First = ReadCell(FIn);
    ref.Last = ref.IsArea ? ReadCell(FIn) : ref.First;
    if (form->Scope == TScope::Linked)
        ref.Link = FIn.U16() - IndexBias;
    if (form->Scope != TScope::Sheet) {
        ref.Sheet1 = FIn.U16() - IndexBias;
        ref.Sheet2 = FIn.U16() - IndexBias;
    }
    if (&FormOf(ref) != form)
        throw EFormatError("Illegal ptgs");
}

void TXLSIteratePtgs::ReadTexts(int count) {
    const uint64_t start = FIn.Position();
    for (int i = 0; i < count; ++i)
        FIn.Skip(FIn.U16() * sizeof(char16_t));
    FPtg.Tail = FIn.Data().subspan(start, FIn.Position() - start);
}

TPtgWriter::TPtgWriter() {
    constexpr int UsualSize = 48;
    FOut.Reserve(UsualSize);
}

void TPtgWriter::Simple(TXLSPtgId id) {
    FOut.U8(uint8_t(id));
}

void TPtgWriter::Intersection(int blanks) {
    Simple(xptgIsect);
    FOut.U8(uint8_t(std::clamp(blanks, 1, MaxBlanks)));
}

void TPtgWriter::Space(int blanks) {
    if (blanks <= 0)
        return;
    Simple(xptgSpace);
    FOut.U8(uint8_t(std::min(blanks, MaxBlanks)));
}

void TPtgWriter::Error(TXc12CellError error) {
    Simple(xptgErr);
    FOut.U8(uint8_t(error));
}

void TPtgWriter::Boolean(bool value) {
    Simple(xptgBool);
    FOut.U8(value);
}

void TPtgWriter::Number(double value) {
    if (std::abs(value) <= INT_MAX && value == std::trunc(value)) {
        Simple(xptgInt);
        FOut.I32(int(value));
    } else {
        Simple(xptgNum);
        FOut.F64(value);
    }
}

void TPtgWriter::String(QStringView text) {
    Simple(xptgStr);
    Text(text);
}

void TPtgWriter::Array(int columns, int rows) {
    Simple(xptgArray);
    FOut.U16(uint16_t(columns)).U32(uint32_t(rows));
}

void TPtgWriter::Function(int id, int argumentCount) {
    const TXc12FuncData& function = TXLSExcelFuncNames::Get(id);
    if (function.FixedArgs() && argumentCount == function.Min) {
        Simple(xptgFunc);
    } else {
        Simple(xptgFuncVar);
        FOut.U8(uint8_t(argumentCount));
    }
    FOut.U16(uint16_t(id));
}

void TPtgWriter::Function(QStringView name, int argumentCount) {
    name = TXLSExcelFuncNames::PlainName(name);
    if (const TXc12FuncData* function = TXLSExcelFuncNames::Find(name))
        return Function(function->Id, argumentCount);
    Simple(xptgUserFunc);
    FOut.U8(uint8_t(argumentCount));
    Text(name);
}

void TPtgWriter::Name(int index) {
    Simple(xptgName);
    FOut.I32(index);
}

void TPtgWriter::NameText(QStringView text, int link, int sheet) {
    Simple(xptgNameText);
    FOut.U16(uint16_t(link + IndexBias)).U16(uint16_t(sheet + IndexBias));
    Text(text);
}

void TPtgWriter::Reference(const TPtgRef& ref) {
    const TReferenceForm& form = FormOf(ref);
    Simple(ref.IsLost ? form.LostId : form.Id);
    Cell(ref.First);
    if (ref.IsArea)
        Cell(ref.Last);
    if (form.Scope == TScope::Linked)
        FOut.U16(uint16_t(ref.Link + IndexBias));
    if (form.Scope != TScope::Sheet)
        FOut.U16(uint16_t(ref.Sheet1 + IndexBias)).U16(uint16_t(ref.Sheet2 + IndexBias));
}

void TPtgWriter::TableRef(const TPtgTableRef& ref) {
    Simple(xptgTableRef);
    FOut.U8(uint8_t(ref.Specials));
    Text(ref.Table);
    Text(ref.FirstColumn);
    Text(ref.LastColumn);
}

void TPtgWriter::DataTable(int flags, const TPtgCell& first, const TPtgCell& second) {
    Simple(xptgTable);
    FOut.U8(uint8_t(flags));
    Cell(first);
    Cell(second);
}

void TPtgWriter::Remove(int from, int to) {
    FOut.Bytes(FOut.Take().remove(from, to - from));
}

void TPtgWriter::Cell(const TPtgCell& cell) {
    FOut.U32((cell.Row & XLSMaxRow) | (cell.AbsRow ? AbsRowBit : 0));
    FOut.U16((cell.Col & XLSMaxCol) | (cell.AbsCol ? AbsColBit : 0));
}

void TPtgWriter::Text(QStringView text) {
    text = text.left(UINT16_MAX);
    FOut.U16(uint16_t(text.size())).Utf16(text);
}
