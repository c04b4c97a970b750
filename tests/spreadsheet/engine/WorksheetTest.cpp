#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/TextSearch.h"
#include "spreadsheet/engine/sheet/AutoFit.h"
#include "spreadsheet/engine/sheet/RefAccess.h"
#include "tests/spreadsheet/engine/EngineTest.h"

#include <QLocale>

using Worksheet = TEngineTest;

TEST_F(Worksheet, TakesTypedTextAndGivesItBack) {
    const std::pair<const char*, TXLSCellType> cases[] = {
        {"1.5", xctFloat},  {"TRUE", xctBoolean},    {"#N/A", xctError},        {"word", xctString},
        {"'12", xctString}, {"'=A1", xctString},     {"=1+2", xctFloatFormula}, {"=", xctString},
        {"", xctBlank},     {"3/15/2024", xctFloat}, {"6:30:00 PM", xctFloat},
    };
    int row = 0;
    for (const auto& [text, type] : cases) {
        Sheet().EnterText(0, ++row, text);
        EXPECT_EQ(Sheet().GetCellType(0, row), type) << text;
        EXPECT_EQ(Sheet().GetEditText(0, row), text);
    }
    EXPECT_THROW(Sheet().EnterText(0, 1, "=1+"), EError);
    EXPECT_EQ(Sheet().GetAsFloat(0, 1), 1.5);
    EXPECT_THROW(Sheet().GetAsBoolean(0, 1), EError);
}

