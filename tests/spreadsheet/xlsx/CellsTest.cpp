#include "tests/spreadsheet/xlsx/TestWorkbook.h"

TEST(XlsxCells, KeepsEveryKindOfValue) {
    const std::pair<QByteArray, TXLSCellValue> cases[] = {
        {"><v>1E-13</v>", 1e-13},
        {"t='b'><v>1</v>", true},
        {"t='e'><v>#N/A</v>", errNA},
        {"t='e'><v>#SPILL!</v>", errSpill},
        {"t='e'><v>#BUSY!</v>", QString("#BUSY!")},
        {"t='s'><v>1</v>", QString("a\r\nb ")},
        {"t='s'><v>2</v>", {}},
        {"t='s'><v>-1</v>", {}},
        {"t='s'><v/>", {}},
        {"t='str'><v>&#233;<![CDATA[<]]></v>", QString("é<")},
        {"t='d'><v>2024-03-15T12:00:00Z</v>", 45366.5},
        {"t='inlineStr'><is><r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r><rPh><t>c</t></rPh></is>", QString("ab")},
        {"t='inlineStr'><v>only a value</v>", QString("only a value")},
        {"t='unlisted'><v>5</v>", 5.0},
        {"><v>no number</v>", QString("no number")},
        {"t='s'><f>B1</f><v>0</v>", QString("first")},
        {"><f t='shared' si='4000000000'/><v>3</v>", 3.0},
        {"s='99999'><f>1+*</f><v>4</v>", 4.0},
    };
    for (const auto& [cell, value] : cases) {
        TTestWorkbook book;
        book.Attach("book.xml", "sharedStrings", "<sst XMLNS><si><t>first</t></si><si><t>a_x000D_\nb </t></si></sst>");
        book.Rows("<row><c " + cell + "</c></row>");
        EXPECT_EQ(book.Load().Cells.FindCell(0, 0)->Style(), 0);
        EXPECT_EQ(book.Value("A1"), value) << cell.data();
    }
}

TEST(XlsxCells, CountsDatesInTheWorkbooksSystem) {
    TTestWorkbook book;
    book.Book("<workbookPr date1904='1'/>");
    book.Rows("<row><c t='d'><v>1904-01-03</v></c><c t='d'><v>06:00:00</v></c></row>");
    book.Load();
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(2.0));
    EXPECT_EQ(book.Value("B1"), TXLSCellValue(0.25));
}

TEST(XlsxCells, PlacesCellsAndRowsThatHaveNoReference) {
    TTestWorkbook book;
    book.Rows("<row/><row ht='15.75' hidden='1'><c/><c><v>1</v></c></row>"
              "<row r='7'><c><v>2</v></c><c r='D7'/><c><v>3</v></c></row><row><c><v>4</v></c></row><row r='9999999999' "
              "ht='5'/>");
    const TXLSCellMMU& cells = book.Load().Cells;
    for (const auto& [cell, value] : {std::pair("B2", 1.0), {"A7", 2.0}, {"E7", 3.0}, {"A8", 4.0}})
        EXPECT_EQ(book.Value(cell), TXLSCellValue(value)) << cell;
    EXPECT_EQ(cells.FindRow(1)->Height, 315);
    EXPECT_TRUE(cells.FindRow(1)->Options.Has(xroHidden));

    book.Rows("<row><c r='A1048577'><v>1</v></c></row>");
    EXPECT_THROW(book.Load(), EFormatError);
}

TEST(XlsxCells, GivesSharedFormulasToTheCellsOfTheirArea) {
    TTestWorkbook book;
    book.Rows("<row><c r='B1'><f t='shared' ref='B1:C2' si='0'>A1*Two!$A$1</f><v>1</v></c>"
              "<c><f t='shared' ref='C1:C3' si='1'>)(</f><v>2</v></c></row>"
              "<row><c r='C2'><f t='shared' si='0'/><v>3</v></c><c><f t='shared' si='0'/><v>4</v></c></row>"
              "<row><c r='C3'><f t='shared' si='1'/><v>5</v></c></row>");
    book.Load();
    EXPECT_EQ(book.Formula("C2"), "B2*Two!$A$1");
    EXPECT_EQ(book.Formula("D2"), "");
    book.Formulas.Calculate();
    for (const auto& [cell, value] : {std::pair("C1", 2.0), {"C2", 0.0}, {"D2", 4.0}, {"C3", 5.0}})
        EXPECT_EQ(book.Value(cell), TXLSCellValue(value)) << cell;
}

