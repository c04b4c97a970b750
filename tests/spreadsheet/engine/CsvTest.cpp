#include "tests/spreadsheet/engine/EngineTest.h"

#include <QLocale>

using Csv = TEngineTest;

TEST_F(Csv, TypesEachField) {
    const struct {
        const char* field;
        TXLSCellValue value;
        const char* shown;
    } cases[] = {
        {" 1.50 ", 1.5, "1.5"},
        {"-1e-13", -1e-13, "-1.00E-13"},
        {"true", true, "TRUE"},
        // Quotes keep the comma in the field, and make no text of a number.
        {"\"12\"", 12.0, "12"},
        {"\"1,234.5\"", 1234.5, "1,234.50"},
        {"1 1/2", 1.5, "1 1/2"},
        {"15%", 0.15, "15%"},
        {"$12.50", 12.5, "$12.50"},
        {"(3)", -3.0, "-3"},
        {"O'Brien", QString("O'Brien"), "O'Brien"},
        {"inf", QString("inf"), "inf"},
        {"1.2.3", QString("1.2.3"), "1.2.3"},
        {"3/15/2024", 45366.0, "3/15/2024"},
        {"3/15/2024 18:00", 45366.75, "3/15/2024 18:00"},
        {"2024-03-15", 45366.0, "3/15/2024"},
        {"15 Mar 2024 18:00", 45366.75, "3/15/2024 18:00"},
        {"March 15 2024", 45366.0, "3/15/2024"},
        {"15-Mar-24", 45366.0, "3/15/2024"},
        {"6:00 am", 0.25, "6:00"},
        {"0:00:03", 3 / 86400.0, "0:00:03"},
        {"2/30/2024", QString("2/30/2024"), "2/30/2024"},
        // Without a year, or a time without its minutes, it may as well be text.
        {"3-4", QString("3-4"), "3-4"},
        {"Mar 15", QString("Mar 15"), "Mar 15"},
        {"5 a", QString("5 a"), "5 a"},
        {"Room 12", QString("Room 12"), "Room 12"},
    };
    for (const auto& c : cases) {
        Book.Clear(1);
        EXPECT_EQ(ImportCSVLines(Sheet(), std::string(c.field) + ",5"), 2) << c.field;
        EXPECT_TRUE(Sheet().GetAsVariant(0, 0) == c.value) << c.field;
        EXPECT_EQ(Sheet().GetAsFmtString(0, 0), c.shown);
    }
}

TEST_F(Csv, ReadsAndWritesQuotedFields) {
    const QByteArray text = "a,,\"b,\"\"c\"\"\"\r\n\r\n,\"two\r\nlines\",\xC3\xA9\xC3\xBF,\xC4\x80\xC3\xA9\r\n";
    Book.Open(Folder.Write("in.CSV", text));
    EXPECT_EQ(Sheet().GetAsString(2, 0), "b,\"c\"");
    EXPECT_EQ(Sheet().GetAsString(1, 2), "two\r\nlines");
    EXPECT_EQ(Sheet().GetCellType(1, 0), xctNone);
    Book.SaveSheetAs(0, Folder.Path("out.csv"));
    EXPECT_EQ(Content(Folder.Path("out.csv")), text);
}

TEST_F(Csv, TakesAnyEncodingAndLineEnd) {
    for (const QByteArray& text : {QByteArray("\xE9\r1\n2"), QByteArray("\xEF\xBB\xBF\xC3\xA9\n1\r\n2,"),
                                   QByteArray("\xFF\xFE\xE9\0\n\0\x31\0\n\0\x32\0", 12)}) {
        Book.Open(Folder.Write("in.csv", text));
        EXPECT_EQ(Dump("A1:B3"), "é|1|2");
    }
}

TEST_F(Csv, FollowsTheRegionAndStillTakesPoints) {
    Book.Manager().Locale = TXLSLocale::From(QLocale(QLocale::German));
    ImportCSVLines(Sheet(), "1.5;2,5;15.03.2024", {.Separator = ';'});
    EXPECT_EQ(Dump("A1:C1"), "1.5,2.5,15.03.2024");
    ExportCSVFile(Sheet(), Folder.Path("semicolons.csv"), {.Separator = ';'});
    EXPECT_EQ(Content(Folder.Path("semicolons.csv")), "1,5;2,5;15.03.2024\r\n");
    Book.Clear(1);
    ImportCSVLines(Sheet(), Content(Folder.Path("semicolons.csv")).toStdString(), {.Separator = ';'});
    EXPECT_EQ(Sheet().GetAsVariant(2, 0), TXLSCellValue(45366.0));
}

