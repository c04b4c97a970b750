#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/engine/sheet/Worksheet.h"

/// Where one paste goes. Empty data pastes nothing, and a damaged record costs only its own cells.
class TXLSClipboardReader {
public:
    TXLSClipboardReader(TXLSWorksheet& sheet, int col, int row) : FSheet(sheet), FCol(col), FRow(row) {}

protected:
    /// The cell that one of the copied block lands on, which is made in the default format when it is missing.
    /// Nothing outside the sheet.
    std::optional<TXLSCellRef> NeedTarget(int64_t col, int64_t row) const;
    void Store(int64_t col, int64_t row, const TXLSCellValue& value) const;

    /// Names the block's top left cell, which is A1 at first.
    void SetOrigin(int64_t col, int64_t row);

    TXLSWorksheet& FSheet;

private:
    int FCol;
    int FRow;
    int64_t FOriginCol = 0;
    int64_t FOriginRow = 0;
};

/// Lines of fields that are separated by tabs. An empty field leaves its cell alone.
class TXLSTextClipboard : public TXLSClipboardReader {
public:
    using TXLSClipboardReader::TXLSClipboardReader;

    void Read(QString text) const;

private:
    void StoreField(TXLSCellRef cell, const QString& field) const;
    bool StoreFormula(TXLSCellRef cell, QStringView formula) const;
};

/// A compound file with a workbook whose first sheet holds the block.
class TXLSBIFF8Clipboard : public TXLSClipboardReader {
public:
    using TXLSClipboardReader::TXLSClipboardReader;

    void Read(TBytes file);

private:
    void ReadRecord(Biff::TXLSStream& stream, const Biff::TRecord& record);
};

/// A package with a binary workbook whose first sheet holds the block.
class TXLSBIFF12Clipboard : public TXLSClipboardReader {
public:
    using TXLSClipboardReader::TXLSClipboardReader;

    void Read(TBytes archive);

private:
    void ReadSheet(TByteReader in);
};
