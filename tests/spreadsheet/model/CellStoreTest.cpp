#include "spreadsheet/model/cells/CellStore.h"
#include "base/Errors.h"
#include "spreadsheet/model/cells/CellStoreDebug.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

/// The plainest store that could work: values by row and column.
using TReference = std::map<std::pair<int, int>, TXLSCellValue>;

void ShiftLines(TReference& cells, bool rows, int first, int count) {
    TReference shifted;
    for (const auto& [position, value] : cells) {
        auto [row, col] = position;
        int& line = rows ? row : col;
        if (line >= first && (line += count) < first)
            continue;
        if (ValidCellRef(col, row))
            shifted[{row, col}] = value;
    }
    cells = shifted;
}

TReference Contents(const TXLSCellMMU& store) {
    TReference cells;
    store.ForEachCell(TXLSCellArea::OfSheet(), [&](int row, const TXLSCellItem& cell) {
        EXPECT_TRUE(cells.empty() || cells.rbegin()->first < std::pair(row, cell.Col()));
        const auto found = store.FindCell(cell.Col(), row);
        EXPECT_TRUE(found && found->Style() == cell.Style() && store.GetValue(*found) == store.GetValue(cell));
        cells[{row, cell.Col()}] = store.GetValue(cell);
    });
    return cells;
}

class CellStore : public testing::Test {
protected:
    TXc12DataSST Strings;
    TXLSCellMMU Store{Strings};
};

} // namespace

TEST_F(CellStore, AgreesWithAMapUnderRandomEdits) {
    std::mt19937 dice(1);
    const auto near = [&](int span, int limit) { return dice() % 8 ? int(dice() % span) : limit - int(dice() % 4); };
    const TXLSCellValue values[] = {1e-13, 1.0 / 3, true, errNA, QString("é€"), QString()};
    TReference expected;
    for (int step = 0; step < 4000; ++step) {
        const int col = near(12, XLSMaxCol), row = near(200, XLSMaxRow), count = 1 + dice() % 3;
        const TXLSCellValue& value = values[dice() % std::size(values)];
        const int action = dice() % 60;
        if (action == 0) {
            Store.InsertRows(row, count);
            ShiftLines(expected, true, row, count);
        } else if (action == 1) {
            Store.InsertColumns(col, count);
            ShiftLines(expected, false, col, count);
        } else if (action == 2 && row + count <= XLSMaxRow) {
            Store.DeleteAndShiftRows(row, row + count - 1);
            ShiftLines(expected, true, row, -count);
        } else if (action == 3 && col + count <= XLSMaxCol) {
            Store.DeleteAndShiftColumns(col, col + count - 1);
            ShiftLines(expected, false, col, -count);
        } else if (action < 15) {
            Store.DeleteCell(col, row);
            expected.erase({row, col});
        } else {
            action % 2 ? Store.StoreValue(col, row, 0, value) : Store.StoreFormula(col, row, 0, {}, value);
            expected[{row, col}] = value;
        }
        if (step % 100 == 0) {
            ASSERT_TRUE(CheckIntegrity(Store) && Contents(Store) == expected) << step;
            TXLSCellArea extent;
            for (const auto& [position, _] : expected)
                extent = UnionCellAreas(extent, TXLSCellArea::OfCell(position.second, position.first));
            ASSERT_EQ(Store.Dimension(), extent) << step;
        }
    }
}