TEST_F(Worksheet, TakesTypedNumbersInEveryFormWithTheFormatThatShowsThem) {
    const struct {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {
        {"1 1/2", 1.5, "1 1/2"},
        {"3 3/4", 3.75, "3 3/4"},
        {"-2 5/16", -2.3125, "-2  5/16"},
        {"0 1/3", 1 / 3.0, " 1/3"},
        {"13/14", 13 / 14.0, " 13/14"},
        {"15%", 0.15, "15%"},
        {"-2.5 %", -0.025, "-2.50%"},
        {"$12.50", 12.5, "$12.50"},
        {"-$1,200", -1200, "-$1,200"},
        {"($3.10)", -3.1, "($3.10)"},
        {"(3)", -3, "-3"},
        {"1,234.5", 1234.5, "1,234.50"},
        {"+1,234,567", 1234567, "1,234,567"},
        {"1.5E+3", 1500, "1.50E+03"},
        {".5", 0.5, "0.5"},
    };
    int row = 0;
    for (const auto& c : cases) {
        Sheet().EnterText(0, ++row, c.typed);
        EXPECT_EQ(Sheet().GetAsVariant(0, row), TXLSCellValue(c.value)) << c.typed;
        EXPECT_EQ(Sheet().GetAsFmtString(0, row), c.shown) << c.typed;
    }
    // A fraction alone is a date where it can be one; a separator that does not group by threes makes text.
    Sheet().EnterText(1, 0, "1/2/2024");
    EXPECT_TRUE(Sheet().IsDateTime(1, 0));
    for (const char* text : {"1,5", "1,23,456", "12%%", "$5%", "1 1/2/3", "(3"}) {
        Sheet().EnterText(1, 1, text);
        EXPECT_EQ(Sheet().GetCellType(1, 1), xctString) << text;
    }
    // Typed into a cell with a format of its own, the number keeps it; text that reads as a number is edited as text.
    Sheet().EnterText(2, 0, "2024-03-15");
    Sheet().EnterText(2, 0, "1,234");
    EXPECT_EQ(Sheet().GetAsFmtString(2, 0), "5/18/1903");
    Sheet().SetAsString(3, 0, "1 1/2");
    EXPECT_EQ(Sheet().GetEditText(3, 0), "'1 1/2");
    // A region without a currency of its own takes the dollar.
    Book.Manager().Locale = TXLSLocale::From(QLocale(QLocale::English, QLocale::World));
    Sheet().EnterText(3, 1, "$12.50");
    EXPECT_EQ(Sheet().GetAsFmtString(3, 1), "$12.50");
    // In the region's way of writing numbers, with its currency.
    Book.Manager().Locale = TXLSLocale::From(QLocale(QLocale::German, QLocale::Germany));
    row = 0;
    for (const auto& [typed, value, shown] :
         {std::tuple{"12,50 €", 12.5, "12,50 €"}, {"-1.234,5", -1234.5, "-1.234,50"}, {"2,5e3", 2500.0, "2,50E+03"}}) {
        Sheet().EnterText(4, ++row, typed);
        EXPECT_EQ(Sheet().GetAsFloat(4, row), value) << typed;
        EXPECT_EQ(Sheet().GetAsFmtString(4, row), shown) << typed;
    }
}

TEST_F(Worksheet, TakesATypedDateWithItsMonthsName) {
    for (const char* text : {"15 Mar 2024", "March 15, 2024", "15-Mar-24"}) {
        Sheet().EnterText(0, 0, text);
        EXPECT_EQ(Sheet().GetAsVariant(0, 0), TXLSCellValue(45366.0)) << text;
        EXPECT_EQ(Sheet().GetEditText(0, 0), "3/15/2024");
    }
    // Without its year it stays text, and a text that would now read as a date is edited as text.
    Sheet().EnterText(0, 0, "Mar 15");
    EXPECT_EQ(Sheet().GetCellType(0, 0), xctString);
    Sheet().SetAsString(0, 1, "15 Mar 2024");
    EXPECT_EQ(Sheet().GetEditText(0, 1), "'15 Mar 2024");
}

TEST_F(Worksheet, TakesCellsByReferenceText) {
    Book.Errors().SaveToList = true;
    const TXLSRefAccess cells = Sheet().ByRef();
    Sheet().InsertAreaValues(0, 0, std::vector<std::vector<TXLSCellValue>>{{2.5, true}, {3.5}});
    cells.SetAsFormulaRef(u"B2", "A1+B1");
    cells.SetAsVariantRef(u"B0", 1.0);
    EXPECT_EQ(Book.Errors().ErrorList, QStringList(R"(W3004: Invalid cell reference "B0")"));
    EXPECT_EQ(Dump("A1:B2", true), "2.5,3.5|TRUE,A1+B1");
    EXPECT_EQ(cells.GetAsIntegerRef(u"A1"), 2);
    EXPECT_EQ(Sheet().CalculateAsString(1, 1), "6");
    EXPECT_THROW(cells.GetAsStringRef(u"nowhere"), EError);
}

TEST_F(Worksheet, KeepsATooltipWhenALinkChanges) {
    Sheet().MakeHyperlink(0, 0, "www.example.org", "text", "tip");
    EXPECT_EQ(Sheet().SetAsHyperlink(0, 0, "B2").Tooltip, "tip");
    EXPECT_EQ(Sheet().SetAsHyperlink(1, 0, "B2").Tooltip, "#B2");
    EXPECT_EQ(Sheet().SetAsHyperlink(1, 0, "B3").Tooltip, "#B3");
    EXPECT_EQ(Sheet().Xc12Sheet().Hyperlinks.size(), 2u);
}

TEST_F(Worksheet, CalculatesOnlyWhatAnEditReaches) {
    Fill("1,=A1*2,=B1+1");
    Sheet().MMUCells().StoreFormula(3, 0, 0, {.Formula = "UNKNOWNFUNCTION(7)"}, 42.0);
    Sheet().EnterText(0, 0, "5");
    EXPECT_EQ(Dump("A1:D1"), "5,10,11,42");
    Sheet().EnterText(1, 0, "100");
    Sheet().EnterText(0, 0, "6");
    EXPECT_EQ(Dump("A1:D1"), "6,100,101,42");
    Sheet().Edit().CelarCells(Area("B1"));
    Book.CalculateChanges();
    EXPECT_EQ(Dump("A1:D1"), "6,,1,42");
}

TEST_F(Worksheet, RecalculatesWhatReadsAnEditedCellWhateverFunctionsItCalls) {
    Fill("1");
    // As a file stores them, with the results that another program calculated.
    const struct {
        const char* formula;
        double stored;
    } cells[] = {{"_xll.FOO(A1)", 5},
                 {"A1+_xlfn.CUBEVALUE(\"x\",A1)", 6},
                 {"INDIRECT(\"A1\")+_xlfn.CUBEVALUE(\"x\")", 7},
                 {"B1+1", 6}};
    for (int col = 1; const auto& cell : cells)
        Sheet().MMUCells().StoreFormula(col++, 0, 0, {.Formula = cell.formula}, cell.stored);
    Sheet().EnterText(0, 0, "2");
    // A volatile formula that needs an outside service keeps its result: it need not read what was edited.
    EXPECT_EQ(Dump("A1:E1"), "2,#NAME?,#N/A,7,#NAME?");
}

TEST_F(Worksheet, TurnsAnArrayIntoValuesWhenAPartIsReplaced) {
    Sheet().MMUCells().StoreFormula(0, 0, 0, {.FormulaType = xcftArray, .Formula = "{1,2}", .TargetRef = Area("A1:B1")},
                                    1.0);
    Sheet().MMUCells().StoreFormula(1, 0, 0, {.FormulaType = xcftArrayChild}, 2.0);
    Sheet().Edit().CopyCells(Sheet(), Area("A1:B1"), {0, 1});
    Sheet().Edit().CopyCells(Sheet(), Area("B1"), {0, 2});
    Sheet().EnterText(0, 0, "9");
    EXPECT_EQ(Dump("A1:B3", true), R"(9,2|"{1,2}","{1,2}"|2)");
    EXPECT_EQ(Sheet().ArrayAt(1, 1), Area("A2:B2"));
}

TEST_F(Worksheet, ShowsValuesThroughTheirFormats) {
    Book.Manager().Workbook.WorkbookPr.Date1904 = true;
    Sheet().Columns()[0].ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "yyyy-mm-dd"; });
    Sheet().EnterText(0, 0, "2024-03-15");
    EXPECT_EQ(Sheet().GetAsString(0, 0), "43904");
    EXPECT_EQ(Sheet().GetAsFmtString(0, 0), "2024-03-15");
    Sheet().Cell(0, 0).ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = QString(300, u'0'); });
    EXPECT_EQ(Sheet().GetAsFmtString(0, 0), "43904");
    EXPECT_EQ(Sheet().Cell(0, 1).Format().NumberFormat, "yyyy-mm-dd");
    Sheet().SetAsDateTime(0, 1, 45366.5);
    EXPECT_EQ(Sheet().GetAsFmtString(0, 1), "3/15/2024 12:00");
}

