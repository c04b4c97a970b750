#include "base/Errors.h"
#include "spreadsheet/model/cells/CellStore.h"
#include "spreadsheet/model/cells/CellStoreDebug.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

class RowBlocks : public testing::Test {
protected:
    /// The walk's lines for the runs of the store's rows.
    QStringList Runs() const {
        QStringList list;
        EXPECT_TRUE(Store.CheckIntegrity(&list)) << list.join('\n').toStdString();
        return list.filter(QRegularExpression(R"(^\[)")).replaceInStrings(QRegularExpression(R"(^\[\w+\] )"), "");
    }

    TXc12DataSST Strings;
    TXLSCellMMU Store{Strings};
};

} // namespace

TEST_F(RowBlocks, KeepsEachNumberExactlyInTheFewestBytes) {
    const struct {
        double Value;
        int Code, Size;
    } cases[] = {{1, 2, 1},          {-128, 2, 1},        {127, 2, 1},     {128, 3, 2},   {-32768, 3, 2},
                 {2147483647, 4, 4}, {-2147483647, 4, 4}, {1.5, 5, 4},     {0.25, 5, 4},  {-21474836.47, 5, 4},
                 {2.5678, 6, 4},     {0.1 + 0.2, 8, 8},   {1.0 / 3, 8, 8}, {1e-13, 8, 8}, {-0.0, 8, 8},
                 {1e20, 8, 8},       {NAN, 8, 8}};
    for (const auto& c : cases) {
        Store.StoreFloat(0, 0, 0, c.Value);
        const double back = Store.FindCell(0, 0)->Float();
        EXPECT_TRUE(std::memcmp(&back, &c.Value, sizeof back) == 0) << c.Value;
        EXPECT_EQ(Runs(), QStringList{QString("Item #0: XLate=%1, Size=%2").arg(c.Code).arg(c.Size)}) << c.Value;
    }
    Store.StoreFloat(0, 0, 7, 1);
    EXPECT_EQ(Runs(), QStringList{"Item #0: XLate=66, Size=3"});
    Store.StoreBlank(0, 0, 0);
    EXPECT_EQ(Runs(), QStringList{"Item #0: XLate=65, Size=2"});
    EXPECT_EQ(Store.FindCell(0, 0)->CellType(), xctBlank);
}

TEST_F(RowBlocks, WritesRunsAndGapsOfAtMost127Slots) {
    for (int col = 0; col < 200; ++col)
        Store.StoreFloat(col, 0, 0, col % 100);
    Store.StoreFloat(300, 0, 0, 1);
    Store.StoreFloat(428, 0, 0, 1);
    EXPECT_EQ(Runs(),
              (QStringList{"Item #0..126: XLate=2, Size=1", "Item #127..199: XLate=2, Size=1", "Item #200..299: Empty",
                           "Item #300: XLate=2, Size=1", "Item #301..427: Empty", "Item #428: XLate=2, Size=1"}));

    // A gap of 299 slots takes the bytes 127, 127 and 45, also when a rebuild writes it.
    Store.Clear();
    Store.StoreFloat(0, 1, 0, 1);
    Store.StoreFloat(300, 1, 0, 1);
    Store.StoreString(300, 1, 0, u"x");
    EXPECT_EQ(Runs(), (QStringList{"Item #0: XLate=2, Size=1", "Item #1..127: Empty", "Item #128..254: Empty",
                                   "Item #255..299: Empty", "Item #300: XLate=9, Size=2"}));
}

