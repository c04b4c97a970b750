#include "spreadsheet/formula/biff/BiffEncoder.h"

#include "base/CodePages.h"
#include "spreadsheet/formula/biff/ShownFunctions.h"
#include "spreadsheet/formula/evaluation/Program.h"
#include "spreadsheet/formula/text/Encoder.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "spreadsheet/model/Lookup.h"
#include "spreadsheet/model/Manager.h"

namespace {

/// Why a formula is refused, and the number of that reason.
struct ERefusal {
    int Code = 0;
    QString Message = "Error in formula";
};

ERefusal RefusalOf(const EFormulaSyntax& fault) {
    switch (fault.Fault) {
    case TXLSMessage::UnknownErrorConstant:
        return {1, "Invalid constant " + fault.Detail};
    case TXLSMessage::InvalidUse:
        return {2, "Invalid symbol " + fault.Detail};
    case TXLSMessage::MissingEndQuote:
        return {5, "Missing quote characther in string " + fault.Detail};
    case TXLSMessage::Missing:
        return {8, QStringLiteral("Enclosing characther %1 missing").arg(fault.Detail)};
    case TXLSMessage::MissingParenthesis:
        return fault.Detail.isEmpty() ? ERefusal{11, "Missmatching parantheses"}
                                      : ERefusal{3, "Closing paranthese missing in function"};
    case TXLSMessage::InvalidExponent:
    case TXLSMessage::InvalidFraction:
        return {12, "Illegal number"};
    case TXLSMessage::InvalidWorkbookName:
        return {14, "Bad filename " + fault.Detail};
    case TXLSMessage::InvalidSheetName:
    case TXLSMessage::UnknownSheet:
        return {15, "Invalid 3D name " + fault.Detail};
    case TXLSMessage::InvalidFormulaRef:
        return {16, "Invalid name " + fault.Detail};
    case TXLSMessage::MissingArgument:
    case TXLSMessage::TooManyArguments:
        return {17, "Wrong number of arguments for function " + fault.Detail.section(u'(', 0, 0)};
    default:
        return {};
    }
}

/// The functions of the analysis add-in, which .xls files call by their plain names. Later functions are called by
/// names with the mark "_xlfn.", which the workbook defines.
constexpr std::string_view AnalysisFunctions[] = {
    "ACCRINT",     "ACCRINTM",    "AMORDEGRC",  "AMORLINC",   "BESSELI",     "BESSELJ",   "BESSELK",     "BESSELY",
    "BIN2DEC",     "BIN2HEX",     "BIN2OCT",    "COMPLEX",    "CONVERT",     "COUPDAYBS", "COUPDAYS",    "COUPDAYSNC",
    "COUPNCD",     "COUPNUM",     "COUPPCD",    "CUMIPMT",    "CUMPRINC",    "DEC2BIN",   "DEC2HEX",     "DEC2OCT",
    "DELTA",       "DISC",        "DOLLARDE",   "DOLLARFR",   "DURATION",    "EDATE",     "EFFECT",      "EOMONTH",
    "ERF",         "ERFC",        "FACTDOUBLE", "FVSCHEDULE", "GCD",         "GESTEP",    "HEX2BIN",     "HEX2DEC",
    "HEX2OCT",     "IMABS",       "IMAGINARY",  "IMARGUMENT", "IMCONJUGATE", "IMCOS",     "IMDIV",       "IMEXP",
    "IMLN",        "IMLOG10",     "IMLOG2",     "IMPOWER",    "IMPRODUCT",   "IMREAL",    "IMSIN",       "IMSQRT",
    "IMSUB",       "IMSUM",       "INTRATE",    "ISEVEN",     "ISODD",       "LCM",       "MDURATION",   "MROUND",
    "MULTINOMIAL", "NETWORKDAYS", "NOMINAL",    "OCT2BIN",    "OCT2DEC",     "OCT2HEX",   "ODDFPRICE",   "ODDFYIELD",
    "ODDLPRICE",   "ODDLYIELD",   "PRICE",      "PRICEDISC",  "PRICEMAT",    "QUOTIENT",  "RANDBETWEEN", "RECEIVED",
    "SERIESSUM",   "SQRTPI",      "TBILLEQ",    "TBILLPRICE", "TBILLYIELD",  "WEEKNUM",   "WORKDAY",     "XIRR",
    "XNPV",        "YEARFRAC",    "YIELD",      "YIELDDISC",  "YIELDMAT",
};

/// How .xls tokens call a function: by its number, or by a name that goes before the arguments.
struct TBiffCall {
    int Number = Biff::AddInFunction;
    QString Name;
    bool IsAddIn = false;
};

TBiffCall BiffCallOf(const TPtg& ptg) {
    if (ptg.Id != xptgUserFunc && ptg.Index < FuncId::FirstWithoutBiffNumber)
        return {ptg.Index};
    if (ptg.Id == xptgUserFunc)
        return {.Name = ptg.Text()};
    const TXc12FuncData& function = TXLSExcelFuncNames::Get(ptg.Index);
    // A few that the table lists among the newer ones have numbers that only Excel's own dialogs never showed.
    if (const TShownFunction* shown = FindShownFunction(function.Name))
        return {shown->Id};
    const bool isAddIn = std::ranges::find(AnalysisFunctions, function.Name) != std::end(AnalysisFunctions);
    return {.Name = isAddIn ? function.NameText() : "_xlfn." + function.NameText(), .IsAddIn = isAddIn};
}

/// Lowers the tokens of one formula. Throws ERefusal.
class TBiffTokenWriter {
public:
    TBiffTokenWriter(TXc12Manager& manager, TFormulaVersion version)
        : FManager(manager), FIsBiff8(version == fvExcel97) {}

