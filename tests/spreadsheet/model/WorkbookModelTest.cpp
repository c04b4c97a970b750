#include "spreadsheet/model/Manager.h"
#include "spreadsheet/model/styles/StyleDumps.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

TEST(StyleSheet, ResolvesColoursThroughTheWorkbooksPalette) {
    TXc12Palette palette;
    palette.Indexed[20] = 0x123456;
    const std::pair<TXc12Color, uint32_t> cases[] = {
        {IndexColorToXc12Color(1), 0xFFFFFF},
        {IndexColorToXc12Color(2), 0xFF0000},
        {IndexColorToXc12Color(xcOrange), 0xFF6600},
        {IndexColorToXc12Color(20), 0x123456},
        {IndexColorToXc12Color(70), 0xABCDEF},
        {MakeXc12ThemeColor(cscAccent1, 0.3999756), 0x95B3D7},
        {MakeXc12ThemeColor(cscLt1, -0.249977), 0xBFBFBF},
        {MakeXc12ThemeColor(TXc12ClrSchemeColor(99)), 0xABCDEF},
    };
    for (const auto& [color, rgb] : cases)
        EXPECT_EQ(palette.Xc12ColorToRRGGBB(color, 0xABCDEF), rgb) << color.Value;
}

TEST(StyleSheet, SharesEqualFormats) {
    TXc12DataStyleSheet styles;
    styles.NumFmts.Add("0.000", INT_MAX);
    TXc12CellFormat format = styles.BeginEdit(0);
    EXPECT_EQ(styles.EndEdit(0, format), 0);
    format.Font.Style.Set(xfsBold);
    format.NumberFormat = "0.0";
    const int xf = styles.EndEdit(0, format);
    format.Font.Name = format.Font.Name.toUpper();
    EXPECT_EQ(styles.EndEdit(0, format), xf);
    EXPECT_EQ(styles.NumberFormatOf(xf), "0.0");
    EXPECT_EQ(styles.EndEdit(xf, styles.BeginEdit(0)), 0);
    EXPECT_EQ(styles.Fonts.Count(), 2);
    const QString dump = AsString(styles.BeginEdit(xf));
    EXPECT_TRUE(dump.startsWith("NumberFormat: 0.0\nFont:\n  Name: Calibri\n  Size: 11\n  Color: theme 1\n")) << dump;
    EXPECT_EQ(styles.FontOf(9999).Name, "Calibri");
}

TEST(ColumnRecords, StaySortedAndJoined) {
    TXc12Columns columns;
    const auto runs = [&] {
        QStringList texts;
        for (const TXc12Column& run : columns.CopyHitList(0, XLSMaxCol))
            texts << QString::asprintf("%d-%d:%g", run.Min, run.Max, run.Width);
        return texts.join(u' ');
    };
    columns.Add({20, 99999, 5});
    columns.Add({0, 9, 10});
    columns.Change(5, 5, [](TXc12Column& column) { column.Width = 3; });
    EXPECT_EQ(runs(), "0-4:10 5-5:3 6-9:10 20-16383:5");
    columns.DeleteColumns(5, 6);
    EXPECT_EQ(runs(), "0-7:10 18-16381:5");
    columns.InsertColumns(2, 4);
    EXPECT_EQ(runs(), "0-1:10 6-11:10 22-16383:5");
}

TEST(DefinedNames, AreFoundByScope) {
    TXc12DefinedNames names;
    names.Add("Total");
    names.Add("total", 2);
    names.Add("_xlnm.Print_Area", 0);
    EXPECT_EQ(names.FindId(u"TOTAL", 2), 1);
    EXPECT_EQ(names.FindId(u"TOTAL", 1), 0);
    EXPECT_EQ(names.FindBuiltIn(bnPrintArea, 0), 2);
    names.Delete(0);
    EXPECT_EQ(names.FindId(u"Total", 1), -1);
    EXPECT_EQ(names.FindId(u"Total", 2), 1);
}

TEST(Worksheets, KeepTheirIdsAndFollowTheirPositions) {
    TXc12Manager manager;
    TXc12DataWorksheet& sheet = manager.Worksheets.Add(7);
    sheet.Name = "Sheet_1";
    EXPECT_EQ(manager.Worksheets.Insert(0).SheetId, 2);
    EXPECT_EQ(std::pair(sheet.Index(), sheet.SheetId), std::pair(1, 7));
    EXPECT_EQ(manager.Worksheets.Find(u"SHEET_1"), 1);
    EXPECT_EQ(sheet.QuotedName(), "'Sheet_1'");
}

