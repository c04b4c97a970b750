#include "spreadsheet/biff/records/Tolerance.h"
#include "spreadsheet/biff/records/Values.h"
#include "spreadsheet/engine/clipboard/ClipboardReaders.h"
#include "spreadsheet/formula/biff/BiffPtgs.h"
#include "spreadsheet/ooxml/package/OPC_XLSX.h"

namespace {

// [MS-XLSB] 2.3.2
enum class TBrt : uint32_t {
    RowHdr = 0,
    CellRk = 2,
    CellError = 3,
    CellBool = 4,
    CellReal = 5,
    CellSt = 6,
    FmlaString = 8,
    FmlaNum = 9,
    FmlaBool = 10,
    FmlaError = 11,
    CellRString = 62,
    BeginSheet = 129,
    BeginSheetData = 145,
    WsDim = 148,
};

/// After the column and the format.
constexpr int CellValueOffset = 8;

struct TBrtRecord {
    TBrt Id;
    TByteReader Body;
};

// [MS-XLSB] 2.1.4: seven bits a byte, lowest first; the eighth says that another byte follows.
uint32_t ReadVariable(TByteReader& in, int maxBytes) {
    uint32_t value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        const uint8_t byte = in.U8();
        value |= uint32_t(Biff::Bits(byte, 0, 7)) << (7 * i);
        if (!Biff::Bit(byte, 7))
            break;
    }
    return value;
}

/// Nothing once no whole record is left.
std::optional<TBrtRecord> NextRecord(TByteReader& in) {
    std::optional<TBrtRecord> record;
    if (!in.AtEnd())
        Biff::ReadIfSound([&] { record = TBrtRecord{TBrt(ReadVariable(in, 2)), in.Sub(ReadVariable(in, 4))}; });
    return record;
}

QString ReadText(TByteReader in) {
    return in.Utf16(in.U32());
}

/// Nothing for a record that holds no value of its own.
std::optional<TXLSCellValue> ReadValue(const TBrtRecord& record) {
    const auto value = [&] { return record.Body.At(CellValueOffset); };
    switch (record.Id) {
    case TBrt::CellRk:
        return Biff::NumberValue(Biff::DecodeRK(value().U32()));
    case TBrt::CellReal:
    case TBrt::FmlaNum:
        return Biff::NumberValue(value().F64());
    case TBrt::CellError:
    case TBrt::FmlaError:
        return ErrorCodeToCellError(value().U8());
    case TBrt::CellBool:
    case TBrt::FmlaBool:
        return value().U8() == 1;
    case TBrt::CellSt:
    case TBrt::FmlaString:
        return ReadText(value());
    case TBrt::CellRString:
        return ReadText(record.Body.At(CellValueOffset + 1));
    default:
        return std::nullopt;
    }
}

} // namespace

void TXLSBIFF12Clipboard::Read(TBytes archive) {
    if (archive.empty())
        return;
    TOPC_XLSX package(archive);
    if (const TOPCItem* sheet = package.FindSheetBin(1))
        ReadSheet(TByteReader(AsBytes(package.SaveItemData(*sheet).Read())));
}

void TXLSBIFF12Clipboard::ReadSheet(TByteReader in) {
    if (const auto first = NextRecord(in); !first || first->Id != TBrt::BeginSheet)
        return;
    bool inData = false;
    uint32_t row = 0;
    while (const auto record = NextRecord(in)) {
        Biff::ReadIfSound([&] {
            if (!inData && record->Id == TBrt::WsDim)
                SetOrigin(record->Body.At(8).U32(), record->Body.At(0).U32());
            else if (!inData)
                inData = record->Id == TBrt::BeginSheetData;
            else if (record->Id == TBrt::RowHdr)
                row = record->Body.At(0).U32();
            else if (const auto value = ReadValue(*record))
                Store(record->Body.At(0).U32(), row, *value);
        });
    }
}