TEST(XlsxCells, TiesTheCellsOfArraysAndDataTablesToTheirFormula) {
    TTestWorkbook book;
    book.Rows("<row><c><f t='array' ref='A1:B2'>{1,2;3,4}</f></c><c/><c><f t='dataTable' ref='C1:C2' dtr='1' "
              "r1='F9'/></c></row>"
              "<row><c/><c><f ca='1'/><v>9</v></c><c/></row><row><c><v>7</v></c></row>");
    const TXLSCellMMU& cells = book.Load().Cells;
    const TXLSCellFormula table = *cells.GetFormula(*cells.FindCell(2, 0));
    EXPECT_EQ(std::tuple(table.FormulaType, table.TableOptions, table.R1),
              std::tuple(xcftDataTable, 8, TXLSCellRef{5, 8}));
    EXPECT_EQ(cells.GetFormula(*cells.FindCell(2, 1))->FormulaType, xcftDataTableChild);
    EXPECT_FALSE(cells.FindCell(0, 2)->IsFormula());
    book.Formulas.Calculate();
    EXPECT_EQ(book.Value("B2"), TXLSCellValue(4.0));
}

TEST(XlsxCells, TellAFormulaWithoutAResultFromOneWithAnEmptyText) {
    // Some libraries write a text formula with no value element: that formula was never calculated.
    const std::pair<QByteArray, bool> cases[] = {
        {"<c t='str'><f>A2&amp;B2</f></c>", true},
        {"<c><f>A2&amp;B2</f></c>", true},
        {"<c t='str'><f>A2&amp;B2</f><v/></c>", false},
        {"<c t='str'><f>A2&amp;B2</f><v></v></c>", false},
    };
    for (const auto& [cell, missing] : cases) {
        TTestWorkbook book;
        book.Rows("<row>" + cell + "</row><row><c t='inlineStr'><is><t>x</t></is></c><c><v>1</v></c></row>");
        book.Load();
        EXPECT_EQ(book.ResultsMissing, missing) << cell.data();
        EXPECT_EQ(book.Value("A1"), missing ? TXLSCellValue(errNA) : TXLSCellValue(QString())) << cell.data();
        book.Formulas.Calculate();
        EXPECT_EQ(book.Value("A1"), TXLSCellValue(QString("x1"))) << cell.data();
    }
}

TEST(XlsxCells, GoToTheHostInsteadOfTheStoreWhenReadDirectly) {
    TTestWorkbook book;
    book.Rows("<row ht='9'><c><f t='shared' ref='A1:C1' si='0'>A2</f><v>1</v></c><c s='1'/><c><f t='shared' "
              "si='0'/><v>2</v></c></row>");
    book.DirectRead = true;
    QStringList heard;
    book.OnReadCell = [&](const TXLSEventCell& cell) {
        heard << cell.Formula + '=' + QString::number(std::get<double>(cell.Value));
    };
    EXPECT_EQ(book.Load().Cells.NextRow(0), -1);
    EXPECT_EQ(heard.join(' '), "A2=1 C2=2");
}

TEST(XlsxCells, StreamFromALargePartWhoseDamageIsNoticed) {
    TTestWorkbook book;
    const QByteArray rows = QByteArray("<row><c><v>1</v></c></row>").repeated(50'000);
    book.Rows(rows);
    EXPECT_EQ(book.Load().Cells.Dimension(), (TXLSCellArea{0, 0, 0, 49'999}));

    QByteArray archive = book.Finish();
    const qsizetype nameInDirectory = archive.indexOf("one.xml", archive.indexOf("PK\1\2"));
    constexpr int ChecksumBeforeName = 30;
    archive[nameInDirectory - ChecksumBeforeName] = ~archive[nameInDirectory - ChecksumBeforeName];
    EXPECT_THROW(book.Load(archive), EFormatError);

    book.Rows("<row></oops>" + rows);
    EXPECT_THROW(book.Load(), EFormatError);
}

TEST(XlsxCells, KeepOnlyTheirResultsOnceCopiedFormulasOutgrowTheFile) {
    TTestWorkbook book;
    book.Rows("<row><c><f t='shared' ref='A:A' si='0'>1" + QByteArray("+B1").repeated(2000) + "</f></c></row>" +
              QByteArray("<row><c><f t='shared' si='0'/><v>5</v></c></row>").repeated(49'999));
    const TXLSCellMMU& cells = book.Load().Cells;
    EXPECT_TRUE(cells.FindCell(0, 1000)->IsFormula());
    EXPECT_FALSE(cells.FindCell(0, 49'999)->IsFormula());
    EXPECT_EQ(book.Value("A50000"), TXLSCellValue(5.0));
}
