#include "tests/spreadsheet/engine/EngineTest.h"

using SheetEditor = TEngineTest;

TEST_F(SheetEditor, ShiftsReferencesWithInsertedAndDeletedLines) {
    Book.Add();
    Fill("=SUM(A2:A4),=A3\n1\n2\n3");
    Fill("=Sheet1!A4", 1);
    const int name = Book.Names().Add("Last", "Sheet1!$A$4");
    Sheet().Edit().InsertRows(2, 2);
    EXPECT_EQ(Dump("A1:B1", true), "SUM(A2:A6),A5");
    EXPECT_EQ(Book.Names().Definition(name), "Sheet1!$A$6");
    Sheet().Edit().DeleteRows(2, 4);
    Sheet().Edit().InsertColumns(0, 1);
    Book.CalculateChanges();
    EXPECT_EQ(Dump("A1:C3"), ",4,#REF!|,1|,3");
    EXPECT_EQ(Dump("A1", true, 1), "Sheet1!B3");
    EXPECT_EQ(Book.Names().GetNameAsFmtString(u"last"), "3");
}

TEST_F(SheetEditor, LetsAllThatLiesOnCellsFollow) {
    TXc12DataWorksheet& model = Sheet().Xc12Sheet();
    model.MergedCells.SetDelimitedText(u"A1:F1 C3:D3");
    model.ConditionalFormatting.Add().SQRef.SetDelimitedText(u"B2:E2");
    Sheet().SetAsHyperlink(5, 4, "www.example.org");
    Sheet().Comments().Add(5, 4, "Hi", "Ann");
    Sheet().Columns()[5].SetCharWidth(20);
    Sheet().Edit().DeleteColumns(2, 3);
    EXPECT_EQ(model.MergedCells.DelimitedText(), "A1:D1");
    EXPECT_EQ(model.ConditionalFormatting[0].SQRef.DelimitedText(), "B2:C2");
    EXPECT_EQ(Sheet().GetAsHyperlink(3, 4), "http://www.example.org");
    EXPECT_EQ(model.Comments.Find(3, 4)->Text, "Ann:\rHi");
    EXPECT_EQ(Sheet().Columns()[3].CharWidth(), 20);
}

TEST_F(SheetEditor, CopiesAndMovesOverlappingAreas) {
    Fill("1,=A1+$A$1\n,4\n,9,9");
    Sheet().Edit().CopyCells(Sheet(), Area("A1:B2"), {1, 1});
    EXPECT_EQ(Dump("A1:C3", true), "1,A1+$A$1|,1,B2+$A$1|,9,4");
    Sheet().Rows()[1].SetHeight(500);
    Sheet().Edit().MoveRows(Sheet(), 1, 2, 0);
    EXPECT_EQ(Dump("A1:C3", true), ",1,B2+$A$1|,9,4|");
    EXPECT_EQ(Sheet().Rows()[0].Height(), 500);
    EXPECT_EQ(Sheet().Rows()[1].Height(), 300);
    Sheet().Edit().CopyCells(Sheet(), Area("B1:C2"), {XLSMaxCol, XLSMaxRow});
    EXPECT_EQ(Sheet().GetAsFloat(XLSMaxCol, XLSMaxRow), 1);
}

TEST_F(SheetEditor, MovesBetweenSheets) {
    Fill("a,,b");
    Sheet().Edit().MergeCells(Area("A1:B2"));
    Sheet().Comments().Add(0, 4, "note");
    Book.Add().Edit().MoveColumns(Sheet(), 0, 1, 3);
    EXPECT_EQ(Dump("A1:E1"), ",,b");
    EXPECT_EQ(Dump("A1:E1", false, 1), ",,,a");
    EXPECT_TRUE(Sheet().Xc12Sheet().MergedCells.empty());
    EXPECT_EQ(Sheet(1).Xc12Sheet().MergedCells.DelimitedText(), "D1:E2");
    EXPECT_EQ(Sheet(1).GetCellType(4, 1), xctBlank);
    EXPECT_TRUE(Sheet(1).Xc12Sheet().Comments.Find(3, 4));
}

TEST_F(SheetEditor, CopiesCellsAsTheyAreBetweenSheets) {
    Book.Add();
    Fill("=C1,,3");
    Fill("\nx,x,x,x", 1);
    EXPECT_FALSE(Sheet(1).Edit().CopyCells(Sheet(), TBaseCellAreas{Area("A1"), Area("C1")}, {0, 1}));
    EXPECT_EQ(Book.Errors().WarningCount(), 1);
    EXPECT_TRUE(Sheet(1).Edit().CopyCells(Sheet(), TBaseCellAreas{Area("A1:C1")}, {0, 1}));
    EXPECT_EQ(Dump("A2:D2", true, 1), "C1,,3,x");
}

TEST_F(SheetEditor, MergesIntoTheFirstValueAndRefusesToCut) {
    Fill(",first,x\ny,z");
    EXPECT_TRUE(Sheet().Edit().MergeCells(TXLSCellArea::OfSheet()));
    EXPECT_THROW(Sheet().Edit().DeleteCells(Area("A1")), EError);
    EXPECT_EQ(Dump("A1:C2"), "first|");
}

TEST_F(SheetEditor, SortsRowsByTypeThenValue) {
    Fill("b,2\nTRUE\n,blank\nB,1\n10,=A5*2\n9");
    Sheet().Edit().Sort(Area("A:B"), true, false);
    EXPECT_EQ(Dump("A1:B6", true), "9|10,A2*2|B,1|b,2|TRUE|,blank");
    Sheet().Edit().Sort(Area("A1:B4"), false, true);
    EXPECT_EQ(Dump("A1:A4"), "b|B|10|9");
}

TEST_F(SheetEditor, SortsTextsByTheirCharactersInEitherForm) {
    // Texts below U+0100 are held one byte each; case must fold alike for them: µ folds to Greek mu.
    Fill("µ\nß\nz\nĀ\né");
    Sheet().Edit().Sort(Area("A:A"), true, false);
    EXPECT_EQ(Dump("A1:A5"), "z|ß|é|Ā|µ");
    Sheet().Edit().Sort(Area("A:A"), true, true);
    EXPECT_EQ(Dump("A1:A5"), "z|µ|ß|é|Ā");
}

TEST_F(SheetEditor, KeepsReferencesAndNamesWhenSheetsComeAndGo) {
    Book.Clear(3);
    Fill("=Sheet2!A1,=Sheet3!A1");
    const int onSecond = Book.Names().Add("Two", "Sheet2!$A$1");
    const int local = Book.Names().Add("Own", "Sheet3!$A$1:$B$2", "Sheet3");
    EXPECT_THROW(Book.Names().Add("two", "1", "Sheet1"), EError);
    Book.Delete(1);
    Book.Insert(0);
    EXPECT_EQ(Sheet().Name(), "Sheet4");
    EXPECT_TRUE(Dump("A1:B1", true, 1).endsWith("#REF!,Sheet3!A1"));
    EXPECT_EQ(Book.Names().Definition(onSecond), "#REF!");
    EXPECT_EQ(Book.Names().Hit(2, 1, 1), local);
    EXPECT_EQ(Book.Names().DumpNames().last(), R"("Own","Sheet3!$A$1:$B$2","Sheet3")");
}