TEST_F(Worksheet, ShowsTheBuiltInTimesAsTheirTableDefinesThem) {
    const struct {
        int id;
        const char* shown;
    } cases[] = {
        {18, "1:37 PM"}, {19, "1:37:38 PM"}, {20, "13:37"}, {21, "13:37:38"}, {22, "5/18/1903 13:37"},
    };
    Sheet().SetAsFloat(0, 0, 1234.5678);
    for (const auto& c : cases) {
        Sheet().Cell(0, 0).ChangeFormat(
            [&](TXc12CellFormat& format) { format.NumberFormat = Book.Manager().StyleSheet.NumFmts.Value(c.id); });
        ASSERT_EQ(Book.Manager().StyleSheet.XFs[Sheet().MMUCells().FindCell(0, 0)->Style()].NumFmt, c.id);
        EXPECT_EQ(Sheet().GetAsFmtString(0, 0).toStdString(), c.shown) << c.id;
    }
}

TEST_F(Worksheet, GivesANewValueItsColumnsFormatElseItsRows) {
    Sheet().Columns()[0].ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "0.0"; });
    Sheet().Rows()[0].ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "0.00"; });
    Fill("1,2");
    EXPECT_EQ(Sheet().GetAsFmtString(0, 0), "1.0");
    EXPECT_EQ(Sheet().GetAsFmtString(1, 0), "2.00");
}

