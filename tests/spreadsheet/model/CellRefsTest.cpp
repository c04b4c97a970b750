#include "base/Errors.h"
#include "spreadsheet/model/CellAreas.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

template <typename TAreas> TAreas Areas(QStringView text) {
    TAreas areas;
    areas.SetDelimitedText(text);
    return areas;
}

} // namespace

TEST(CellRefs, ReadsAndWritesA1Text) {
    for (const auto& [col, text] : {std::pair(25, "Z1"), {26, "AA1"}, {701, "ZZ1"}, {702, "AAA1"}, {16383, "XFD1"}}) {
        EXPECT_EQ(ColRowToRefStr(col, 0), text);
        EXPECT_EQ(ParseCellRef(std::string_view(text)), (TXLSCellRef{col, 0}));
    }
    EXPECT_EQ(ParseAreaRef(u"B:$D"), TXLSCellArea::OfColumns(1, 3));
    EXPECT_EQ(ParseAreaRef(u"3:5"), TXLSCellArea::OfRows(2, 4));
    EXPECT_EQ(ParseAreaRef97(u"B:B")->Row2, XLSMaxRow97);
    EXPECT_TRUE(ParseColRef97(u"$IV") && ParseRowRef97(u"65536") && !ParseColRef97(u"IW") && !ParseRowRef97(u"65537"));
    const TXLSAbsArea marked = ParseAbsAreaRef(u"$A1:B$1048576").value();
    EXPECT_EQ(AreaToRefStr(marked.Area, marked.Absolute), "$A1:B$1048576");
    // Past the sheet, as relative references outside it are shown.
    EXPECT_EQ(ColRowToRefStrAbs(INT_MAX, INT_MAX, true, true), "$FXSHRXX$2147483648");
    EXPECT_EQ(ColRowToRefStrAbs(-1, -3, false, true), "$-2");
    EXPECT_EQ(RowToRefStr(9, false) + ColToRefStr(0, true), "10$A");
    for (const char* text : {"", "$", "A", "7", "a1", "A0", "A$", "XFE1", "A1048577", "D:B", "A1:B", "A1:", "A1 ",
                             "AAAAAAAAAA1", "A99999999999"})
        EXPECT_FALSE(ParseAreaRef(std::string_view(text))) << text;
}

TEST(CellRefs, ReadsR1C1Text) {
    const TXLSAbsArea relative = ParseR1C1AreaRef(u"R[-1]c").value();
    EXPECT_EQ(relative.Area, (TXLSCellArea{0, -1, 0, -1}));
    EXPECT_EQ(relative.Absolute, TXLSAbsFlags());
    EXPECT_EQ(ParseR1C1AreaRef(u"R2C3:R4C5")->Area, (TXLSCellArea{2, 1, 4, 3}));
    EXPECT_EQ(ParseR1C1AreaRef(u"C2")->Area, TXLSCellArea::OfColumns(1, 1));
    for (const char* text : {"", "R0", "R[1", "RX", "R1C1:"})
        EXPECT_FALSE(ParseR1C1AreaRef(QString(text))) << text;
}

TEST(CellRefs, QuotesSheetNamesThatNeedIt) {
    for (const auto& [name, quoted] :
         {std::pair("Sheet1", "Sheet1"), {"Tom's 1", "'Tom''s 1'"}, {"2024", "'2024'"}, {"q1", "'q1'"}})
        EXPECT_EQ(QuoteSheetName(name), quoted);
}

TEST(CellAreas, AreCutAndJoinedByEdits) {
    auto areas = Areas<TCellAreas>(u"A1:D4 junk");
    areas.Delete({1, 1, 2, 2});
    EXPECT_EQ(areas.DelimitedText(), "A1:D1 A4:D4 A2:A3 D2:D3");
    EXPECT_EQ(std::pair(areas.MaxWidth(), areas.MaxHeight()), std::pair(4, 2));
    areas = Areas<TCellAreas>(u"A1:A3");
    areas.Copy({0, 0, 0, 2}, 0, 1);
    EXPECT_EQ(areas.DelimitedText(), "A1:A4");
    areas.Move({0, 2, 5, 9}, 2, 0);
    EXPECT_EQ(areas.DelimitedText(), "A1:A2 C3:C4");
}

TEST(CellAreas, SolidOnesAreNeverCut) {
    auto merged = Areas<TSolidCellAreas>(u"C1:D1 A1:B2");
    merged.Include({1, 1, 2, 2});
    EXPECT_EQ(merged.DelimitedText(), "A1:D3");
    EXPECT_THROW(merged.Delete({1, 1, 1, 1}), EError);
    EXPECT_THROW(merged.Move({1, 1, 9, 9}, 1, 0), EError);
    EXPECT_FALSE(merged.Copy(merged, TXLSCellArea::OfSheet(), 1, 1));
    merged.Delete(TXLSCellArea::OfRows(0, 0));
    EXPECT_EQ(merged.DelimitedText(), "A2:D3");
}
