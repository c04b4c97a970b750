#include "controls/sheet/printing/SheetPages.h"
#include "spreadsheet/engine/Engine.h"
#include "tests/support/Fixtures.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

/// Four columns and ten rows of the usual size.
constexpr QSizeF Room(260, 205);

struct SheetPages : testing::Test {
    SheetPages() {
        Sheet.Columns().SetColWidth(0, 20, 64.0 / Book.StdFontWidth());
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 6; ++col)
                Sheet.SetAsString(col, row, ColRowToRefStr(col, row));
    }

    /// The cells of each page, without its titles.
    QString Pages() {
        const TSheetLayout layout(Sheet);
        const TSheetPagination pagination(layout, Room, {0, 0});
        QStringList pages;
        for (int page = 0; page < pagination.PageCount(); ++page) {
            const auto [cols, rows] = pagination.Page(page);
            pages << AreaToRefStr({cols.Lines.First, rows.Lines.First, cols.Lines.Last, rows.Lines.Last});
        }
        return pages.join(u' ');
    }

    TZEZAridErozoZE5 Book;
    TXLSWorksheet& Sheet = Book[0];
    TXc12DataWorksheet& Model = Sheet.Xc12Sheet();
};

} // namespace

TEST_F(SheetPages, FollowOrderAreaBreaksTitlesAndScale) {
    EXPECT_EQ(Pages(), "A1:D10 A11:D20 A21:D25 E1:F10 E11:F20 E21:F25");
    Model.PageSetup.PageOrder = x12poOverThenDown;
    EXPECT_EQ(Pages(), "A1:D10 E1:F10 A11:D20 E11:F20 A21:D25 E21:F25");
    Sheet.PrintSettings().PrintArea(TXLSCellArea::OfColumns(1, 2));
    Sheet.PrintSettings().AddHorizPagebreak(5);
    EXPECT_EQ(Pages(), "B1:C5 B6:C15 B16:C25");
    Sheet.PrintSettings().PrintTitles({}, TXLSLineRange{0, 1});
    EXPECT_EQ(Pages(), "B1:C5 B6:C13 B14:C21 B22:C25");
    Model.SheetPr.PageSetupPr.FitToPage = true;
    EXPECT_EQ(Pages(), "B1:C25");
}

TEST_F(SheetPages, TakeInTextThatRunsOnBeyondTheLastCell) {
    Sheet.Edit().ClearData();
    EXPECT_EQ(Pages(), "A1:A1");
    Sheet.SetAsString(0, 0, QString(12, u'W'));
    EXPECT_EQ(Pages(), "A1:C1");
}

TEST_F(SheetPages, LeaveOutThePagesThatWouldHoldNothing) {
    Sheet.Edit().ClearData();
    Sheet.SetAsString(0, 0, "A1");
    Sheet.SetAsString(7, 34, "H35");
    EXPECT_EQ(Pages(), "A1:D10 E31:H35");
    Sheet.Cell(2, 14).ChangeFormat([](TXc12CellFormat& format) { format.Fill.FgColor = MakeXc12RGBColor(0xFFFF00); });
    Sheet.SetAsString(3, 24, QString(12, u'W'));
    Sheet.SetAsString(5, 44, "");
    EXPECT_EQ(Pages(), "A1:D10 A11:D20 A21:D30 E21:H30 E31:H40");
    Model.PageSetup.PageOrder = x12poOverThenDown;
    EXPECT_EQ(Pages(), "A1:D10 A11:D20 A21:D30 E21:H30 E31:H40");
    Sheet.Edit().ClearData();
    EXPECT_EQ(Pages(), "A1:A1");
}

TEST_F(SheetPages, NumberThePagesThatPrint) {
    Sheet.Edit().ClearData();
    for (const int row : {0, 199})
        Sheet.SetAsString(0, row, ColRowToRefStr(0, row));
    Model.HeaderFooter.OddFooter = "&P of &N";
    const TScratchFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(folder.Path("pages.pdf"));
    const TSheetLayout layout(Sheet);
    TSheetPages(layout).Print(printer, [](int) { return true; });
    EXPECT_EQ(RunProgram("pdftotext", {"-layout", printer.outputFileName(), "-"}).simplified(),
              "A1 1 of 2 A200 2 of 2");
}

TEST_F(SheetPages, PrintTheChosenRangeWithTitlesHeaderAndFooter) {
    Sheet.PrintSettings().AddHorizPagebreak(5);
    Sheet.PrintSettings().AddHorizPagebreak(7);
    Sheet.PrintSettings().AddHorizPagebreak(8);
    Sheet.PrintSettings().PrintArea({0, 0, 0, 24});
    Sheet.PrintSettings().PrintTitles({}, TXLSLineRange{0, 0});
    Model.HeaderFooter.OddHeader = "&L&\"Arial,Bold\"&14R&&D &K00FF00&A&";
    Model.HeaderFooter.OddFooter = "&P of &N";
    const TScratchFolder folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(folder.Path("pages.pdf"));
    printer.setFromTo(2, 3);
    const TSheetLayout layout(Sheet);
    TSheetPages(layout).Print(printer, [](int) { return true; });
    EXPECT_EQ(RunProgram("pdftotext", {"-layout", printer.outputFileName(), "-"}).simplified(),
              "R&D Sheet1 A1 A6 A7 2 of 4 R&D Sheet1 A1 A8 3 of 4");
}
