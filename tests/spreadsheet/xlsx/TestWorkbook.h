#pragma once

#include "base/Limits.h"
#include "spreadsheet/formula/FormulaHandler.h"
#include "spreadsheet/model/Manager.h"
#include "spreadsheet/xlsx/ReadXLSX.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

/// A package with the sheets "One" and "Two", to which a test adds what it is about before it loads it.
class TTestWorkbook : public TPackageBuilder, public TXc12Manager {
public:
    TTestWorkbook() {
        Link("", "main", "officeDocument", "book.xml");
        Link("book.xml", "one", "worksheet", "one.xml").Link("book.xml", "two", "worksheet", "two.xml");
        Book("");
        Sheet("");
        Part("two.xml", "<worksheet XMLNS/>");
    }

    void Book(const QByteArray& content, const QByteArray& moreSheets = {}) {
        Part("book.xml", "<workbook XMLNS><sheets><sheet name='One' sheetId='7' r:id='one'/>"
                         "<sheet name='Two' state='veryHidden' r:id='two'/>" +
                             moreSheets + "</sheets>" + content + "</workbook>");
    }

    void Sheet(const QByteArray& content) { Part("one.xml", "<worksheet XMLNS>" + content + "</worksheet>"); }
    void Rows(const QByteArray& rows) { Sheet("<sheetData>" + rows + "</sheetData>"); }

    /// Adds the part "KIND.xml", which its owner knows by the id KIND.
    void Attach(const QString& owner, const QString& kind, const QByteArray& content) {
        Part(kind + ".xml", content).Link(owner, kind, kind, kind + ".xml");
    }

    /// Gives the first sheet.
    TXc12DataWorksheet& Load() { return Load(Finish()); }

    TXc12DataWorksheet& Load(const QByteArray& archive) {
        Clear();
        TXLSReadXLSX(*this, Formulas).LoadFromStream(AsBytes(archive));
        return Worksheets[0];
    }

    TXLSCellValue Value(std::string_view cell) const {
        return Worksheets[0].Cells.GetValue(ParseCellRef(cell)->Col, ParseCellRef(cell)->Row);
    }

    QString Formula(std::string_view cell) const {
        return Formulas.CellFormulaText(0, ParseCellRef(cell)->Col, ParseCellRef(cell)->Row);
    }

    TXLSFormulaHandler Formulas{*this};
};