TEST_F(Worksheet, MeasuresRowsAndColumns) {
    EXPECT_EQ(Sheet().Columns()[0].PixelWidth(), 64);
    EXPECT_EQ(Sheet().Rows()[0].PixelHeight(), 20);
    for (int pixels = 1; pixels < 200; ++pixels) {
        Sheet().Columns()[1].SetPixelWidth(pixels);
        ASSERT_EQ(Sheet().Columns()[1].PixelWidth(), pixels);
    }
    Sheet().Rows()[1].SetPixelHeight(17);
    Sheet().Rows()[2].SetHidden(true);
    Sheet().Rows()[3].SetHeight(300);
    EXPECT_EQ(Sheet().Rows()[1].Height(), 255);
    EXPECT_FALSE(Sheet().MMUCells().FindRow(3));
    EXPECT_EQ(Sheet().Rows().PixelsBetween(0, 1000), 998 * 20 + 17);
}

TEST_F(Worksheet, FitsToText) {
    Fill("x,a much longer text than fits into one column of the usual width");
    TXLSAutoFit fit(Sheet());
    const int oneLine = fit.NeededHeight(0);
    EXPECT_GT(fit.NeededWidth(1), 4 * 64);
    EXPECT_LT(fit.AutoWidthCol(0), 64);
    Sheet().Cell(1, 0).ChangeFormat([](TXc12CellFormat& format) { format.Alignment.Options.Set(foWrapText); });
    EXPECT_TRUE(fit.AutoHeightRow(0));
    EXPECT_GT(Sheet().Rows()[0].PixelHeight(), 4 * oneLine);
    EXPECT_FALSE(fit.AutoHeightRow(0));
}

TEST_F(Worksheet, KnowsTheApplicationsFonts) {
    QFont given("arial", 12, QFont::Bold);
    TXc12Font font = FromQFont(given, 0x123456);
    EXPECT_EQ(ToQFont(font, 96).pixelSize(), 16);
    font.Name = "Arial";
    font.Family = 2;
    const int index = Sheet().Styles().Fonts.Add(font);
    EXPECT_EQ(FindFont(Sheet().Styles(), given, 0x123456), index);
    given.setItalic(true);
    EXPECT_EQ(FindFont(Sheet().Styles(), given, 0x123456), -1);
}

TEST_F(Worksheet, CollapsesNestedGroups) {
    const TXLSRows rows = Sheet().Rows();
    const auto hidden = [&] {
        QString marks;
        for (int row = 0; row < 6; ++row)
            marks += rows[row].Hidden() ? u'x' : u'.';
        return marks;
    };
    rows.GroupRows(0, 4, false);
    rows.GroupRows(1, 2, false);
    rows.ToggleGrouped(3);
    rows.ToggleGrouped(5);
    EXPECT_EQ(hidden(), "xxxxx.");
    rows.ToggleGrouped(5);
    EXPECT_EQ(hidden(), ".xx...");
    rows.ToggleGroupedAll(3);
    EXPECT_EQ(hidden(), "......");
    EXPECT_FALSE(rows[3].CollapsedOutline());
}

TEST_F(Worksheet, TellsWhereACellLiesInTheSelection) {
    TXLSSelectedAreas& selection = Sheet().SelectedAreas();
    selection.Init(Area("B2:D4"), {3, 3});
    EXPECT_EQ(selection.CellInAreas(3, 3).AreaHit, sahActiveCell);
    EXPECT_EQ(selection.CellInAreas(2, 2).AreaHit, sahInside);
    EXPECT_EQ(selection.CellInAreas(1, 1).EdgeHit, (TSelectedEdgeHits{sehLeft, sehTop}));
    EXPECT_EQ(selection.CellInAreas(0, 0).AreaHit, sahNo);
}

TEST_F(Worksheet, PrintsOnTheRegionsPaperWhereItHasNoneOfItsOwn) {
    const std::pair<QLocale, TXc12PaperSize> cases[] = {{QLocale::c(), psA4},
                                                        {QLocale(QLocale::English, QLocale::UnitedStates), psLetter},
                                                        {QLocale(QLocale::English, QLocale::Canada), psLetter},
                                                        {QLocale(QLocale::English, QLocale::UnitedKingdom), psA4},
                                                        {QLocale(QLocale::German), psA4}};
    for (const auto& [region, paper] : cases) {
        Book.Manager().Locale = TXLSLocale::From(region);
        Sheet().Xc12Sheet().PageSetup.PaperSize = 0;
        EXPECT_EQ(Sheet().PrintSettings().PaperSize(), paper) << region.name().toStdString();
        Sheet().Xc12Sheet().PageSetup.PaperSize = int(psA5);
        EXPECT_EQ(Sheet().PrintSettings().PaperSize(), psA5);
    }
}

