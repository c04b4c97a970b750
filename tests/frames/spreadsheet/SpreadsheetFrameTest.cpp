#include "base/Errors.h"
#include "base/MappedFile.h"
#include "controls/sheet/SheetGrid.h"
#include "controls/sheet/view/SheetView.h"
#include "frames/spreadsheet/USpreadsheetFrame.h"
#include "services/LMXConstants.h"
#include "services/Printing.h"
#include "services/Skin.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct SpreadsheetFrame : testing::Test {
    SpreadsheetFrame() { Frame.SetupFrame(); }

    void Open(const QByteArray& csv) {
        ASSERT_EQ(Frame.OpenFile(Folder.Write("table.csv", csv)), TOpenResult::Shown);
        Frame.show();
    }

    TSheetGrid& Grid() const { return *Frame.findChild<TSheetGrid*>(); }
    QByteArray Read(const QString& name) const { return ToByteArray(TMappedFile(Folder.Path(name)).Bytes()); }

    QString Bar() const {
        return Frame.findChild<QLineEdit*>("CellEdit")->text() + u'|' +
               Frame.findChild<QLineEdit*>("FunctionEdit")->text();
    }

    TScratchFolder Folder;
    TSpreadsheetFrame Frame;
    TDialogDriver Dialogs;
};

} // namespace

TEST_F(SpreadsheetFrame, TheBarShowsTheValueOrTheFormulaOfTheActiveCell) {
    Open("12\n");
    TXLSWorksheet& sheet = Grid().CurrSheet();
    sheet.EnterText(1, 0, "=SUM(A1:A3)");
    sheet.MMUCells().StoreFormula(2, 0, 0, {.FormulaType = xcftArray, .Formula = "A1*2", .TargetRef = {2, 0, 2, 0}});
    sheet.EnterText(3, 0, "3/15/2024");
    sheet.EnterText(4, 0, "0:00:03");
    sheet.SetAsString(5, 0, "12");
    for (const char* shown :
         {"A1|12", "B1|=SUM(A1:A3)", "C1|{=A1*2}", "D1|3/15/2024", "E1|12:00:03 AM", "F1|12", "G1|"}) {
        EXPECT_EQ(Bar(), shown);
        QTest::keyClick(&Grid().View(), Qt::Key_Right);
    }
}

TEST_F(SpreadsheetFrame, TypedNumbersTakeTheFormatsThatShowThemAsTyped) {
    Open("x\n");
    TSheetView& view = Grid().View();
    const struct {
        const char* typed;
        double value;
        const char* shown;
    } cases[] = {{"1 1/2", 1.5, "1 1/2"},         {"15%", 0.15, "15%"},
                 {"$12.50", 12.5, "$12.50"},      {"(3)", -3, "-3"},
                 {"1,234.5", 1234.5, "1,234.50"}, {"2024-03-15", 45366, "3/15/2024"}};
    TXLSWorksheet& sheet = Grid().CurrSheet();
    for (int row = 1; const auto& c : cases) {
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, c.typed[0]);
        QTest::keyClicks(view.focusProxy(), c.typed + 1);
        QTest::keyClick(view.focusProxy(), Qt::Key_Return);
        QTest::keyClick(&view, Qt::Key_Up);
        EXPECT_EQ(sheet.GetAsFloat(0, row), c.value) << c.typed;
        EXPECT_EQ(sheet.GetAsFmtString(0, row++), c.shown) << c.typed;
    }
}

TEST_F(SpreadsheetFrame, ATypedArraySpillsAndItsOtherCellsShowItsFormulaGreyed) {
    Open("3\n");
    TSheetView& view = Grid().View();
    const auto type = [&](const QString& text) {
        QTest::keyClick(&view, text[0].toLatin1());
        QTest::keyClicks(view.focusProxy(), text.mid(1));
        QTest::keyClick(view.focusProxy(), Qt::Key_Return);
    };
    QTest::keyClick(&view, Qt::Key_Right);
    type("=SEQUENCE(A1,2)");
    TXLSWorksheet& sheet = Grid().CurrSheet();
    EXPECT_EQ(sheet.GetAsString(2, 2), "6");
    const auto* bar = Frame.findChild<QLineEdit*>("FunctionEdit");
    const auto isGrey = [&] {
        return bar->palette().color(QPalette::Text) == bar->palette().color(QPalette::PlaceholderText);
    };
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(Bar(), "B1|=SEQUENCE(A1,2)");
    EXPECT_FALSE(isGrey());
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(Bar(), "B2|=SEQUENCE(A1,2)");
    EXPECT_TRUE(isGrey());
    // Typing over a spilled cell blocks the array, which spills again once the cell is cleared.
    type("x");
    EXPECT_EQ(sheet.GetAsString(1, 0), "#SPILL!");
    EXPECT_EQ(sheet.GetAsString(2, 2), "");
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Delete);
    EXPECT_EQ(sheet.GetAsString(2, 2), "6");
}

