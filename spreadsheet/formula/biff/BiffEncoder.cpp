#include "spreadsheet/formula/biff/BiffEncoder.h"

#include "spreadsheet/formula/evaluation/Program.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/model/Lookup.h"
#include "spreadsheet/model/Manager.h"

namespace {

/// Writes one formula.
class TEncodeFormula {
public:
    explicit TEncodeFormula(TXc12Manager& manager) : FManager(manager) {}

    QByteArray Encode(TBytes ptgs, TBiffClass returnClass);

private:
    void Write(const TPtg& ptg);
    void WriteId(TBiffPtg id);
    void WriteNumber(double number);
    void WriteString(const QString& text);
    void WriteFunction(const TPtg& ptg);
    void WriteName(const TPtg& ptg);
    void WriteReference(const TPtgRef& ref);
    int ExternSheet(const TPtgRef& ref);

    TXc12Manager& FManager;
    TByteWriter FOut;
    TBiffClass FClass = TBiffClass::Value;
};

template <class T> int FindOrAdd(std::vector<T>& items, const T& item, const auto& isSame) {
    if (const int known = IndexWhere(items, isSame); known >= 0)
        return known;
    items.push_back(item);
    return int(items.size()) - 1;
}

/// How a step's value is taken by what uses it.
TBiffClass ClassOf(const TProgram& program, const TProgramStep& step) {
    const TPtg& user = program.Steps[step.Parent].Ptg;
    const TXLSExcelFuncArgType type = user.IsFunction() ? TXLSExcelFuncNames::Get(user.Index).ArgType(step.OperandIndex)
                                                        : TXLSExcelFuncArgType::Value;
    const bool isWhole = type == TXLSExcelFuncArgType::Whole || (user.Id >= xptgIsect && user.Id <= xptgRange);
    if (isWhole && !step.Ptg.IsFunction())
        return TBiffClass::Reference;
    return step.InArray ? TBiffClass::Array : TBiffClass::Value;
}

QByteArray TEncodeFormula::Encode(TBytes ptgs, TBiffClass returnClass) {
    if (ptgs.empty())
        throw EError("Empty formula");
    const TProgram program(ptgs, returnClass == TBiffClass::Array);
    auto step = program.Steps.begin();
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        if (step != program.Steps.end() && step->Ptg.Offset == walk.CurrPtgs().Offset) {
            FClass = step->Parent < 0 ? returnClass : ClassOf(program, *step);
            ++step;
        }
        Write(walk.CurrPtgs());
    }
    return FOut.Take();
}

void TEncodeFormula::Write(const TPtg& ptg) {
    if (ptg.Id <= xptgParen) {
        FOut.U8(uint8_t(ptg.Id));
    } else if (ptg.Id == xptgSpace) {
        FOut.U8(uint8_t(TBiffPtg::Attr)).U8(Biff::AttrSpace).U8(0).U8(uint8_t(ptg.Index));
    } else if (ptg.Id == xptgMissArg) {
        WriteId(TBiffPtg::MissArg);
    } else if (ptg.Id == xptgBool) {
        FOut.U8(uint8_t(TBiffPtg::Bool)).U8(uint8_t(ptg.Index));
    } else if (ptg.Id == xptgErr) {
        FOut.U8(uint8_t(TBiffPtg::Err)).U8(Biff::ErrorCodes[size_t(ptg.Index - 1) % std::size(Biff::ErrorCodes)]);
    } else if (ptg.Id == xptgNum || ptg.Id == xptgInt) {
        WriteNumber(ptg.Number);
    } else if (ptg.Id == xptgStr) {
        WriteString(ptg.Text());
    } else if (ptg.IsFunction() || ptg.Id == xptgUserFunc) {
        WriteFunction(ptg);
    } else if (ptg.Id == xptgName || ptg.Id == xptgNameText) {
        WriteName(ptg);
    } else if (ptg.IsReference()) {
        WriteReference(ptg.Ref);
    } else {
        throw EError(ptg.Id == xptgArray ? "Vector constants not supported." : "Error in formula");
    }
}

void TEncodeFormula::WriteId(TBiffPtg id) {
    FOut.U8(id < TBiffPtg::Array ? uint8_t(id) : (uint8_t(id) & Biff::BaseIdMask) | uint8_t(FClass));
}

void TEncodeFormula::WriteNumber(double number) {
    if (number >= 0 && number <= UINT16_MAX && number == std::trunc(number))
        FOut.U8(uint8_t(TBiffPtg::Int)).U16(uint16_t(number));
    else
        FOut.U8(uint8_t(TBiffPtg::Num)).F64(number);
}