TEST_F(RowBlocks, SplitsAndMergesRunsOnEdits) {
    for (int col = 0; col < 10; ++col)
        Store.StoreFloat(col, 0, 0, 1);
    EXPECT_EQ(Runs().filter("Item"), (QStringList{"Item #0..9: XLate=2, Size=1"}));
    Store.StoreString(5, 0, 0, u"text");
    EXPECT_EQ(Runs(),
              (QStringList{"Item #0..4: XLate=2, Size=1", "Item #5: XLate=9, Size=2", "Item #6..9: XLate=2, Size=1"}));
    Store.StoreFloat(5, 0, 0, 2);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..9: XLate=2, Size=1"}));
    EXPECT_EQ(Strings.LiveCount(), 0);

    // A cell inside a gap splits it.
    Store.StoreFloat(20, 0, 0, 1);
    Store.StoreFloat(15, 0, 0, 1);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..9: XLate=2, Size=1", "Item #10..14: Empty", "Item #15: XLate=2, Size=1",
                                   "Item #16..19: Empty", "Item #20: XLate=2, Size=1"}));

    // Deleting the columns between two cells and shifting keeps the last one.
    Store.DeleteAndShiftColumns(10, 19);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..10: XLate=2, Size=1"}));

    // A number that fits the run before it in the same size joins it.
    Store.StoreFloat(11, 0, 0, 0.125);
    Store.StoreFloat(12, 0, 0, 0.5);
    EXPECT_EQ(Runs().mid(1), (QStringList{"Item #11..12: XLate=6, Size=4"}));
    EXPECT_EQ(Store.FindCell(12, 0)->Float(), 0.5);
}

TEST_F(RowBlocks, RewritesOnlyTheRunsAroundAnEdit) {
    // Styled one by one, the cells of a row leave their runs for runs of the styled code, joined up to the limit.
    for (int col = 0; col < 300; ++col)
        Store.StoreFloat(col, 0, 0, 1);
    for (int col = 0; col < 300; ++col) {
        Store.SetStyle(col, 0, 7);
        if (col == 200) {
            EXPECT_EQ(Runs(), (QStringList{"Item #0..126: XLate=66, Size=3", "Item #127..200: XLate=66, Size=3",
                                           "Item #201..253: XLate=2, Size=1", "Item #254..299: XLate=2, Size=1"}));
        }
    }
    EXPECT_EQ(Runs(), (QStringList{"Item #0..126: XLate=66, Size=3", "Item #127..253: XLate=66, Size=3",
                                   "Item #254..299: XLate=66, Size=3"}));

    // Styled from the right, and emptied from the right in the middle of the row, the runs stay as few.
    Store.StoreFloat(300, 0, 0, 1);
    for (int col = 299; col >= 0; --col)
        Store.SetStyle(col, 0, 8);
    for (int col = 299; col >= 40; --col)
        Store.DeleteCell(col, 0);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..39: XLate=66, Size=3", "Item #40..45: Empty", "Item #46..172: Empty",
                                   "Item #173..299: Empty", "Item #300: XLate=2, Size=1"}));
    for (int col = 0; col < 300; ++col)
        Store.StoreFloat(col, 0, 7, 1);
    Store.DeleteCell(300, 0);

    // Emptied from the right, the row loses its last slots with the gaps before them, and at last the row itself.
    Store.DeleteCells({100, 0, 250, 0});
    EXPECT_EQ(Runs(), (QStringList{"Item #0..99: XLate=66, Size=3", "Item #100..226: Empty", "Item #227..250: Empty",
                                   "Item #251..253: XLate=66, Size=3", "Item #254..299: XLate=66, Size=3"}));
    Store.DeleteCells({251, 0, 299, 0});
    EXPECT_EQ(Runs(), (QStringList{"Item #0..99: XLate=66, Size=3"}));
    EXPECT_EQ(Store.Dimension(), (TXLSCellArea{0, 0, 99, 0}));
    for (int col = 99; col >= 0; --col)
        Store.DeleteCell(col, 0);
    EXPECT_FALSE(Store.FindRow(0));

    // A formula put into a run, and a cell into a gap beside a run of its code, which it joins.
    for (int col = 0; col < 5; ++col)
        Store.StoreFloat(col, 1, 0, 1);
    Store.StoreFloat(9, 1, 0, 1);
    Store.StoreFormula(2, 1, 0, {.Formula = "A2"}, 3.0);
    Store.StoreBoolean(8, 1, 0, true);
    Store.StoreFloat(8, 1, 0, 1);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..1: XLate=2, Size=1", "Item #2: [Extended] Size=14",
                                   "Item #3..4: XLate=2, Size=1", "Item #5..7: Empty", "Item #8..9: XLate=2, Size=1"}));
    EXPECT_EQ(Store.GetValue(2, 1), TXLSCellValue(3.0));
}

