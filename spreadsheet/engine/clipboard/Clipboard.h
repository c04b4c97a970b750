#pragma once

class QMimeData;
class TXLSWorkbook;

/// Pastes the values that another program has copied: tab-separated text, or a workbook in BIFF8 or BIFF12.
/// Cells keep their formats, what falls outside the sheet is dropped, and nothing is calculated.
class TXLSClipboard {
public:
    explicit TXLSClipboard(TXLSWorkbook& workbook) : FWorkbook(workbook) {}

    /// Puts the top left cell of the copied block at that position.
    void PasteFromClipboard(int sheet, int col, int row) const;

    /// Takes the first of the data's formats that it knows, if any. Throws EFormatError for a workbook that cannot
    /// be opened.
    void Paste(const QMimeData& data, int sheet, int col, int row) const;

private:
    TXLSWorkbook& FWorkbook;
};