void TEncodeFormula::WriteString(const QString& text) {
    if (text.size() > UINT8_MAX)
        throw EError("Strings can have max 255 characthers");
    FOut.U8(uint8_t(TBiffPtg::Str)).U8(uint8_t(text.size())).U8(!text.isEmpty()).Utf16(text);
}

void TEncodeFormula::WriteFunction(const TPtg& ptg) {
    if (ptg.Id == xptgUserFunc || ptg.Index >= FuncId::FirstWithoutBiffNumber) {
        const QString name = ptg.Id == xptgUserFunc ? ptg.Text() : TXLSExcelFuncNames::Get(ptg.Index).NameText();
        throw EError(QStringLiteral("Invalid function name %1").arg(name));
    }
    WriteId(ptg.Id == xptgFunc ? TBiffPtg::Func : TBiffPtg::FuncVar);
    if (ptg.Id == xptgFuncVar)
        FOut.U8(uint8_t(ptg.Operands));
    FOut.U16(uint16_t(ptg.Index));
}

void TEncodeFormula::WriteName(const TPtg& ptg) {
    if (ptg.Id == xptgName) {
        WriteId(TBiffPtg::Name);
        FOut.U32(uint32_t(ptg.Index + 1));
        return;
    }
    const auto isMeant = [&](const TXc12XDefinedName& name) { return SameText(name.Name, ptg.Text()); };
    const int link = ptg.Ref.Link;
    const bool isLinked = size_t(link) < FManager.XLinks.size();
    const int index = isLinked ? IndexWhere(FManager.XLinks[link].ExternalBook.DefinedNames, isMeant) : -1;
    if (index < 0)
        throw EError(QStringLiteral("Unknown name %1").arg(ptg.Text()));
    WriteId(TBiffPtg::NameX);
    FOut.U16(uint16_t(ExternSheet(ptg.Ref))).U32(uint32_t(index + 1));
}

void TEncodeFormula::WriteReference(const TPtgRef& ref) {
    if (ref.IsLost)
        return Write({.Id = xptgErr, .Index = int(errRef)});
    TPtgCell last = ref.Last;
    last.Row = ref.IsWholeColumns() ? XLSMaxRow97 : last.Row;
    last.Col = ref.IsWholeRows() ? XLSMaxCol97 : last.Col;
    if (std::max(ref.First.Row, last.Row) > XLSMaxRow97 || std::max(ref.First.Col, last.Col) > XLSMaxCol97)
        throw EError("Invalid cell reference");
    if (ref.Sheet1 == OwnSheet) {
        WriteId(ref.IsArea ? TBiffPtg::Area : TBiffPtg::Ref);
    } else {
        WriteId(ref.IsArea ? TBiffPtg::Area3d : TBiffPtg::Ref3d);
        FOut.U16(uint16_t(ExternSheet(ref)));
    }
    const auto column = [](const TPtgCell& cell) {
        return uint16_t(cell.Col | (cell.AbsCol ? 0 : Biff::RelativeColBit) | (cell.AbsRow ? 0 : Biff::RelativeRowBit));
    };
    FOut.U16(uint16_t(ref.First.Row));
    if (ref.IsArea)
        FOut.U16(uint16_t(last.Row)).U16(column(ref.First));
    FOut.U16(column(last));
}

int TEncodeFormula::ExternSheet(const TPtgRef& ref) {
    using TKind = TExternalNames::TBookKind;
    TExternalNames& tables = FManager.ExtNames97;
    const TKind kind = ref.Link == OwnBook ? TKind::Self : TKind::External;
    const int book = FindOrAdd(tables.SupBooks, {kind, ref.Link}, [&](const TExternalNames::TSupBook& known) {
        return known.Kind == kind && (kind == TKind::Self || known.Link == ref.Link);
    });
    return FindOrAdd(
        tables.ExternSheets, {book, ref.Sheet1, ref.Sheet2}, [&](const TExternalNames::TExternSheet& known) {
            return known.SupBook == book && known.FirstSheet == ref.Sheet1 && known.LastSheet == ref.Sheet2;
        });
}

} // namespace

QByteArray EncodeBiffFormula(TBytes ptgs, TXc12Manager& manager, TBiffClass returnClass) {
    return TEncodeFormula(manager).Encode(ptgs, returnClass);
}
