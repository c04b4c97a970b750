#include "base/CompoundFile.h"
#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"
#include "spreadsheet/engine/clipboard/ClipboardReaders.h"

using namespace Biff;

namespace {

/// After the row, the column and the format.
constexpr int CellValueOffset = 6;
constexpr int FormulaLengthOffset = 20;

/// A format and an RK number.
constexpr size_t MulRkItemSize = 6;

std::optional<TRecord> NextBeforeEof(TXLSStream& stream) {
    const auto record = stream.Next();
    return record && record->Id != TRecId::Eof ? record : std::nullopt;
}

bool SeekFirstSheet(TXLSStream& stream) {
    while (const auto record = NextBeforeEof(stream)) {
        if (record->Id == TRecId::BoundSheet) {
            stream.Seek(record->Reader().U32());
            stream.NextIf(TRecId::Bof);
            return true;
        }
    }
    return false;
}

QString ReadText(TXLSStream& stream, const TRecord& record, int offset) {
    TContinuedRecord in = stream.Continued(record);
    in.Skip(offset);
    return in.StringBody(in.U16());
}

std::optional<TXLSCellValue> ReadResult(TXLSStream& stream, const TRecord& formula) {
    const auto value = ReadFormulaValue(formula.Reader(CellValueOffset));
    if (!value) {
        const auto text = stream.NextIf(TRecId::String);
        return text ? std::optional<TXLSCellValue>(ReadText(stream, *text, 0)) : std::nullopt;
    }
    const bool isUnfounded = std::holds_alternative<double>(*value) && formula.Reader(FormulaLengthOffset).U16() == 0;
    return isUnfounded ? std::nullopt : value;
}

/// Nothing for a record that holds no value of its own.
std::optional<TXLSCellValue> ReadValue(TXLSStream& stream, const TRecord& record) {
    switch (record.Id) {
    case TRecId::Number:
        return NumberValue(record.Reader(CellValueOffset).F64());
    case TRecId::Rk:
    case TRecId::Rk2:
        return NumberValue(DecodeRK(record.Reader(CellValueOffset).U32()));
    case TRecId::Label:
    case TRecId::RString:
        return ReadText(stream, record, CellValueOffset);
    case TRecId::BoolErr:
        return ReadBoolErr(record.Reader(CellValueOffset));
    case TRecId::Formula:
        return ReadResult(stream, record);
    default:
        return std::nullopt;
    }
}

} // namespace

void TXLSBIFF8Clipboard::Read(TBytes file) {
    if (file.empty())
        return;
    const TCompoundFile storage(file);
    TXLSStream stream(storage.Read(FindWorkbookStream(storage)));
    if (!SeekFirstSheet(stream))
        return;
    while (const auto record = NextBeforeEof(stream))
        ReadIfSound([&] { ReadRecord(stream, *record); });
}

void TXLSBIFF8Clipboard::ReadRecord(TXLSStream& stream, const TRecord& record) {
    if (record.Id == TRecId::Bof) {
        // An embedded chart keeps its data in cell records of its own.
        stream.SkipSubstream();
    } else if (record.Id == TRecId::Dimensions) {
        SetOrigin(record.Reader(8).U16(), record.Reader().U32());
    } else if (record.Id == TRecId::MulRk) {
        TByteReader in = record.Reader();
        const int row = in.U16();
        for (int col = in.U16(); in.Remaining() > MulRkItemSize; ++col)
            Store(col, row, NumberValue(DecodeRK(in.Sub(MulRkItemSize).At(2).U32())));
    } else if (const auto value = ReadValue(stream, record)) {
        Store(record.Reader(2).U16(), record.Reader().U16(), *value);
    }
}
