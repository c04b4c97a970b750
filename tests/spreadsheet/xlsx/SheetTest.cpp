#include "tests/spreadsheet/xlsx/TestWorkbook.h"

TEST(XlsxSheet, HasItsViewsColumnsAndPrintSettings) {
    TTestWorkbook book;
    book.Sheet(
        "<sheetPr><tabColor indexed='10'/><pageSetUpPr fitToPage='1'/></sheetPr><sheetViews><sheetView "
        "showGridLines='0'>"
        "<pane ySplit='2' topLeftCell='A3' state='frozen'/><selection sqref='A1:B2 D4'/></sheetView></sheetViews>"
        "<sheetFormatPr defaultRowHeight='15'/><cols><col min='2' max='99999' width='12.5' hidden='1'/></cols>"
        "<sheetProtection password='CC1A' sheet='1'/><scenarios show='1'><scenario name='S'><inputCells r='B3' "
        "val='4'/></scenario></scenarios>"
        "<mergeCells><mergeCell ref='D4:B2'/><mergeCell/></mergeCells><pageMargins left='1.25'/>"
        "<pageSetup orientation='landscape' "
        "r:id='printerSettings'/>"
        "<headerFooter><oddHeader>&amp;CTop</oddHeader></headerFooter><rowBreaks count='9'><brk id='20' "
        "man='1'/></rowBreaks>");
    book.Attach("one.xml", "printerSettings", "tray 2");
    const TXc12DataWorksheet& sheet = book.Load();
    EXPECT_EQ(sheet.SheetPr.TabColor, IndexColorToXc12Color(10));
    EXPECT_TRUE(sheet.SheetPr.PageSetupPr.FitToPage);
    ASSERT_EQ(sheet.SheetViews.size(), 1u);
    EXPECT_TRUE(sheet.SheetViews[0].Pane.IsFrozen() && !sheet.SheetViews[0].ShowGridLines);
    EXPECT_EQ(sheet.SheetViews[0].Selection.at(0).SQRef.DelimitedText(), "A1:B2 D4");
    EXPECT_EQ(sheet.Columns.Find(0), nullptr);
    EXPECT_TRUE(sheet.Columns.Find(XLSMaxCol)->EqualProps({.Width = 12.5, .Options = {xcoHidden}}));
    EXPECT_EQ(sheet.SheetProtection.Password, 0xCC1A);
    EXPECT_EQ(std::tuple(sheet.Scenarios.Show, sheet.Scenarios.at(0).InputCells.at(0).Row), std::tuple(1, 2));
    EXPECT_EQ(sheet.MergedCells.DelimitedText(), "B2:D4");
    EXPECT_EQ(std::tuple(sheet.PageSetup.Orientation, sheet.PageSetup.PrinterSettings.Data.Read()),
              std::tuple(x12oLandscape, "tray 2"));
    EXPECT_EQ(sheet.PageSetup.PaperSize, int(psLetter));
    EXPECT_EQ(sheet.HeaderFooter.OddHeader, "&CTop");
    EXPECT_EQ(sheet.RowBreaks.at(0).Id, 20);
    EXPECT_EQ(book.Worksheets[1].SheetViews.size(), 1u);
    // The attributes that a file leaves out are 0; a sheet without the element keeps the usual margins.
    const TXc12PageMargins& margins = sheet.PageMargins;
    EXPECT_EQ(std::tuple(margins.Left, margins.Right, margins.Top, margins.Header), std::tuple(1.25, 0.0, 0.0, 0.0));
    EXPECT_EQ(book.Worksheets[1].PageMargins.Left, 0.7);
}