TEST_F(Csv, ReadsBackTheSameNumbersInEveryRegion) {
    for (const QLocale::Language language : {QLocale::German, QLocale::French, QLocale::English}) {
        Book.Manager().Locale = TXLSLocale::From(QLocale(language));
        Book.Clear(1);
        Sheet().InsertAreaValues(0, 0, std::vector<std::vector<TXLSCellValue>>{{-1.5}, {0.125}, {1e-20}, {3.0}});
        Book.SaveSheetAs(0, Folder.Path("saved.csv"));
        Book.Open(Folder.Path("saved.csv"));
        for (const auto& [col, value] : {std::pair{0, -1.5}, {1, 0.125}, {2, 1e-20}, {3, 3.0}}) {
            ASSERT_EQ(Sheet().GetCellType(col, 0), xctFloat) << language << " " << col;
            EXPECT_EQ(Sheet().GetAsFloat(col, 0), value);
        }
    }
}

// A birth date written as its serial number would read back as a number, here and in every other program.
TEST_F(Csv, WritesDatesAndTimesAsShownSoThatTheyReadBackAsSuch) {
    const struct {
        const char* format;
        double value;
        const char* written;
        bool isMoment;
    } cases[] = {
        {"yyyy-mm-dd", 17175, "1947-01-08", true},
        {"h:mm", 0.5673611111111111, "13:37", true},
        {"d mmm yyyy h:mm", 17175.567361111111, "8 Jan 1947 13:37", true},
        {"[$-409]d mmmm yyyy", 45366, "15 March 2024", true},
        {"h:mm:ss", 3 / 86400.0, "0:00:03", true},
        // A day above 12 before its month makes its column read day first.
        {"dd/mm/yyyy", 41716, "18/03/2014", true},
        {"dd/mm/yyyy hh:mm", 41716.75, "18/03/2014 18:00", true},
        {"yyyy/mm/dd", 39045, "2006/11/24", true},
        {"dd/mm/yyyy", 41701, "03/03/2014", true},
        {"mmm yyyy", 41699, "Mar 2014", true},
        {"mmmm d, yyyy", 45366, "\"March 15, 2024\"", true},
        {"General", 0.5673611111111111, "0.567361111111111", false},
        {"0.0", 17175.25, "17175.25", false},
        {"yyyy-mm-dd", -1, "-1", false},
    };
    for (int col = 0; col < int(std::size(cases)); ++col) {
        Sheet().SetAsFloat(col, 0, cases[col].value);
        Sheet().Cell(col, 0).ChangeFormat([&](TXc12CellFormat& format) { format.NumberFormat = cases[col].format; });
        Sheet().SetAsFormula(col, 1, ColRowToRefStr(col, 0));
        Sheet().Cell(col, 1).ChangeFormat([&](TXc12CellFormat& format) { format.NumberFormat = cases[col].format; });
    }
    Book.Calculate();
    Book.SaveSheetAs(0, Folder.Path("moments.csv"));
    QStringList written;
    for (const auto& c : cases)
        written << c.written;
    const QByteArray line = written.join(u',').toUtf8() + "\r\n";
    EXPECT_EQ(Content(Folder.Path("moments.csv")), line + line);

    Book.Open(Folder.Path("moments.csv"));
    for (int col = 0; col < int(std::size(cases)); ++col) {
        const double back = Sheet().GetAsFloat(col, 0);
        EXPECT_NEAR(back, cases[col].value, 1e-9) << cases[col].format;
        EXPECT_EQ(Sheet().IsDateTime(col, 0), cases[col].isMoment) << cases[col].format;
    }
}

