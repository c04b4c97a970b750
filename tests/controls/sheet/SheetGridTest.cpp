#include "controls/sheet/SheetGrid.h"
#include "controls/sheet/view/ReferenceColors.h"
#include "controls/sheet/view/SheetView.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QBuffer>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <gtest/gtest.h>
#include <ranges>

namespace {

constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

struct SheetGrid : testing::Test {
    void Show() {
        Grid.SetWorkbook(std::move(Loaded));
        Grid.resize(640, 400);
        Grid.show();
    }

    TSheetView& View() const { return Grid.View(); }
    QRect RectOf(QStringView cell) const { return View().WidgetRectOf(*ParseCellRef(cell)); }
    QString Selection() const { return CellAreaToRefStr(Grid.CurrSheet().SelectedAreas().back()); }
    QImage Picture(QStringView cell) const { return View().grab(RectOf(cell)).toImage(); }

    /// Whether the inside of a cell has dark pixels.
    bool HasInk(QStringView cell) const { return HasInk(Picture(cell)); }

    static bool HasInk(const QImage& picture) {
        for (int y = 3; y < picture.height() - 3; ++y)
            for (int x = 3; x < picture.width() - 3; ++x)
                if (qGray(picture.pixel(x, y)) < 128)
                    return true;
        return false;
    }

    QWidget* Typist() const { return View().IsEditing() ? View().focusProxy() : &View(); }
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const { QTest::keyClick(Typist(), key, modifiers); }
    void Type(const char* text) const {
        for (; *text; ++text)
            QTest::keyClick(Typist(), *text);
    }

    std::unique_ptr<TZEZAridErozoZE5> Loaded = std::make_unique<TZEZAridErozoZE5>();
    TXLSWorksheet& Sheet = (*Loaded)[0];
    TSheetGrid Grid;
    TDialogDriver Dialogs;
};

} // namespace

TEST_F(SheetGrid, KeysMoveOverHiddenLinesMergedCellsAndBlocks) {
    for (const int row : {0, 1, 2, 9})
        Sheet.SetAsFloat(0, row, 1);
    Sheet.SetAsFloat(5, 3, 1);
    Sheet.Columns()[1].SetHidden(true);
    Sheet.Edit().MergeCells({2, 0, 3, 1});
    Show();
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        const char* Selected;
    } steps[] = {
        {Qt::Key_Up, {}, "A1"},
        {Qt::Key_Right, {}, "C1:D2"},
        {Qt::Key_Tab, {}, "E1"},
        {Qt::Key_Left, Qt::ShiftModifier, "C1:E2"},
        {Qt::Key_Home, {}, "A1"},
        {Qt::Key_Down, Qt::ControlModifier, "A3"},
        {Qt::Key_Down, Qt::ControlModifier, "A10"},
        {Qt::Key_Down, Qt::ControlModifier, "A1048576"},
        {Qt::Key_Right, Qt::ControlModifier, "XFD1048576"},
        {Qt::Key_End, Qt::ControlModifier, "F10"},
        {Qt::Key_Space, Qt::ControlModifier, "F1:F1048576"},
    };
    for (const auto& step : steps) {
        Press(step.Key, step.Modifiers);
        EXPECT_EQ(Selection(), step.Selected);
        EXPECT_FALSE(View().WidgetRectOf(View().ActiveCell()).isEmpty()) << step.Selected;
    }
}

TEST_F(SheetGrid, TheMouseSelectsAndResizesAndCopyTakesTheFirstArea) {
    Sheet.SetAsString(0, 0, "a");
    Sheet.SetAsFloat(2, 0, 1.5);
    Sheet.SetAsString(1, 1, "d");
    Show();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(&View(), Qt::LeftButton, {}, from);
        QTest::mouseMove(&View(), to);
        QTest::mouseRelease(&View(), Qt::LeftButton, {}, to);
    };
    drag(RectOf(u"C2").center(), RectOf(u"A1").center());
    QTest::mouseClick(&View(), Qt::LeftButton, Qt::ControlModifier, RectOf(u"E5").center());
    Grid.ExecuteEdit(TEditCommand::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "a\t\t1.5\r\n\td\t\r\n");

    const QRect column = RectOf(u"B1");
    QTest::mouseClick(&View(), Qt::LeftButton, {}, {column.center().x(), 5});
    Grid.PerformCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), "\r\nd\r\n");

    drag({column.right(), 5}, {column.left() + 150, 5});
    EXPECT_NEAR(RectOf(u"B1").width(), 150, 1);
}