TEST_F(SpreadsheetFrame, SelectAllInTheEditMenuDoesWhatCtrlADoes) {
    Open("1,2\n3,4\n");
    IEditTarget& grid = Grid();
    ASSERT_TRUE(grid.HandlesEdit(TEditCommand::SelectAll) && grid.CanEdit(TEditCommand::SelectAll));
    grid.ExecuteEdit(TEditCommand::SelectAll);
    grid.ExecuteEdit(TEditCommand::Copy);
    const QString fromTheMenu = QApplication::clipboard()->text();
    QTest::keyClick(&Grid().View(), Qt::Key_Right);
    QTest::keyClick(&Grid().View(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&Grid().View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), fromTheMenu);
    EXPECT_TRUE(fromTheMenu.contains(u'1') && fromTheMenu.contains(u'4')) << fromTheMenu.toStdString();
}

TEST_F(SpreadsheetFrame, RefusesWhatIsNoWorkbook) {
    EXPECT_THROW(Frame.OpenFile(Folder.Write("broken.xlsx", "PK\3\4 and no more")), EError);
}

TEST_F(SpreadsheetFrame, TellsOnceWhatWasLeftOutOfADamagedWorkbook) {
    const QByteArray package =
        TPackageBuilder()
            .Link("", "main", "officeDocument", "book.xml")
            .Part("book.xml", "<workbook XMLNS><sheets><sheet name='Kept' r:id='kept'/><sheet name='Lost' r:id='lost'/>"
                              "</sheets></workbook>")
            .Link("book.xml", "kept", "worksheet", "kept.xml")
            .Part("kept.xml", "<worksheet XMLNS><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>")
            .Link("book.xml", "styles", "styles", "styles.xml")
            .Part("styles.xml", "<styleSheet XMLNS><fonts>")
            .Finish();
    ASSERT_EQ(Frame.OpenFile(Folder.Write("damaged.xlsx", package)), TOpenResult::Shown);
    Frame.show();
    const QWidget* notice = Frame.findChild<QWidget*>("DamageNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(Frame.findChild<QLabel*>("DamageNoticeText")->text().endsWith(": styles.xml, Lost"));
    EXPECT_EQ(Grid().XLS().Count(), 1);
    Open("1\n");
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(SpreadsheetFrame, SavesTheSheetWithWhatIsBeingTypedAndTellsOfFailures) {
    Open("a,b\n1,2\n");
    EXPECT_FALSE(Frame.GetShouldAskForSave());
    QTest::keyClick(&Grid().View(), 'x');
    EXPECT_TRUE(Frame.GetShouldAskForSave());
    Dialogs.ExpectFileDialog(Folder.Path("out.csv"));
    EXPECT_TRUE(Frame.SaveAs());
    EXPECT_EQ(Read("out.csv"), "x,b\r\n1,2\r\n");
    EXPECT_FALSE(Frame.GetShouldAskForSave());
    QTest::keyClick(&Grid().View(), Qt::Key_Delete);
    EXPECT_TRUE(Frame.GetShouldAskForSave());

    Dialogs.ExpectFileDialog(Folder.Path("out.html"));
    EXPECT_TRUE(Frame.SaveAs());
    EXPECT_TRUE(Read("out.html").contains("<table"));

    Dialogs.ExpectFileDialog(Folder.Path("out.xlsx")).ExpectMessage();
    EXPECT_FALSE(Frame.SaveAs());
}

TEST_F(SpreadsheetFrame, CancellingKeepsTheWorkbookAndWritesNoFile) {
    Open("kept\n");
    const auto cancel = [](int) { return false; };
    EXPECT_THROW(Grid().Read(Folder.Write("other.csv", "other\n"), cancel), EError);
    EXPECT_EQ(Bar(), "A1|kept");
    EXPECT_FALSE(Grid().SaveSheetAs(Folder.Path("out.html"), cancel));
    EXPECT_FALSE(QFile::exists(Folder.Path("out.html")));
}

TEST_F(SpreadsheetFrame, ThePreviewTurnsPagesWithinTheirCount) {
    Open(QByteArray("1\n").repeated(70));
    QStringList labels;
    Dialogs.Expect([&](QDialog& preview) {
        for (const char* button : {"PrevButton", "NextButton", "NextButton", "PrevButton"}) {
            preview.findChild<QToolButton*>(button)->click();
            labels << preview.findChild<QLabel*>("PagesLabel")->text();
        }
        preview.reject();
    });
    Frame.findChild<QToolButton*>("PrintPreviewButton")->click();
    EXPECT_EQ(labels.join(u','), "1 / 2,2 / 2,2 / 2,1 / 2");
}

TEST_F(SpreadsheetFrame, PrintsOnThePaperOfTheSheetAndLeavesThePrinterAsItWas) {
    Open("printed\n");
    Grid().CurrSheet().Xc12Sheet().PageSetup = {.PaperSize = int(psA5), .Orientation = x12oLandscape};
    SharedPrinter().setOutputFileName(Folder.Path("out.pdf"));
    const QPageLayout before = SharedPrinter().pageLayout();
    Dialogs.Expect([](QDialog& dialog) { dialog.accept(); });
    Frame.Print();
    EXPECT_EQ(RunProgram("pdftotext", {Folder.Path("out.pdf"), "-"}).trimmed(), "printed");
    EXPECT_TRUE(RunProgram("pdfinfo", {Folder.Path("out.pdf")}).contains("595 x 420"));
    EXPECT_TRUE(SharedPrinter().pageLayout().isEquivalentTo(before));
}

namespace {

/// Pixels of about that colour, as text drawn in it leaves some.
int CountNear(const QImage& image, const QColor& color) {
    constexpr int Tolerance = 36;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                         std::abs(pixel.blue() - color.blue()) <=
                     Tolerance;
        }
    return count;
}

} // namespace

// The references of a formula being typed have their colours in the cell, in the bar and around their cells, in
// either skin and wherever the formula is typed; the bar shows what the cell's editor holds.
TEST_F(SpreadsheetFrame, TheReferencesOfATypedFormulaAreColouredInTheCellTheBarAndTheGrid) {
    for (const QString& skin : {LightSkinName, DarkSkinName}) {
        ApplySkin(skin);
        TSpreadsheetFrame frame;
        frame.SetupFrame();
        ASSERT_EQ(frame.OpenFile(Folder.Write("table.csv", "1,2,3\n4,5,6\n")), TOpenResult::Shown);
        frame.resize(900, 500);
        frame.show();
        TSheetGrid& grid = *frame.findChild<TSheetGrid*>();
        TSheetView& view = grid.View();
        auto& bar = *frame.findChild<QLineEdit*>("FunctionEdit");
        const auto seen = [&](const QString& text) {
            const std::vector<TColouredReference>& references = view.EditedReferences();
            std::vector<QColor> colours;
            for (const TColouredReference& reference : references)
                if (std::ranges::find(colours, reference.Color) == colours.end())
                    colours.push_back(reference.Color);
            const QImage cell = view.IsEditing() ? view.focusProxy()->grab().toImage() : QImage();
            const QImage line = bar.grab().toImage();
            const QImage sheet = view.grab().toImage();
            QStringList found{bar.text() == text ? "bar follows" : "bar shows " + bar.text()};
            for (const QColor& colour : colours) {
                const TColouredReference& first = *std::ranges::find(references, colour, &TColouredReference::Color);
                const QRect cells = view.WidgetRectOf({first.Cells.Col1, first.Cells.Row1});
                const QImage edge = sheet.copy(cells.left(), cells.top() - 2, cells.width(), 5);
                found << QString("%1 %2%3%4")
                             .arg(text.mid(first.Begin, first.End - first.Begin))
                             .arg(CountNear(cell, colour) > 2 ? "cell" : "")
                             .arg(CountNear(line, ReferenceTextColor(colour, bar.palette().color(QPalette::Base))) > 2
                                      ? "+bar"
                                      : "")
                             .arg(CountNear(edge, colour) > cells.width() ? "+frame" : "");
            }
            return found.join(", ").toStdString();
        };

        // Typed into the cell. The same cells named twice keep their colour; another sheet's are plain.
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Down);
        QTest::keyClick(&view, Qt::Key_Right);
        const QString typed = "=A1+B2*SUM(C1:C2)+a1+Sheet2!A1";
        QTest::keyClick(&view, '=');
        QTest::keyClicks(view.focusProxy(), typed.mid(1));
        EXPECT_EQ(seen(typed), "bar follows, A1 cell+bar+frame, B2 cell+bar+frame, C1:C2 cell+bar+frame")
            << qPrintable(skin);
        ASSERT_EQ(view.EditedReferences().size(), 4);
        const QColor firstColour = view.EditedReferences().front().Color;
        QTest::keyClick(view.focusProxy(), Qt::Key_Escape);
        EXPECT_TRUE(view.EditedReferences().empty());
        EXPECT_EQ(bar.text(), "");
        EXPECT_EQ(CountNear(view.grab().toImage(), firstColour), 0) << "no frame is left";

        // Typed into the bar: the cell's editor follows, and Enter stores the formula.
        QTest::mouseClick(&bar, Qt::LeftButton);
        QTest::keyClicks(&bar, "=B1*C2");
        EXPECT_EQ(view.EditText(), "=B1*C2");
        EXPECT_EQ(seen("=B1*C2"), "bar follows, B1 cell+bar+frame, C2 cell+bar+frame") << qPrintable(skin);
        const std::vector<TColouredReference> typedInBar = view.EditedReferences();
        QTest::keyClick(&bar, Qt::Key_Return);
        EXPECT_FALSE(view.IsEditing());
        EXPECT_EQ(grid.CurrSheet().GetAsString(1, 2), "12");
        EXPECT_EQ(view.ActiveCell(), TXLSCellRef(1, 3));
        // The stored formula is shown plain once more.
        QTest::keyClick(&view, Qt::Key_Up);
        EXPECT_EQ(bar.text(), "=B1*C2");
        EXPECT_EQ(seen("=B1*C2"), "bar follows");
        const QImage plain = bar.grab().toImage();
        for (const TColouredReference& reference : typedInBar)
            EXPECT_EQ(CountNear(plain, ReferenceTextColor(reference.Color, bar.palette().color(QPalette::Base))), 0);
    }
    ApplySkin(LightSkinName);
}