TEST_F(Csv, WritesNumbersAsShownWhereTheyReadBackTheSame) {
    const struct {
        const char* format;
        double value;
        const char* written;
    } cases[] = {
        {"\"$\"#,##0.00", 1234.5, "\"$1,234.50\""},
        {"0%", 0.15, "15%"},
        {"#,##0.00_);(#,##0.00)", -1234.5, "\"(1,234.50)\""},
        {"0.00E+00", 1500, "1.50E+03"},
        {"# ?/?", 1.5, "1 1/2"},
        // Rounded, the shown text would read back as another number.
        {"0.0", 17175.25, "17175.25"},
        {"0%", 0.155, "0.155"},
        {"General", 0.1, "0.1"},
    };
    for (int col = 0; col < int(std::size(cases)); ++col) {
        Sheet().SetAsFloat(col, 0, cases[col].value);
        Sheet().Cell(col, 0).ChangeFormat([&](TXc12CellFormat& format) { format.NumberFormat = cases[col].format; });
    }
    Book.SaveSheetAs(0, Folder.Path("shown.csv"));
    QStringList written;
    for (const auto& c : cases)
        written << c.written;
    EXPECT_EQ(Content(Folder.Path("shown.csv")), written.join(u',').toUtf8() + "\r\n");
    Book.Open(Folder.Path("shown.csv"));
    for (int col = 0; col < int(std::size(cases)); ++col)
        EXPECT_EQ(Sheet().GetAsFloat(col, 0), cases[col].value) << cases[col].format;
}

TEST_F(Csv, ReadsBackTheDatesItWroteDayFirst) {
    for (const auto& [row, value] : {std::pair{0, 46027.0}, {1, 46039.0}}) {
        Sheet().SetAsFloat(0, row, value);
        Sheet().Cell(0, row).ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "dd/mm/yyyy"; });
    }
    Book.SaveSheetAs(0, Folder.Path("days.csv"));
    EXPECT_EQ(Content(Folder.Path("days.csv")), "05/01/2026\r\n17/01/2026\r\n");
    Book.Open(Folder.Path("days.csv"));
    EXPECT_EQ(Dump("A1:A2"), "1/5/2026|1/17/2026");
}

TEST_F(Csv, ReadsAColumnInTheOrderThatItsDatesCanOnlyHave) {
    const struct {
        const char* region;
        const char* lines;
        const char* read;
    } cases[] = {
        // The second column has no day above 12 and keeps the region's order; the third is no date.
        {"en_US", "05/01/2026,02/03/2026,y\n06/02/2026 08:30,04/03/2026,x\n17/01/2026,,\n05/20/2026,,",
         "1/5/2026,2/3/2026,y|2/6/2026 8:30,4/3/2026,x|1/17/2026|5/20/2026"},
        {"en_GB", "05/01/2026\n01/17/2026", "01/05/2026|17/01/2026||"},
    };
    for (const auto& c : cases) {
        Book.Manager().Locale = TXLSLocale::From(QLocale(c.region));
        Book.Clear(1);
        ImportCSVLines(Sheet(), c.lines);
        EXPECT_EQ(Dump("A1:C4"), c.read) << c.region;
    }
}

TEST_F(Csv, WritesTheTimeOfAMomentThatShowsOnlyItsTime) {
    Sheet().SetAsFloat(0, 0, 45366.567361111111);
    Sheet().Cell(0, 0).ChangeFormat([](TXc12CellFormat& format) { format.NumberFormat = "h:mm"; });
    Book.SaveSheetAs(0, Folder.Path("time.csv"));
    EXPECT_EQ(Content(Folder.Path("time.csv")), "13:37\r\n");
}

TEST_F(Csv, RefusesWhatASheetCannotHold) {
    EXPECT_THROW(Book.Open(Folder.Write("long.csv", "a" + QByteArray(XLSMaxRow + 1, '\n') + "b")), EFormatError);
    EXPECT_TRUE(Sheet().IsEmpty());
    EXPECT_THROW(Book.Open(Folder.Write("wide.csv", QByteArray(XLSMaxCol + 1, ',') + "b")), EFormatError);
    Book.Open(Folder.Write("full.csv", QByteArray(XLSMaxRow, '\n') + "b\n\n\n"));
    EXPECT_EQ(Sheet().Dimension(), Area("A1048576"));
}

TEST_F(Csv, ExportsByItsOptions) {
    Fill("x,1/2/2024,=B1+1,=1/0");
    ExportCSVFile(Sheet(), Folder.Path("out.csv"), {.Separator = '\t', .QuoteText = true, .Formatted = true});
    EXPECT_EQ(Content(Folder.Path("out.csv")), "\"x\"\t1/2/2024\t45294\t\"#DIV/0!\"\r\n");
    EXPECT_EQ(Dump("B1:D1", true), "1/2/2024,B1+1,1/0");
}