TEST_F(SheetGrid, EditsRecalculateAndAFaultyFormulaStaysInTheEditor) {
    Show();
    Type("20");
    Press(Qt::Key_Return);
    Type("=A1*2");
    Press(Qt::Key_Up);
    EXPECT_EQ(Sheet.GetAsString(0, 1), "40");
    Press(Qt::Key_F2);
    Type("1");
    Press(Qt::Key_Tab);
    EXPECT_EQ(Sheet.GetAsString(0, 1), "402");

    Type("=(1+");
    Dialogs.ExpectMessage();
    Press(Qt::Key_Return);
    EXPECT_TRUE(View().IsEditing());
    Press(Qt::Key_Escape);
    EXPECT_EQ(Sheet.GetCellType(1, 0), xctNone);

    Press(Qt::Key_Left);
    Press(Qt::Key_Delete);
    EXPECT_EQ(Sheet.GetAsString(0, 1), "0");

    Sheet.SetPassword("secret");
    Dialogs.ExpectMessage();
    Type("5");
    EXPECT_FALSE(View().IsEditing());
}

TEST_F(SheetGrid, FrozenPanesStayWhileTheBarScrollsToTheLastRow) {
    Sheet.SetAsString(0, XLSMaxRow, "end");
    Sheet.FreezePanes(1, 2);
    Sheet.Rows()[3].SetHidden(true);
    Show();
    const auto bars = Grid.findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
    const QRect frozen = RectOf(u"B2");
    for (const auto& [action, first] :
         {std::pair(QScrollBar::SliderSingleStepAdd, 4), {QScrollBar::SliderSingleStepSub, 2}}) {
        bars.front()->triggerAction(action);
        EXPECT_EQ(View().Axis(Qt::Vertical).First(), first);
    }
    bars.front()->triggerAction(QScrollBar::SliderToMaximum);
    EXPECT_TRUE(HasInk(u"A1048576"));
    EXPECT_EQ(RectOf(u"B2").top(), frozen.top());
    EXPECT_TRUE(RectOf(u"B3").isEmpty());
}

TEST_F(SheetGrid, FrozenPanesLargerThanTheViewShowFromTheirStart) {
    Sheet.FreezePanes(17, 40);
    Show();
    EXPECT_FALSE(RectOf(u"A1").isEmpty());
}

TEST_F(SheetGrid, TabsSkipHiddenSheetsAndEachSheetKeepsItsPlace) {
    Loaded->Add().Xc12Sheet().State = x12vHidden;
    Loaded->Add();
    Show();
    Press(Qt::Key_PageDown);
    const QString selected = Selection();
    const int first = View().Axis(Qt::Vertical).First();
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor([&] { return Grid.CurrSheet().Index() == 2; }));
    EXPECT_EQ(Selection(), "A1");
    Grid.findChild<QTabBar*>()->setCurrentIndex(0);
    EXPECT_EQ(Selection(), selected);
    EXPECT_EQ(View().Axis(Qt::Vertical).First(), first);
}

TEST_F(SheetGrid, TextRunsIntoEmptyCellsOnlyAndWrappedTextGrowsItsRow) {
    const QString wide(60, u'W');
    for (const int row : {1, 2, 3})
        Sheet.SetAsString(0, row, wide);
    Sheet.SetAsString(2, 2, " ");
    Sheet.Cell(0, 3).ChangeFormat([](TXc12CellFormat& format) { format.Alignment.Options.Set(foWrapText); });
    Show();
    EXPECT_TRUE(HasInk(u"B3"));
    EXPECT_FALSE(HasInk(u"C3"));
    EXPECT_FALSE(HasInk(u"B4"));
    EXPECT_GT(RectOf(u"B4").height(), 4 * RectOf(u"B3").height());
    View().ScrollTo(Qt::Horizontal, 3);
    EXPECT_TRUE(HasInk(u"D2"));
}

TEST_F(SheetGrid, UnderlinesTwiceInTheMasksColourAndSpreadsJustifiedLines) {
    Sheet.SetAsFloat(1, 1, 8888);
    Sheet.Cell(1, 1).ChangeFormat([](TXc12CellFormat& format) {
        format.Font.Underline = xulDouble;
        format.NumberFormat = "[Red]0";
    });
    Sheet.SetAsString(1, 3, "W\nW");
    Sheet.Cell(1, 3).ChangeFormat([](TXc12CellFormat& format) { format.Alignment.VertAlignment = cvaJustify; });
    Sheet.Edit().MergeCells({1, 3, 1, 6});
    Show();
    const QImage number = Picture(u"B2");
    const auto isRuled = [&](int y) {
        return std::ranges::all_of(std::views::iota(6, 26),
                                   [&](int x) { return number.pixel(number.width() - x, y) == Red; });
    };
    EXPECT_EQ(std::ranges::count_if(std::views::iota(0, number.height()), isRuled), 2);
    const QImage lines = Picture(u"B4");
    EXPECT_TRUE(HasInk(lines.copy(0, lines.height() * 3 / 4, lines.width(), lines.height() / 4)));
}