TEST_F(Worksheet, KnowsWhatToPrint) {
    Sheet().SetName("a, b");
    const TXLSPrintSettings print = Sheet().PrintSettings();
    EXPECT_EQ(print.PaperSize(), psLetter);
    Sheet().Xc12Sheet().PageSetup.PaperSize = int(psA3);
    EXPECT_EQ(print.PaperSizeDim(), QSizeF(29.7, 42));
    print.PrintArea(Area("B2:C9"));
    print.PrintTitles({{0, 1}}, {{2, 2}});
    Sheet().Edit().InsertRows(0, 1);
    EXPECT_EQ(print.GetPrintArea().DelimitedText(), "B3:C10");
    EXPECT_EQ(print.GetPrintTitlesCols(), (TXLSLineRange{0, 1}));
    EXPECT_EQ(print.GetPrintTitlesRows(), (TXLSLineRange{3, 3}));
    print.AddHorizPagebreak(20);
    print.AddHorizPagebreak(10);
    const TXc12PageBreaks& breaks = Sheet().Xc12Sheet().RowBreaks;
    EXPECT_EQ(print.HorizPagebreaks(), (std::vector{10, 20}));
    EXPECT_EQ((std::vector{breaks.Find(10), breaks.Find(15), breaks.Hits(5)}), (std::vector{1, -1, 2}));
    print.Clear();
    EXPECT_TRUE(print.GetPrintArea().empty() && !print.GetPrintTitlesRows());
}

TEST_F(Worksheet, LocksCellsUnderAPassword) {
    Sheet().Cell(1, 0).ChangeFormat([](TXc12CellFormat& format) { format.Protection = {}; });
    EXPECT_FALSE(Sheet().IsCellLocked(0, 0));
    Sheet().SetPassword("password");
    EXPECT_EQ(Sheet().Xc12Sheet().SheetProtection.Password, 0x83AF);
    EXPECT_TRUE(Sheet().IsCellLocked(0, 0));
    EXPECT_FALSE(Sheet().IsCellLocked(1, 0));
}

TEST_F(Worksheet, GivesTheValuesOfNames) {
    Fill("1.5,=Price*2");
    const TXLSNames names = Book.Names();
    const int price = names.Add("Price", "Sheet1!$A$1:$B$1");
    names.Add("Sum", "1+2");
    names.SetNameAsVariant(u"price", 4.0);
    EXPECT_EQ(names.GetNameAsFloat(u"Price"), 4);
    EXPECT_EQ(names.GetNameAsString(u"Sum"), "");
    EXPECT_THROW(names.Add("Bad", "1+"), EError);
    EXPECT_THROW(names.SetDefinition(price, "1+"), EError);
    EXPECT_EQ(names.ToStrings(0).join(u' '), "Price Sum");
    EXPECT_TRUE(names.GetNameIsSimpeName(u"Price"));
    names.Delete(price);
    Book.Calculate();
    EXPECT_EQ(Sheet().GetAsError(1, 0), errName);
}

TEST_F(Worksheet, FindsEveryOccurrenceOnEverySheet) {
    Book.Add();
    Fill("x,aXa x\nx");
    Fill("\n,x", 1);
    TXLSTextSearch search(Book);
    QStringList places;
    while (search.FindText("x", true)) {
        const TXLSFindData& found = search.GetFindData();
        places << QString::asprintf("%d,%d,%d@%d", found.Sheet, found.Col, found.Row, found.TextPos);
    }
    EXPECT_THROW(search.GetFindData(), EError);
    search.BeginFindText();
    EXPECT_TRUE(search.FindText("X", false));
    EXPECT_EQ(places.join(u' '), "0,0,0@1 0,1,0@2 0,1,0@5 0,0,1@1 1,1,1@1");
}