TEST_F(CellStore, KeepsAFormulaThroughResultsAndMoves) {
    const QByteArray tokens(100'000, 'x');
    const QString text(70'000, u'y');
    Store.StoreFormula(1, 1, 5, {.Ptgs = tokens}, 2.0);
    Store.AddFormulaVal(1, 1, text);
    Store.ExchangeCells(1, 1, 0, 300);
    const TXLSCellItem cell = *Store.FindCell(0, 300);
    EXPECT_EQ(cell.CellType(), xctStringFormula);
    EXPECT_TRUE(Store.GetString(cell) == text && Store.GetFormula(cell)->Ptgs == tokens);
    Store.UpdateValue(0, 300, 7.0, 0);
    EXPECT_EQ(Store.FindCell(0, 300)->CellType(), xctFloat);
    EXPECT_EQ(Store.FindCell(0, 300)->Style(), 5);
    EXPECT_EQ(Store.FormulaCount(), 0u);
}

TEST_F(CellStore, KeepsEveryPartOfAFormulaInItsCell) {
    const auto same = [](const TXLSCellFormula& a, const TXLSCellFormula& b) {
        return std::tie(a.FormulaType, a.TableOptions, a.Ptgs, a.Formula, a.TargetRef, a.Parent, a.R1, a.R2,
                        a.Spills) ==
               std::tie(b.FormulaType, b.TableOptions, b.Ptgs, b.Formula, b.TargetRef, b.Parent, b.R1, b.R2, b.Spills);
    };
    const TXLSCellFormula formulas[] = {
        {.Ptgs = QByteArray("\x1e\x01\x00", 3)},
        {.Formula = QStringView(u"\"\u00e9t\u00e9\"&A1").toString()},
        {.FormulaType = xcftArray,
         .Formula = QStringView(u"\"\u20ac\"&A1:B2").toString(),
         .TargetRef = {3, 4, 5, 1'048'575}},
        {.FormulaType = xcftArray, .Ptgs = "tokens", .TargetRef = {1, 1, 1, 9}, .Spills = true},
        {.FormulaType = xcftDataTable, .TableOptions = 9, .TargetRef = {2, 0, 2, 5}, .R1 = {16'383, 7}},
        {.FormulaType = xcftArrayChild97, .Parent = {16'383, 1'048'575}},
        {.Ptgs = QByteArray(70'000, 't')},
        {.Formula = QString(40'000, u'\u0416')},
    };
    for (const TXLSCellFormula& formula : formulas) {
        Store.StoreFormula(3, 2, 7, formula, QString("kept"));
        Store.StoreFormula(4, 2, 0, formula, 2.5);
        for (const int col : {3, 4}) {
            const TXLSCellItem cell = *Store.FindCell(col, 2);
            EXPECT_TRUE(same(*Store.GetFormula(cell), formula)) << formula.Formula.left(20).toStdString();
        }
        // A formula changed in its cell keeps the cell's style and result.
        TXLSCellFormula changed = formula;
        changed.TargetRef = {0, 0, 0, 0};
        Store.SetFormula(3, 2, changed);
        const TXLSCellItem cell = *Store.FindCell(3, 2);
        EXPECT_TRUE(same(*Store.GetFormula(cell), changed));
        EXPECT_EQ(std::pair(cell.Style(), Store.GetValue(cell)), std::pair(7, TXLSCellValue(QString("kept"))));
    }
    EXPECT_EQ(Store.FormulaCount(), 2u);
    EXPECT_TRUE(CheckIntegrity(Store, nullptr));
    Store.DeleteCells({3, 2, 4, 2});
    EXPECT_EQ(Store.FormulaCount(), 0u);
}

TEST_F(CellStore, KeepsFormatsWhenValuesGo) {
    Store.ChangeRow(2, [](TXLSMMURowHeader& header) { header.Height = 400; });
    Store.StoreFloat(0, 2, 0, 1);
    Store.StoreFloat(0, 3, 9, 1);
    Store.ClearCell(0, 2);
    Store.ClearCell(0, 3);
    EXPECT_EQ(Store.FindRow(2)->Height, 400);
    EXPECT_FALSE(Store.FindCell(0, 2));
    EXPECT_EQ(Store.FindCell(0, 3)->CellType(), xctBlank);
    EXPECT_FALSE(Store.CalcDimensionsEx().Assigned());
}

TEST_F(CellStore, GuardsItsLimits) {
    EXPECT_THROW(Store.StoreFloat(XLSMaxCol + 1, 0, 0, 1), EFormatError);
    EXPECT_THROW(Store.SetRow(-1, {}), EFormatError);
    Store.StoreString(0, 0, 0, 12345);
    EXPECT_TRUE(Store.GetString(*Store.FindCell(0, 0)).isEmpty());
    EXPECT_FALSE(Store.FindCell(-1, 0) || Store.FindCell(0, -1) || Store.FindCell(INT_MAX, INT_MAX));
}

TEST_F(CellStore, SharesPlainStringsOnly) {
    const int rich = Strings.AddFormattedString(u"é", {{0, 1}});
    const int loaded = Strings.FileAddUtf8("é");
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(Strings.AddString(QString::number(i)), Strings.AddString(QString::number(i)));
    EXPECT_EQ(Strings.AddString(u"é"), loaded);
    EXPECT_NE(Strings.AddString(u"É"), loaded);
    EXPECT_EQ(Strings.GetFontRuns(rich).size(), 1u);
    EXPECT_EQ(Strings.TotalCount(), 1003);
}

TEST_F(CellStore, HoldsTextsBelow256OneBytePerCharacter) {
    const auto oneByte = [](QAnyStringView text) {
        return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
    };
    const struct {
        const char16_t* text;
        bool oneByte;
    } cases[] = {
        {u"plain", true},   {u"caf\u00e9 \u00ff\u0080", true}, {u"", true},
        {u"\u0100", false}, {u"\u00e9\u20ac", false},          {u"\U0001F600 smile", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const int loaded = Strings.FileAddString(text);
        const int fromUtf8 = Strings.FileAddUtf8(text.toStdString());
        const int rich = Strings.AddFormattedString(text, {{0, 1}});
        for (const int index : {loaded, fromUtf8, rich}) {
            EXPECT_EQ(Strings.GetItemText(index).toString(), text) << index;
            EXPECT_EQ(oneByte(Strings.GetItemText(index)), c.oneByte) << index;
        }
        // However the text came, typing it again finds a plain entry of it.
        const int typed = Strings.AddString(text);
        EXPECT_TRUE(typed == loaded || typed == fromUtf8) << text.toStdString();
    }
}

TEST_F(CellStore, GivesASlotOfEitherFormToTextsOfTheOther) {
    // Odd lengths put the next text at an odd address; a UTF-16 text that takes such a slot must not start there.
    const char16_t* texts[] = {u"abcdefghi", u"\u0100\u0101", u"x", u"\u00e9", u"\u0100bcd", u"abc", u"\u20ac"};
    Store.StoreString(1, 0, 0, QStringLiteral("odd"));
    for (int round = 0; round < 3; ++round) {
        for (const char16_t* text : texts) {
            Store.StoreFloat(0, 0, 0, 1);
            Store.StoreString(0, 0, 0, QString::fromUtf16(text));
            const QAnyStringView held = Store.GetString(*Store.FindCell(0, 0));
            ASSERT_EQ(held.toString(), QString::fromUtf16(text));
            held.visit(
                [](auto view) { EXPECT_EQ(reinterpret_cast<uintptr_t>(view.data()) % sizeof(*view.data()), 0u); });
        }
    }
    EXPECT_EQ(Strings.TotalCount(), 2);
    EXPECT_EQ(Store.GetString(*Store.FindCell(1, 0)), u"odd");
}

TEST_F(CellStore, ReleasesTextsThatNoCellUses) {
    std::mt19937 dice(7);
    const int fromFile = Strings.FileAddUtf8("loaded");
    std::map<std::pair<int, int>, QString> expected;
    for (int step = 0; step < 20000; ++step) {
        const int col = dice() % 5, row = dice() % 5, action = dice() % 10;
        const QString text = QStringLiteral("text ") + QString::number(dice() % 30);
        if (action == 0) {
            Store.DeleteAndShiftRows(row, row);
            std::map<std::pair<int, int>, QString> shifted;
            for (const auto& [at, value] : expected)
                if (at.first != row)
                    shifted[{at.first - (at.first > row), at.second}] = value;
            expected = shifted;
        } else if (action == 1) {
            Store.MoveCell(col, row, row, col);
            if (col != row) {
                const auto moved = expected.extract({row, col});
                expected.erase({col, row});
                if (!moved.empty())
                    expected[{col, row}] = moved.mapped();
            }
        } else if (action == 2) {
            Store.StoreFloat(col, row, 0, 1);
            expected.erase({row, col});
        } else if (action == 3) {
            // Putting back the text that the cell has already must keep it.
            if (const auto cell = Store.FindCell(col, row); cell && cell->StringIndex() >= 0)
                Store.StoreString(col, row, 0, cell->StringIndex());
        } else {
            Store.StoreString(col, row, 0, text);
            expected[{row, col}] = text;
        }
    }
    std::set<QString> used;
    for (const auto& [at, value] : expected) {
        const auto cell = Store.FindCell(at.second, at.first);
        ASSERT_TRUE(cell && cell->CellType() == xctString);
        EXPECT_EQ(Store.GetString(*cell), value);
        EXPECT_EQ(Strings.AddString(value), cell->StringIndex());
        used.insert(value);
    }
    // The table holds the texts in use and the unused one that the file brought, in no more slots than it ever needed.
    EXPECT_EQ(Strings.LiveCount(), int(used.size()) + 1);
    EXPECT_EQ(Strings.GetItemText(fromFile), u"loaded");
    EXPECT_LE(Strings.TotalCount(), 1 + 25 + 1);
    Store.Clear();
    EXPECT_EQ(Strings.LiveCount(), 1);
}

TEST_F(CellStore, CopiesTextWithItsFonts) {
    Store.StoreString(0, 0, 3, Strings.AddFormattedString(u"bold", {{0, 1}}));
    Store.StoreString(0, 1, 0, QStringLiteral("plain"));
    {
        TXLSCellMMU scratch(Strings);
        scratch.InsertCell(0, 0, Store.CopyCell(0, 0));
        scratch.InsertCell(0, 1, Store.CopyCell(0, 1));
        Store.DeleteCells(TXLSCellArea::OfColumns(0, 0));
        Store.InsertCell(4, 4, scratch.CopyCell(0, 0));
        Store.InsertCell(4, 5, scratch.CopyCell(0, 1));
    }
    EXPECT_EQ(Store.GetString(*Store.FindCell(4, 4)), u"bold");
    EXPECT_EQ(Store.FindCell(4, 4)->Style(), 3);
    EXPECT_EQ(Store.GetFontRuns(*Store.FindCell(4, 4)).size(), 1u);
    EXPECT_EQ(Store.GetString(*Store.FindCell(4, 5)), u"plain");
    EXPECT_EQ(Strings.LiveCount(), 2);
}

TEST_F(CellStore, ReplaysRecordedCalls) {
    const TScratchFolder folder;
    Strings.AddString(u"text");
    TXLSCellMMUDebugData calls;
    calls.Load(folder.Write("in.txt", "; made by hand\n mulBlank:1:3:0:5\r\nDelete:2:0\nFloat:3:0:9:0.1\nRow:1:7\n"
                                      "Formula:0:1:0:SUM(A1:B1)\nFormulaFloat:1:1:0:2:8\nString:2:1:0:0\n"
                                      "Error:3:1:0:7\nBoolean:4:1:0:true"),
               Store);
    calls.List.clear();
    calls.AddContent(Store);
    EXPECT_EQ(calls.List.join(u' '), "Row:0:0 Blank:1:0:5 Float:3:0:5:0.1 Row:1:7 Formula:0:1:0:SUM(A1:B1) "
                                     "FormulaFloat:1:1:0:2:8 String:2:1:0:0 Error:3:1:0:7 Boolean:4:1:0:True");
    calls.Save(folder.Path("out.txt"));
    TXLSCellMMU again(Strings);
    calls.Load(folder.Path("out.txt"), again);
    EXPECT_TRUE(Contents(again) == Contents(Store));
    for (const char* line : {"Jump:1:2:3", "Float:1:2", "MulBlank:0:99999:0:0"})
        EXPECT_THROW(calls.Load(folder.Write("bad.txt", line), again), EFormatError) << line;
}