TEST_F(SheetGrid, PaintsFillsBordersRulesAndPictures) {
    Sheet.Edit().MergeCells({1, 1, 2, 2});
    Sheet.Cell(1, 1).ChangeFormat([](TXc12CellFormat& format) { format.Fill = {efpSolid, MakeXc12RGBColor(Red)}; });
    Sheet.Cell(4, 1).ChangeFormat([](TXc12CellFormat& format) {
        format.Border.Bottom = {cbsThin, MakeXc12RGBColor(Blue)};
    });
    Sheet.Styles().DXFs.push_back({.Fill = TXc12Fill{.BgColor = MakeXc12RGBColor(Blue)}});
    Sheet.Xc12Sheet().ConditionalFormatting.push_back(
        {{{0, 5, 0, 6}}, {{.Formulas = {"ROW()=7"}, .Type_ = x12ctExpression, .DXF = 0}}});
    QImage red(40, 15, QImage::Format_RGB32);
    red.fill(Red);
    QBuffer png;
    red.save(&png, "PNG");
    Sheet.Drawing().InsertImage("red.png", png.data(), {3, 8});
    Show();
    const QImage merged = Picture(u"C3");
    EXPECT_EQ(merged.pixel(merged.width() - 2, merged.height() - 2), Red);
    EXPECT_EQ(Picture(u"E2").pixel(10, RectOf(u"E2").height() - 1), Blue);
    EXPECT_NE(Picture(u"A6").pixel(10, 10), Blue);
    EXPECT_EQ(Picture(u"A7").pixel(10, 10), Blue);
    EXPECT_EQ(Picture(u"D9").pixel(35, 10), Red);
    EXPECT_NE(Picture(u"D9").pixel(45, 10), Red);
}

TEST_F(SheetGrid, ACommentShowsWhileItsCellIsPointedAt) {
    Sheet.Comments().SetAsSimpleTags(1, 1, "Look at this, and at some more");
    Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Grid));
    EXPECT_FALSE(HasInk(u"D2"));
    QTest::mouseMove(Grid.windowHandle(), View().mapTo(&Grid, RectOf(u"B2").center()));
    EXPECT_TRUE(WaitFor([&] { return HasInk(u"D2"); }));
}

// Only what names cells of the edited sheet is coloured, each area in a colour of its own however it is written.
TEST_F(SheetGrid, TypedReferencesToTheEditedSheetHaveAColourForEachArea) {
    Sheet.SetName("Data");
    Loaded->Add().SetName("Other Sheet");
    Loaded->Names().Add("Prices", "Data!$B$2:$B$9");
    Loaded->Names().Add("Elsewhere", "'Other Sheet'!$A$1");
    Loaded->Names().Add("Rate", "0.25");
    const auto coloured = [&](const QString& text) {
        QStringList found;
        std::vector<QColor> colours;
        for (const TColouredReference& reference : ColouredReferences(Sheet, text)) {
            if (std::ranges::find(colours, reference.Color) == colours.end())
                colours.push_back(reference.Color);
            found << QString("%1=%2:%3")
                         .arg(text.mid(reference.Begin, reference.End - reference.Begin))
                         .arg(CellAreaToRefStr(reference.Cells))
                         .arg(std::ranges::find(colours, reference.Color) - colours.begin());
        }
        return found.join(' ').toStdString();
    };
    const std::pair<const char*, const char*> cases[] = {
        {"=A1+$A$1*Data!a1+B1:A2", "A1=A1:0 $A$1=A1:0 Data!a1=A1:0 B1:A2=A1:B2:1"},
        {"=SUM(Prices)*Rate+Elsewhere+'Other Sheet'!C3+Data:'Other Sheet'!D4", "Prices=B2:B9:0"},
        {"=SUM(C:C,2:2,", "C:C=C1:C1048576:0 2:2=A2:XFD2:1"},
        {"=\"A1\"&A1B2&INDIRECT(\"B2\")", ""},
        {"A1+B2", ""},
        {"=", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(coloured(text), expected) << text;
    QString many = "=A1";
    for (int row = 2; row <= 9; ++row)
        many += QString("+A%1").arg(row);
    EXPECT_EQ(ColouredReferences(Sheet, many).back().Color, ColouredReferences(Sheet, many).front().Color)
        << "the colours come round again";
}