TEST_F(RowBlocks, AgreeWithAMapUnderEditsInLongRuns) {
    struct TExpected {
        TXLSCellValue Value;
        int Style = 0;
        bool Formula = false;
        bool operator==(const TExpected&) const = default;
    };
    std::mt19937 dice(7);
    const TXLSCellValue values[] = {1.0, 300.0, 1.5, 1.0 / 3, true, errNA, QString(), TXLSCellValue()};
    std::map<int, TExpected> expected;
    for (int step = 0; step < 20'000; ++step) {
        const int col = int(dice() % 400), style = dice() % 3 ? 0 : 1 + int(dice() % 3);
        TXLSCellValue value = values[dice() % 2 ? 0 : dice() % std::size(values)];
        if (std::holds_alternative<QString>(value))
            value = QString::number(step); // Each text its own shared string, so that the uses can be counted.
        const bool blank = std::holds_alternative<std::monostate>(value);
        switch (dice() % 10) {
        case 0: {
            const int last = col + int(dice() % 300);
            Store.DeleteCells({col, 0, last, 0});
            expected.erase(expected.lower_bound(col), expected.upper_bound(last));
            break;
        }
        case 1:
            Store.DeleteCell(col, 0);
            expected.erase(col);
            break;
        case 2:
            Store.SetStyle(col, 0, style);
            if (expected.contains(col))
                expected[col].Style = style;
            else if (style != 0)
                expected[col] = {TXLSCellValue(), style};
            break;
        case 3:
            Store.StoreFormula(col, 0, style, {.Formula = "1"}, value);
            expected[col] = {blank ? TXLSCellValue(0.0) : value, style, true};
            break;
        default:
            Store.StoreValue(col, 0, style, value);
            expected[col] = {value, style};
        }
        if (step % 50 != 0)
            continue;
        ASSERT_TRUE(CheckIntegrity(Store)) << step;
        std::map<int, TExpected> stored;
        for (const TXLSCellItem& cell : Store.RowCells(0))
            stored[cell.Col()] = {Store.GetValue(cell), cell.Style(), cell.IsFormula()};
        ASSERT_TRUE(stored == expected) << step;
        ASSERT_EQ(Strings.LiveCount(),
                  std::ranges::count_if(expected,
                                        [](const auto& entry) {
                                            return !entry.second.Formula &&
                                                   std::holds_alternative<QString>(entry.second.Value);
                                        }))
            << step;
    }
    EXPECT_EQ(Store.FormulaCount(),
              size_t(std::ranges::count_if(expected, [](const auto& e) { return e.second.Formula; })));
}

TEST_F(RowBlocks, KeepsAFormulaInOneItemThroughItsResults) {
    Store.StoreFormula(2, 0, 9, {.Formula = "A1"}, 1.5);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..1: Empty", "Item #2: [Extended] Size=16"}));
    for (const TXLSCellValue& result :
         {TXLSCellValue(true), TXLSCellValue(errNA), TXLSCellValue(QString("long text")), TXLSCellValue(-2.0)}) {
        Store.AddFormulaVal(2, 0, result);
        const auto cell = Store.FindCell(2, 0);
        EXPECT_EQ(Store.GetValue(*cell), result);
        EXPECT_EQ(cell->Style(), 9);
        EXPECT_EQ(Store.GetFormula(*cell)->Formula, "A1");
    }
    Store.SetStyle(2, 0, 0);
    EXPECT_EQ(Runs(), (QStringList{"Item #0..1: Empty", "Item #2: [Extended] Size=14"}));
    EXPECT_EQ(Store.GetValue(2, 0), TXLSCellValue(-2.0));
}

