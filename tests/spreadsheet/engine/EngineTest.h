#pragma once

#include "base/MappedFile.h"
#include "spreadsheet/engine/Engine.h"
#include "spreadsheet/engine/transfer/Csv.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

/// A workbook with American settings, addressed by reference text.
class TEngineTest : public testing::Test {
protected:
    TEngineTest() { Book.Manager().Locale = {}; }

    TXLSWorksheet& Sheet(int index = 0) { return Book[index]; }

    static TXLSCellArea Area(const char* text) { return ParseAreaRef(std::string_view(text)).value(); }

    /// Fills a sheet from CSV text, in which "=" starts a formula.
    void Fill(std::string_view csv, int index = 0) {
        TXLSWorksheet& sheet = Sheet(index);
        ImportCSVLines(sheet, csv);
        sheet.MMUCells().ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
            if (const QString text = sheet.GetAsString(cell.Col(), row); text.startsWith(u'='))
                sheet.SetAsFormula(cell.Col(), row, text.mid(1));
        });
        Book.Calculate();
    }

    static QByteArray Content(const QString& path) { return ToByteArray(TMappedFile(path).Bytes()); }

    /// An area as CSV text with "|" for line ends.
    QString Dump(const char* area, bool formulas = false, int index = 0) {
        ExportCSVFile(Sheet(index), Folder.Path("dump.csv"), {.Formulas = formulas, .Areas = {Area(area)}});
        return QString::fromUtf8(Content(Folder.Path("dump.csv")).chopped(2)).replace("\r\n", "|");
    }

    TZEZAridErozoZE5 Book;
    TScratchFolder Folder;
};