TEST(Tables, FindAColumnInTheirOwnList) {
    TXc12Tables tables;
    tables.Add().TableColumns = {{.Name = "Q1's"}};
    tables.Add().TableColumns = {{.Name = "Id"}, {.Name = "Q1's"}};
    EXPECT_EQ(tables[1].FindCol(u"q1''S"), 1);
    EXPECT_EQ(tables[0].FindCol(u"Id"), -1);
}

TEST(Hyperlinks, TellTheirTypeFromTheAddress) {
    const std::tuple<const char*, TXLSHyperlinkType, const char*> cases[] = {
        {"HTTP://a/B2", xhltURL, "HTTP://a/B2"},          {R"(\\host\a)", xhltUNC, R"(\\host\a)"},
        {R"(C:\a.xls)", xhltFile, R"(file:///C:\a.xls)"}, {"/docs/a.pdf", xhltFile, "file:///docs/a.pdf"},
        {"other book.xlsx", xhltFile, "other book.xlsx"}, {"'Tom''s'!B3", xhltWorkbook, "'Tom''s'!B3"},
    };
    TXc12Hyperlink link;
    for (const auto& [address, type, stored] : cases) {
        link.SetAddress(address);
        EXPECT_EQ(link.HyperlinkType, type) << address;
        EXPECT_EQ(link.Address, stored);
    }
    EXPECT_EQ(link.TargetSheetName(), "Tom's");
    EXPECT_EQ(link.GetWorkbookTarget(), (TXLSCellRef{1, 2}));
}

TEST(Hyperlinks, FindRelativeFilesBesideTheirWorkbook) {
    const std::pair<const char*, const char*> cases[] = {
        {"other book.xlsx", "file:///home/u/books/other book.xlsx"},
        {"other%20book.xlsx", "file:///home/u/books/other book.xlsx"},
        {"../docs/a.pdf", "file:///home/u/docs/a.pdf"},
        {R"(..\..\a.xls)", "file:///home/a.xls"},
        {"/etc/a.txt", "file:///etc/a.txt"},
        {"https://example.org/a", "https://example.org/a"},
        {"Sheet2!A1", "Sheet2!A1"},
    };
    for (const auto& [address, resolved] : cases) {
        TXc12Hyperlink link;
        link.SetAddress(address);
        link.ResolveAgainst("/home/u/books");
        EXPECT_EQ(link.Address, resolved) << address;
    }
}

TEST(ExternalLinks, GiveTheirValuesAsAnyType) {
    TXc12DataXLinks links;
    TXc12XSheetData& sheet =
        links.AddXBook("Far.xlsx", {"A", "B"}).ExternalBook.SheetDataSet.emplace_back(TXc12XSheetData{1});
    const std::tuple<TXLSCellValue, bool, double, const char*> cases[] = {
        {{}, false, 0, ""},
        {true, true, 1, "TRUE"},
        {errNA, false, 0, "#N/A"},
        {0.5, true, 0.5, "0.5"},
        {QString("true"), true, 0, "true"},
        {QString("12.5"), false, 12.5, "12.5"},
    };
    for (const auto& [stored, boolean, number, text] : cases) {
        sheet.SetCell(2, 3, stored);
        const TXLSCellValue& value = *links.GetValue(links.FindBook(u"FAR.xlsx"), 1, 2, 3);
        EXPECT_EQ(AsString(value, {}), text);
        EXPECT_EQ(AsBoolean(value), boolean) << text;
        EXPECT_EQ(AsFloat(value, {}), number) << text;
    }
    EXPECT_FALSE(links.GetValue(5, 1, 2, 3) || links.GetValue(0, 0, 2, 3));
}

TEST(ErrorManager, ThrowsOnlyWhenNobodyListens) {
    TXLSErrorManager errors;
    errors.Warning({}, TXLSMessage::XmlRead);
    errors.Warning({}, TXLSMessage::FormulaError);
    EXPECT_THROW(errors.Error({}, TXLSMessage::FormulaError), EFormatError);
    errors.SaveToList = true;
    errors.Error("Data", TXLSMessage::UnknownSheet);
    EXPECT_EQ(errors.ErrorList, QStringList("E4016: Uknown sheet name \"Data\""));
    EXPECT_EQ(errors.WarningCount(), 3);
    EXPECT_THROW(errors.Fatal({}, TXLSMessage::FormulaError), EFormatError);
}