TEST_F(RowBlocks, MovesRowsWithinAndAcrossBlocks) {
    for (int row = 0; row < 768; ++row)
        Store.StoreFloat(row % 7, row, 0, row);
    Store.StoreString(0, 1'048'570, 0, u"last");
    Store.DeleteAndShiftRows(0, 299);
    for (int row = 0; row < 468; ++row)
        ASSERT_EQ(Store.GetValue((row + 300) % 7, row), TXLSCellValue(double(row + 300))) << row;
    EXPECT_EQ(Store.NextRow(468), 1'048'570 - 300);
    Store.InsertRows(0, 310);
    EXPECT_EQ(Store.NextRow(0), 310);
    EXPECT_EQ(Store.PreviousRow(XLSMaxRow), 777);
    EXPECT_EQ(Strings.LiveCount(), 0);
    EXPECT_TRUE(CheckIntegrity(Store));
    Store.DeleteRows(100, 2000);
    EXPECT_EQ(Store.NextRow(0), -1);
    EXPECT_LT(Store.MemoryUsed(), 1024);
}

TEST_F(RowBlocks, KeepsARowHeaderWhenItsLastCellGoes) {
    Store.StoreFloat(3, 5, 0, 1);
    Store.DeleteCell(3, 5);
    EXPECT_FALSE(Store.FindRow(5));
    Store.StoreFloat(3, 5, 0, 1);
    Store.ChangeRow(5, [](TXLSMMURowHeader& header) { header.Height = 600; });
    Store.DeleteCell(3, 5);
    EXPECT_EQ(Store.FindRow(5)->Height, 600);
    EXPECT_EQ(Store.Dimension(), TXLSCellArea());
    Store.InsertColumns(0, 16383);
    EXPECT_EQ(Store.FindRow(5)->Height, 600);
    // A number that a run of another code could hold goes first into the row, which has no run.
    Store.StoreFloat(0, 5, 0, 1.5);
    EXPECT_EQ(Runs(), (QStringList{"Item #0: XLate=5, Size=4"}));
}

TEST_F(RowBlocks, DropsCellsPushedOffTheSheet) {
    Store.StoreString(XLSMaxCol, 0, 0, u"edge");
    Store.StoreString(XLSMaxCol - 1, 0, 0, u"near");
    Store.InsertColumns(0, 1);
    EXPECT_EQ(Store.GetValue(XLSMaxCol, 0), TXLSCellValue(QString("near")));
    EXPECT_EQ(Strings.LiveCount(), 1);
    const QStringList runs = Runs();
    EXPECT_EQ(runs.size(), 16383 / 127 + 1);
    EXPECT_EQ(runs.last(), "Item #16383: XLate=9, Size=2");
}

TEST_F(RowBlocks, TheWalkFindsDamage) {
    TXLSMMUBlock block;
    TXLSMMUBlockManager manager;
    manager.SetBlock(&block);
    for (int item = 0; item < 3; ++item)
        manager.AllocMem(4, item, 2)[0] = uint8_t(item);
    QStringList list;
    EXPECT_TRUE(TXLSMMUBlockManager::WalkVectors(block, &list, 0));
    uint8_t* vector = block.Memory + block.VectorsOffs[4];
    MMU::Write16(vector, 4);
    list.clear();
    EXPECT_FALSE(TXLSMMUBlockManager::WalkVectors(block, &list, 0));
    EXPECT_EQ(list.last(), "Item count error");
    MMU::Write16(vector, 3);
    vector[TXLSMMUVectorManager::RunsOffset() + 1] = 30;
    EXPECT_THROW(TXLSMMUBlockManager::WalkVectors(block, nullptr, 0), EFormatError);
}
