#include "spreadsheet/biff/reading/CellReader.h"

#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/formula/biff/BiffPtgs.h"

namespace Biff {

namespace {

constexpr uint8_t PtgExp = 0x01;
constexpr uint8_t PtgTbl = 0x02;

/// The row and column by which the tokens refer to a shared formula, an array or a table.
std::optional<uint32_t> CommonKey(TBytes tokens) {
    if (tokens.size() != 5 || (tokens[0] != PtgExp && tokens[0] != PtgTbl))
        return std::nullopt;
    return TByteReader(tokens).At(1).U32();
}

bool IsShared(TRecId id) {
    return id == TRecId::ShrFmla || id == TRecId::ShrFmla5;
}

// [MS-XLS] 2.4.313
void ReadTable(TByteReader in, TXLSCellFormula& formula) {
    const uint16_t bits = in.U16();
    const bool hasTwoInputs = Bit(bits, 3);
    formula.TableOptions = hasTwoInputs ? DataTableFlag::TwoInputs : Bit(bits, 2) ? DataTableFlag::RowInput : 0;
    const auto readInput = [&in](bool isLost) {
        const int row = in.U16();
        const int col = Bits(in.U16(), 0, 8);
        return isLost ? TXLSCellRef{-1, -1} : TXLSCellRef{col, row};
    };
    formula.R1 = readInput(Bit(bits, 4));
    if (hasTwoInputs)
        formula.R2 = readInput(Bit(bits, 5));
}

} // namespace

bool TCellReader::Read(const TRecord& record) {
    TByteReader in = record.Reader();
    const auto store = [&](const TPlace& place, auto readValue) {
        Store(place, readValue());
        return true;
    };
    switch (record.Id) {
    case TRecId::Number:
        return store(ReadPlace(in), [&] { return NumberValue(in.F64()); });
    case TRecId::Rk:
    case TRecId::Rk2:
        return store(ReadPlace(in), [&] { return NumberValue(DecodeRK(in.U32())); });
    case TRecId::BoolErr:
        return store(ReadPlace(in), [&] { return ReadBoolErr(in); });
    case TRecId::Blank:
        return store(ReadPlace(in), [] { return std::monostate(); });
    case TRecId::Integer2:
        return store(ReadBiff2Place(in), [&] { return double(in.U16()); });
    case TRecId::Number2:
        return store(ReadBiff2Place(in), [&] { return NumberValue(in.F64()); });
    case TRecId::BoolErr2:
        return store(ReadBiff2Place(in), [&] { return ReadBoolErr(in); });
    case TRecId::Label2:
        return store(ReadBiff2Place(in), [&] { return DecodeText(in.Bytes(in.U8()), FContext.Formulas.CodePage); });
    case TRecId::LabelSst: {
        const TPlace place = ReadPlace(in);
        StoreSharedString(place, in.U32());
        return true;
    }
    case TRecId::MulRk:
    case TRecId::MulBlank:
        ReadSeveral(in, record.Id == TRecId::MulRk);
        return true;
    case TRecId::Label:
    case TRecId::RString:
        ReadLabel(record);
        return true;
    case TRecId::Formula:
    case TRecId::Formula3:
    case TRecId::Formula4:
        ReadFormula(record);
        return true;
    case TRecId::Row:
        ReadIfSound([&] { ReadRow(in); });
        return true;
    default:
        return false;
    }
}

TCellReader::TPlace TCellReader::ReadPlace(TByteReader& in) const {
    return {in.U16(), in.U16(), FContext.Style(in.U16())};
}

TCellReader::TPlace TCellReader::ReadBiff2Place(TByteReader& in) const {
    const TPlace place{in.U16(), in.U16(), 0};
    in.Skip(3);
    return place;
}

// Rows cannot pass 65,536 in the record; a column past IV cannot be shown or saved in this format. Such a cell costs
// only itself, and the sheet is named once among what was left out.
bool TCellReader::Fits(const TPlace& place) {
    if (place.Col <= XLSMaxCol97)
        return true;
    if (!std::exchange(FDroppedCells, true)) {
        FContext.Manager.Errors.Warning(QStringLiteral("%1: a cell lies outside the sheet.").arg(FSheet.Name),
                                        TXLSMessage::DamagedPart);
        FContext.Manager.LeaveOut(FSheet.Name);
    }
    return false;
}

void TCellReader::Store(const TPlace& place, const TXLSCellValue& value) {
    if (!Fits(place))
        return;
    const bool isBlank = std::holds_alternative<std::monostate>(value);
    if (FContext.Manager.DirectRead) {
        if (!isBlank)
            FContext.Manager.FireReadCellEvent({FSheet.Index(), place.Col, place.Row, value});
    } else if (isBlank) {
        FSheet.Cells.StoreBlank(place.Col, place.Row, place.Style);
    } else {
        FSheet.Cells.StoreValue(place.Col, place.Row, place.Style, value);
    }
}

void TCellReader::StoreSharedString(const TPlace& place, uint32_t index) {
    const TXc12DataSST& strings = FContext.Manager.SST;
    if (index >= uint32_t(strings.TotalCount()))
        throw EFormatError("A cell refers to a text that the workbook lacks.");
    if (!Fits(place))
        return;
    if (FContext.Manager.DirectRead)
        Store(place, strings.GetItemText(int(index)).toString());
    else
        FSheet.Cells.StoreString(place.Col, place.Row, place.Style, int(index));
}

// The record ends with the last column, which its length tells as well.
void TCellReader::ReadSeveral(TByteReader in, bool hasValues) {
    const int row = in.U16();
    for (int col = in.U16(); in.Remaining() >= (hasValues ? 8u : 4u); ++col) {
        const TPlace place{row, col, FContext.Style(in.U16())};
        Store(place, hasValues ? NumberValue(DecodeRK(in.U32())) : TXLSCellValue());
    }
}

void TCellReader::ReadLabel(const TRecord& record) {
    TContinuedRecord in = FContext.Stream.Continued(record);
    const TPlace place{in.U16(), in.U16(), FContext.Style(in.U16())};
    const QString text = FContext.Text(in, in.U16());
    if (record.Id != TRecId::RString || in.AtEnd() || FContext.Manager.DirectRead)
        return Store(place, text);
    const auto readNumber = [&] { return FContext.IsBiff8() ? in.U16() : in.U8(); };
    TXc12FontRuns runs;
    for (int count = readNumber(); count > 0 && !in.AtEnd(); --count)
        runs.push_back({readNumber(), FContext.Font(readNumber())});
    StoreSharedString(place, FContext.Manager.SST.AddFormattedString(text, std::move(runs)));
}

void TCellReader::ReadRow(TByteReader in) {
    const int row = in.U16();
    const uint16_t height = in.At(6).U16();
    const uint32_t flags = in.At(12).U32();
    TXLSMMURowHeader header;
    header.Height = Bit(height, 15) ? TXLSMMURowHeader::SheetDefaultHeight : height;
    header.OutlineLevel = uint8_t(Bits(flags, 0, 3));
    header.Options.Set(xroCollapsed, Bit(flags, 4));
    header.Options.Set(xroHidden, Bit(flags, 5));
    header.Options.Set(xroCustomHeight, Bit(flags, 6));
    header.Style = uint16_t(Bit(flags, 7) ? FContext.Style(Bits(flags, 16, 12)) : 0);
    FSheet.Cells.SetRow(row, header);
}

// A formula that cannot be translated keeps its result, as do all those from before BIFF5.
void TCellReader::ReadFormula(const TRecord& record) {
    // Long array constants go on in further records.
    QByteArray joined;
    if (const auto next = FContext.Stream.Peek(); next && next->Id == TRecId::Continue)
        joined = FContext.Stream.Continued(record).Rest();
    TByteReader in(joined.isEmpty() ? record.Body : AsBytes(joined));
    const TExcelVersion version = FContext.Book.Version;
    const TPlace place = version == xvExcel21 ? ReadBiff2Place(in) : ReadPlace(in);
    const TByteReader resultBytes = in.Sub(8);
    TBytes tokens;
    if (version >= xvExcel50) {
        ReadIfSound([&] {
            in.Skip(6);
            tokens = in.Bytes(in.U16());
        });
    }
    ReadCommonFormula(place, tokens);
    const TXLSCellValue result = ReadResult(resultBytes);
    TXLSCellFormula formula;
    if (!tokens.empty() && !FContext.Manager.DirectRead && Fits(place) &&
        ReadIfSound([&] { formula = Translate(place, tokens, in.Rest()); }))
        FSheet.Cells.StoreFormula(place.Col, place.Row, place.Style, std::move(formula), result);
    else
        Store(place, result);
}

// The record with the common formula follows the first cell that uses it.
void TCellReader::ReadCommonFormula(const TPlace& place, TBytes tokens) {
    const auto next = FContext.Stream.Peek();
    if (!next || (!IsShared(next->Id) && next->Id != TRecId::Array && next->Id != TRecId::Table))
        return;
    const TRawRecord whole{next->Id, FContext.Stream.Continued(*FContext.Stream.Next()).Rest()};
    const uint32_t key = CommonKey(tokens).value_or(uint32_t(place.Col) << 16 | place.Row);
    ReadIfSound([&] {
        TByteReader in = whole.Reader();
        FCommonFormulas[key] = {whole, ReadNarrowArea(in)};
    });
}

TXLSCellValue TCellReader::ReadResult(TByteReader result) {
    if (const auto value = ReadFormulaValue(result))
        return *value;
    const bool isBiff2 = FContext.Book.Version == xvExcel21;
    const auto text = FContext.Stream.NextIf(isBiff2 ? TRecId::String2 : TRecId::String);
    if (!text)
        return QString();
    TContinuedRecord in = FContext.Stream.Continued(*text);
    return FContext.Text(in, isBiff2 ? in.U8() : in.U16());
}

TXLSCellFormula TCellReader::Translate(const TPlace& place, TBytes tokens, TBytes extra) const {
    const auto key = CommonKey(tokens);
    if (!key)
        return {.Ptgs = TranslateBiffFormula(tokens, extra, FContext.Formulas)};
    const auto common = FCommonFormulas.find(*key);
    if (common == FCommonFormulas.end()) {
        const QString message = QStringLiteral("Fixup error in shared formula at C=%1,R=%2 (%3)");
        throw EFormatError(message.arg(place.Col).arg(place.Row).arg(ColRowToRefStr(place.Col, place.Row)));
    }
    return TranslateCommon(place, common->second);
}

TXLSCellFormula TCellReader::TranslateCommon(const TPlace& place, const TCommonFormula& common) const {
    const auto translate = [&](int offset, const TBiffFormulaOwner& owner) {
        TByteReader in = common.Record.Reader(offset);
        const TBytes tokens = in.Bytes(in.U16());
        return TranslateBiffFormula(tokens, in.Rest(), FContext.Formulas, owner);
    };
    if (IsShared(common.Record.Id))
        return {.Ptgs = translate(8, {TBiffFormulaOwner::TKind::Shared, place.Col, place.Row})};

    if (!common.Area.Contains(place.Col, place.Row))
        throw EFormatError("The cell lies outside its array.");
    const bool isArray = common.Record.Id == TRecId::Array;
    const TXLSCellRef first{common.Area.Col1, common.Area.Row1};
    if (first != TXLSCellRef{place.Col, place.Row})
        return {.FormulaType = isArray ? xcftArrayChild97 : xcftDataTableChild, .Parent = first};
    TXLSCellFormula formula{.FormulaType = isArray ? xcftArray : xcftDataTable, .TargetRef = common.Area};
    if (isArray)
        formula.Ptgs = translate(12, {});
    else
        ReadTable(common.Record.Reader(6), formula);
    return formula;
}

} // namespace Biff