TEST(XlsxSheet, HasItsFiltersConditionsAndLinks) {
    TTestWorkbook book;
    book.Sheet("<autoFilter ref='A1:C9'><filterColumn colId='1'><customFilters and='1'><customFilter "
               "operator='notEqual' val='a'/>"
               "<customFilter val='b'/></customFilters></filterColumn></autoFilter><conditionalFormatting sqref='A:A'>"
               "<cfRule type='cellIs' dxfId='7' operator='between'><formula>1</formula><formula>9</formula></cfRule>"
               "<cfRule type='dataBar'><dataBar><cfvo type='min'/><cfvo type='percentile' val='90'/><color "
               "rgb='FF638EC6'/></dataBar></cfRule>"
               "</conditionalFormatting><dataValidations><dataValidation type='list' "
               "sqref='B2'><formula1>\"a,b\"</formula1></dataValidation>"
               "</dataValidations><hyperlinks><hyperlink ref='A1' r:id='web'/><hyperlink ref='A2' "
               "location='Total'/></hyperlinks>");
    book.Link("one.xml", "web", "hyperlink", "https://example.org/?a&amp;b");
    const TXc12DataWorksheet& sheet = book.Load();
    const TXc12FilterColumn& filter = sheet.Autofilter.FilterColumns.at(0);
    EXPECT_TRUE(filter.CustomFilters.Assigned && !filter.Top10.Assigned);
    EXPECT_EQ(std::tuple(filter.CustomFilters.Filter1.Operator_, filter.CustomFilters.Filter2.Val),
              std::tuple(x12foNotEqual, "b"));
    const std::vector<TXc12CfRule>& rules = sheet.ConditionalFormatting.at(0).CfRules;
    EXPECT_EQ(std::tuple(rules.at(0).Operator_, rules[0].DXF, rules[0].Formulas[1]), std::tuple(x12cfoBetween, 7, "9"));
    EXPECT_EQ(rules.at(1).DataBar.Cfvo2.Type_, x12ctPercentile);
    EXPECT_EQ(sheet.DataValidations.Find(1, 1)->Formula1, "\"a,b\"");
    EXPECT_EQ(sheet.Hyperlinks.Find(0, 0)->Address, "https://example.org/?a&b");
    EXPECT_EQ(sheet.Hyperlinks.Find(0, 1)->HyperlinkType, xhltWorkbook);
}

TEST(XlsxSheet, HasTablesThatFormulasCanName) {
    TTestWorkbook book;
    book.Sheet(
        "<sheetData><row r='2'><c><v>2</v></c><c><f>SUM(Sales[Net])</f></c></row><row><c><v>3</v></c></row></sheetData>"
        "<tableParts><tablePart r:id='table'/></tableParts>");
    book.Attach(
        "one.xml", "table",
        "<table XMLNS name='Sales' ref='A1:A3'><tableColumns><tableColumn name='Net' totalsRowFunction='countNums'>"
        "<calculatedColumnFormula array='1'>1+1</calculatedColumnFormula></tableColumn></tableColumns></table>");
    const TXc12TableColumn& column = book.Load().Tables.at(0).TableColumns.at(0);
    EXPECT_EQ(std::tuple(column.TotalsRowFunction, column.CalculatedColumnFormula.Content),
              std::tuple(x12trfCountNums, "1+1"));
    book.Formulas.Calculate();
    EXPECT_EQ(book.Value("B2"), TXLSCellValue(5.0));
}

TEST(XlsxSheet, HasCommentsWhateverIsWrongWithTheirBoxes) {
    TTestWorkbook book;
    book.Sheet("<legacyDrawing r:id='vmlDrawing'/>");
    book.Attach("one.xml", "comments",
                "<comments XMLNS><authors><author>Ann</author></authors><commentList><comment "
                "ref='B3'><text><t>Plain</t></text></comment>"
                "<comment ref='A1' "
                "authorId='5'><text><r><rPr><b/></rPr><t>Rich</t></r></text></comment></commentList></comments>");
    book.Attach("one.xml", "vmlDrawing",
                "<xml><v:shape fillcolor='#cfc [42]'><x:ClientData><x:Anchor>\n 2, 15, 1, 10, 4, 15, 5, "
                "4</x:Anchor><x:Row>2</x:Row>"
                "<x:Column>1</x:Column></x:ClientData></v:shape><v:shape><x:ClientData><x:Anchor>1, "
                "x</x:Anchor><x:Row>0</x:Row>"
                "<x:Column>0</x:Column></x:ClientData></v:shape><v:shape><br></v:shape></xml>");
    const TXc12Comments& comments = book.Load().Comments;
    const auto facts = [](const TXc12Comment& note) {
        return std::tuple(note.Text, note.Author, note.Col1, note.Row2Offs, note.Color);
    };
    EXPECT_EQ(facts(*comments.Find(1, 2)), std::tuple("Plain", "Ann", 2, 4, 0xCCFFCCu));
    EXPECT_EQ(facts(*comments.Find(0, 0)), std::tuple("Rich", "", 0, 0, 0xFFFFE1u));
}