    QByteArray Encode(TBytes ptgs, TBiffClass returnClass);

private:
    static void RefuseLaterSyntax(const TProgram& program);
    void Write(const TPtg& ptg);
    void WriteId(TBiffPtg id);
    void WriteNumber(double number);
    void WriteString(const QString& text);
    void WriteFunction(const TPtg& ptg);
    void WriteFunctionName(const TBiffCall& call);
    void WriteName(const TPtg& ptg);
    void WriteReference(const TPtgRef& ref);
    void WriteCells(const TPtgRef& ref);
    void WriteExternSheet(const TPtgRef& ref);
    void WriteNameIndex(int index);
    int ExternSheet(const TPtgRef& ref);

    TXc12Manager& FManager;
    bool FIsBiff8;
    TByteWriter FOut;
    TBiffClass FClass = TBiffClass::Value;
};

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

QByteArray TBiffTokenWriter::Encode(TBytes ptgs, TBiffClass returnClass) {
    if (ptgs.empty())
        throw ERefusal{18, "Empty formula"};
    const TProgram program(ptgs, returnClass == TBiffClass::Array);
    RefuseLaterSyntax(program);
    // A call by name begins with the name, before its first argument; an outer call's name before an inner one's.
    std::vector<std::vector<TBiffCall>> namesAt(program.Steps.size());
    for (int i = int(program.Steps.size()) - 1; i >= 0; --i) {
        const TPtg& ptg = program.Steps[i].Ptg;
        if (ptg.IsFunction() || ptg.Id == xptgUserFunc)
            if (TBiffCall call = BiffCallOf(ptg); !call.Name.isEmpty())
                namesAt[program.Steps[i].Start].push_back(std::move(call));
    }
    int step = 0;
    for (TXLSIteratePtgs walk(ptgs); walk.Next();) {
        if (step < program.Steps.size() && program.Steps[step].Ptg.Offset == walk.CurrPtgs().Offset) {
            FClass = TBiffClass::Reference;
            for (const TBiffCall& call : namesAt[step])
                WriteFunctionName(call);
            FClass = program.Steps[step].Parent < 0 ? returnClass : ClassOf(program, program.Steps[step]);
            ++step;
        }
        Write(walk.CurrPtgs());
    }
    return FOut.Take();
}

// A function is called by its name there, and a name stands for a cell, a formula or a function of the workbook: it
// has none for the parameters of LET and LAMBDA, nor any call of a value, as LAMBDA(x,x)(1) calls what it makes.
void TBiffTokenWriter::RefuseLaterSyntax(const TProgram& program) {
    constexpr int InvalidFunctionName = 4;
    for (const TProgramStep& step : program.Steps) {
        const TPtg& ptg = step.Ptg;
        if (ptg.IsFunction() && (ptg.Index == FuncId::Lambda || ptg.Index == FuncId::Let))
            throw ERefusal{InvalidFunctionName, TXLSExcelFuncNames::Get(ptg.Index).NameText() +
                                                    " has no form in an .xls workbook, which has no names for "
                                                    "its parameters"};
    }
    for (const TProgramStep& step : program.Steps) {
        if (step.Ptg.Id == xptgUserFunc && step.Ptg.Text().isEmpty())
            throw ERefusal{InvalidFunctionName, "An .xls workbook calls a function only by its name"};
    }
}

void TBiffTokenWriter::Write(const TPtg& ptg) {
    if (ptg.Id <= xptgParen) {
        FOut.U8(uint8_t(ptg.Id));
    } else if (ptg.Id == xptgSpace) {
        FOut.U8(uint8_t(TBiffPtg::Attr)).U8(Biff::AttrSpace).U8(0).U8(uint8_t(ptg.Index));
    } else if (ptg.Id == xptgMissArg) {
        WriteId(TBiffPtg::MissArg);
    } else if (ptg.Id == xptgBool) {
        FOut.U8(uint8_t(TBiffPtg::Bool)).U8(uint8_t(ptg.Index));
    } else if (ptg.Id == xptgErr) {
        // The errors that came after BIFF8 have no number there.
        const size_t error = size_t(ptg.Index - 1) < std::size(Biff::ErrorCodes) ? ptg.Index - 1 : size_t(errNA) - 1;
        FOut.U8(uint8_t(TBiffPtg::Err)).U8(Biff::ErrorCodes[error]);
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
        throw ptg.Id == xptgArray ? ERefusal{0, "Vector constants not supported."} : ERefusal();
    }
}

void TBiffTokenWriter::WriteId(TBiffPtg id) {
    FOut.U8(id < TBiffPtg::Array ? uint8_t(id) : (uint8_t(id) & Biff::BaseIdMask) | uint8_t(FClass));
}

void TBiffTokenWriter::WriteNumber(double number) {
    if (number >= 0 && number <= UINT16_MAX && number == std::trunc(number))
        FOut.U8(uint8_t(TBiffPtg::Int)).U16(uint16_t(number));
    else
        FOut.U8(uint8_t(TBiffPtg::Num)).F64(number);
}

void TBiffTokenWriter::WriteString(const QString& text) {
    if (text.size() > UINT8_MAX)
        throw ERefusal{6, "Strings can have max 255 characthers"};
    WriteId(TBiffPtg::Str);
    if (FIsBiff8) {
        FOut.U8(uint8_t(text.size())).U8(!text.isEmpty()).Utf16(text);
    } else {
        const QByteArray bytes = EncodeText(text, CodePage::Ansi).left(UINT8_MAX);
        FOut.U8(uint8_t(bytes.size())).Bytes(bytes);
    }
}

void TBiffTokenWriter::WriteFunction(const TPtg& ptg) {
    const TBiffCall call = BiffCallOf(ptg);
    if (!call.Name.isEmpty()) {
        WriteId(TBiffPtg::FuncVar);
        FOut.U8(uint8_t(ptg.Operands + 1)).U16(uint16_t(call.Number));
        return;
    }
    const TShownFunction* shown =
        ptg.Index >= FuncId::FirstWithoutBiffNumber ? FindShownFunction(call.Number) : nullptr;
    const bool isFixed = shown ? shown->Count == ptg.Operands : ptg.Id == xptgFunc;
    WriteId(isFixed ? TBiffPtg::Func : TBiffPtg::FuncVar);
    if (!isFixed)
        FOut.U8(uint8_t(ptg.Operands));
    FOut.U16(uint16_t(call.Number));
}

// The analysis add-in's functions are names of an add-in, the others names that the workbook defines as functions.
void TBiffTokenWriter::WriteFunctionName(const TBiffCall& call) {
    if (call.IsAddIn) {
        TExternalNames& tables = FManager.ExtNames97;
        const auto isAddIn = [](const TExternalNames::TSupBook& book) {
            return book.Kind == TExternalNames::TBookKind::AddIn && book.Link >= 0;
        };
        auto book = std::ranges::find_if(tables.SupBooks, isAddIn);
        if (book == tables.SupBooks.end() || size_t(book->Link) >= FManager.XLinks.size()) {
            FManager.XLinks.Add();
            tables.SupBooks.push_back({TExternalNames::TBookKind::AddIn, int(FManager.XLinks.size()) - 1});
            book = tables.SupBooks.end() - 1;
        }
        std::vector<TXc12XDefinedName>& names = FManager.XLinks[book->Link].ExternalBook.DefinedNames;
        int index = IndexWhere(names, [&](const TXc12XDefinedName& name) { return SameText(name.Name, call.Name); });
        if (index < 0) {
            names.push_back({call.Name});
            index = int(names.size()) - 1;
        }
        const int entry = tables.AddAddIn(int(book - tables.SupBooks.begin()));
        WriteId(TBiffPtg::NameX);
        if (FIsBiff8)
            FOut.U16(uint16_t(entry));
        else
            FOut.U16(uint16_t(entry + 1)).Bytes(QByteArray(8, 0));
        return WriteNameIndex(index);
    }
    TXc12DefinedNames& names = FManager.Workbook.DefinedNames;
    int index = names.FindIdInSheet(call.Name, -1);
    if (index < 0) {
        TXc12DefinedName& name = names.Add(call.Name);
        name.Hidden = name.Function_ = true;
        index = names.Count() - 1;
    }
    WriteId(TBiffPtg::Name);
    WriteNameIndex(index);
}

void TBiffTokenWriter::WriteName(const TPtg& ptg) {
    if (ptg.Id == xptgName) {
        WriteId(TBiffPtg::Name);
        return WriteNameIndex(ptg.Index);
    }
    const auto isMeant = [&](const TXc12XDefinedName& name) { return SameText(name.Name, ptg.Text()); };
    const int link = ptg.Ref.Link;
    const bool isLinked = size_t(link) < FManager.XLinks.size();
    const int index = isLinked ? IndexWhere(FManager.XLinks[link].ExternalBook.DefinedNames, isMeant) : -1;
    if (index < 0)
        throw ERefusal{7, "Unknown name " + ptg.Text()};
    WriteId(TBiffPtg::NameX);
    WriteExternSheet(ptg.Ref);
    WriteNameIndex(index);
}

void TBiffTokenWriter::WriteNameIndex(int index) {
    FOut.U16(uint16_t(index + 1)).Bytes(QByteArray(FIsBiff8 ? 2 : 12, 0));
}

void TBiffTokenWriter::WriteReference(const TPtgRef& ref) {
    if (ref.IsLost)
        return Write({.Id = xptgErr, .Index = int(errRef)});
    if (ref.Sheet1 == OwnSheet) {
        WriteId(ref.IsArea ? TBiffPtg::Area : TBiffPtg::Ref);
    } else {
        WriteId(ref.IsArea ? TBiffPtg::Area3d : TBiffPtg::Ref3d);
        WriteExternSheet(ref);
        if (!FIsBiff8)
            FOut.U16(uint16_t(ref.Sheet1)).U16(uint16_t(ref.Sheet2));
    }
    WriteCells(ref);
}

// The marks of what is relative go with the column in BIFF8, and with the row in BIFF5.
void TBiffTokenWriter::WriteCells(const TPtgRef& ref) {
    const int maxRow = FIsBiff8 ? XLSMaxRow97 : Biff::MaxRow5;
    const std::array corners = {ref.First, TPtgCell{ref.IsWholeRows() ? XLSMaxCol97 : ref.Last.Col,
                                                    ref.IsWholeColumns() ? maxRow : ref.Last.Row, ref.Last.AbsCol,
                                                    ref.Last.AbsRow}};
    const auto cells = std::span(corners).first(ref.IsArea ? 2 : 1);
    const auto marks = [](const TPtgCell& cell) {
        return (cell.AbsCol ? 0 : Biff::RelativeColBit) | (cell.AbsRow ? 0 : Biff::RelativeRowBit);
    };
    for (const TPtgCell& cell : cells) {
        if (cell.Row > maxRow || cell.Col > XLSMaxCol97)
            throw ERefusal{7, "Unknown name " + ColRowToRefStr(cell.Col, cell.Row)};
        FOut.U16(uint16_t(cell.Row | (FIsBiff8 ? 0 : marks(cell))));
    }
    for (const TPtgCell& cell : cells) {
        if (FIsBiff8)
            FOut.U16(uint16_t(cell.Col | marks(cell)));
        else
            FOut.U8(uint8_t(cell.Col));
    }
}

// BIFF5 counts its entries from 1, and negates those of the workbook itself.
void TBiffTokenWriter::WriteExternSheet(const TPtgRef& ref) {
    const int entry = ExternSheet(ref);
    if (FIsBiff8)
        FOut.U16(uint16_t(entry));
    else
        FOut.U16(uint16_t(ref.Link == OwnBook ? -entry - 1 : entry + 1)).Bytes(QByteArray(8, 0));
}

int TBiffTokenWriter::ExternSheet(const TPtgRef& ref) {
    TExternalNames& tables = FManager.ExtNames97;
    return ref.Link == OwnBook ? tables.AddSelf(ref.Sheet1, ref.Sheet2)
                               : tables.AddRef(ref.Link, ref.Sheet1, ref.Sheet2);
}

} // namespace

QByteArray TEncodeFormula::Encode(QStringView formula, int sheet, TBiffClass returnClass,
                                  TFormulaVersion version) const {
    const TFormulaBook book(FManager);
    ERefusal refusal;
    try {
        const QByteArray ptgs =
            TXLSFormulaEncoder(book, formula, TFormulaSyntax::ForUsers(FManager.Locale), sheet).Encode();
        return TBiffTokenWriter(FManager, version).Encode(AsBytes(ptgs), returnClass);
    } catch (const EFormulaSyntax& fault) {
        refusal = RefusalOf(fault);
    } catch (const ERefusal& reason) {
        refusal = reason;
    }
    const QString message = QStringLiteral("Error in formula %1\r%2").arg(formula, refusal.Message);
    if (!OnFormulaError)
        throw EError(message);
    OnFormulaError(refusal.Code, message);
    return {};
}
