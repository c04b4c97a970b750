#pragma once

#include <QString>

class TXLSWorkbook;

struct TXLSFindData {
    int Sheet = 0;
    int Col = 0;
    int Row = 0;
    int TextPos = 0; ///< From 1, in Text.
    QString Text;    ///< The whole text of the cell.
};

/// Finds one occurrence after another in the unformatted text of a workbook's cells, sheet by sheet and row by row.
class TXLSTextSearch {
public:
    explicit TXLSTextSearch(TXLSWorkbook& workbook) : FWorkbook(workbook) {}

    /// Starts over.
    void BeginFindText() { FLast = {}; }

    /// False after the last match.
    bool FindText(const QString& text, bool caseInsensitive);

    /// The last match. Throws when there is none.
    const TXLSFindData& GetFindData() const;

private:
    TXLSWorkbook& FWorkbook;
    TXLSFindData FLast;
};
