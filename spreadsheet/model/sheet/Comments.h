#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/cells/SharedStrings.h"

#include <QStringList>

/// The reading of the characters from Sb up to Eb.
struct TXc12PhoneticRun {
    int Sb = 0;
    int Eb = 0;
    QString Text;
};

/// A note on a cell.
struct TXc12Comment {
    int Col = 0;
    int Row = 0;
    QString Text;
    TXc12FontRuns FontRuns;
    std::vector<TXc12PhoneticRun> PhoneticRuns;
    QString Author;
    QString GUID;

    /// The corners of the note's box, with offsets in pixels. All 0 when the file places none.
    int Col1 = 0;
    int Col1Offs = 0;
    int Row1 = 0;
    int Row1Offs = 0;
    int Col2 = 0;
    int Col2Offs = 0;
    int Row2 = 0;
    int Row2Offs = 0;

    uint32_t Color = 0xFFFFE1;
    bool AutoVisible = false; ///< Shown without pointing at the cell.

    /// The text without a leading "Author:".
    QString PlainTextNoAuthor() const;

    /// The runs of the old text go.
    void SetPlainText(const QString& text);
};

/// A sheet's notes.
class TXc12Comments : public std::vector<TXc12Comment> {
public:
    QStringList Authors; ///< As the file lists them.

    TXc12Comment& Add() { return emplace_back(); }

    /// Null when the cell has none.
    const TXc12Comment* Find(int col, int row) const;
    TXc12Comment* Find(int col, int row);

    void Delete(const TXLSCellArea& area);

    /// Notes at the destination give way.
    void Move(const TXLSCellArea& source, int deltaCol, int deltaRow);
};
