#pragma once

#include "spreadsheet/model/sheet/Comments.h"

class TXLSWorksheet;

/// Writes and reads a sheet's notes. The list itself is Xc12Sheet().Comments.
class TXLSComments {
public:
    explicit TXLSComments(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// Goes before the text of each new note, in bold.
    QString DefaultAuthor;

    // These replace the cell's note.
    TXc12Comment& Add(int col, int row, const QString& text) const;
    TXc12Comment& SetAsSimpleTags(int col, int row, const QString& text) const;

    /// The author becomes the default one.
    TXc12Comment& Add(int col, int row, const QString& text, const QString& author);

    /// Empty when the cell has no note.
    QString GetAsPlainText(int col, int row) const;

private:
    const TXLSWorksheet& FSheet;
};
