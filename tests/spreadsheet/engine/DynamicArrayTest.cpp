#include "tests/spreadsheet/engine/EngineTest.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"

namespace {

/// A workbook whose metadata makes cell block 1 a dynamic array and value blocks 1 and 2 the errors #SPILL! and
/// #CALC!, as Excel writes them.
class DynamicArrays : public TEngineTest {
protected:
    QString Write(const QByteArray& rows) {
        const QByteArray metadata =
            "<metadata XMLNS xmlns:xda='http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray' "
            "xmlns:xlrd='http://schemas.microsoft.com/office/spreadsheetml/2017/richdata'><metadataTypes count='2'>"
            "<metadataType name='XLDAPR'/><metadataType name='XLRICHVALUE'/></metadataTypes>"
            "<futureMetadata name='XLDAPR' count='1'><bk><extLst><ext uri='{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}'>"
            "<xda:dynamicArrayProperties fDynamic='1' fCollapsed='0'/></ext></extLst></bk></futureMetadata>"
            "<futureMetadata name='XLRICHVALUE' count='2'><bk><extLst><ext "
            "uri='{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}'>"
            "<xlrd:rvb i='0'/></ext></extLst></bk><bk><extLst><ext uri='{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}'>"
            "<xlrd:rvb i='1'/></ext></extLst></bk></futureMetadata>"
            "<cellMetadata count='1'><bk><rc t='1' v='0'/></bk></cellMetadata>"
            "<valueMetadata count='2'><bk><rc t='2' v='0'/></bk><bk><rc t='2' v='1'/></bk></valueMetadata></metadata>";
        const char* richData = "http://schemas.microsoft.com/office/spreadsheetml/2017/richdata";
        const QByteArray package =
            TPackageBuilder()
                .Link("", "main", "officeDocument", "xl/workbook.xml")
                .Part("xl/workbook.xml",
                      "<workbook XMLNS><sheets><sheet name='Data' sheetId='1' r:id='data'/></sheets></workbook>")
                .Link("xl/workbook.xml", "data", "worksheet", "worksheets/data.xml")
                .Link("xl/workbook.xml", "meta", "sheetMetadata", "metadata.xml")
                .Link("xl/workbook.xml", "rv", "rdRichValue", "richData/rdrichvalue.xml")
                .Link("xl/workbook.xml", "rvs", "rdRichValueStructure", "richData/rdrichvaluestructure.xml")
                .Part("xl/metadata.xml", metadata)
                .Part("xl/richData/rdrichvalue.xml", QByteArray("<rvData xmlns='") + richData +
                                                         "' count='2'><rv s='0'><v>8</v><v>1</v></rv>"
                                                         "<rv s='1'><v>0</v><v>13</v></rv></rvData>")
                .Part("xl/richData/rdrichvaluestructure.xml",
                      QByteArray("<rvStructures xmlns='") + richData +
                          "' count='2'><s t='_error'><k n='errorType' t='i'/><k n='subType' t='i'/></s>"
                          "<s t='_error'><k n='subType' t='i'/><k n='errorType' t='i'/></s></rvStructures>")
                .Part("xl/worksheets/data.xml", "<worksheet XMLNS><sheetData>" + rows + "</sheetData></worksheet>")
                .Finish();
        return Folder.Write("book.xlsx", package);
    }
};

TEST_F(DynamicArrays, CalculateIntoWhereTheySpilled) {
    Book.Open(Write("<row r='1'><c r='A1'><v>3</v></c><c r='B1' cm='1'><f t='array' ref='B1:B3'>SEQUENCE(A1)</f>"
                    "<v>1</v></c><c r='C1' cm='1'><f t='array' ref='C1:C2'>A1:A2</f><v>3</v></c>"
                    "<c r='D1'><f t='array' ref='D1:D3'>SEQUENCE(2)</f><v>1</v></c>"
                    "<c r='E1'><f>SUM(_xlfn.ANCHORARRAY(B1))</f><v>6</v></c></row>"
                    "<row r='2'><c r='B2'><v>2</v></c><c r='C2'><v>0</v></c><c r='D2'><v>2</v></c></row>"
                    "<row r='3'><c r='B3'><v>3</v></c><c r='D3' t='e'><v>#N/A</v></c></row>"));
    Book.Calculate();
    // An empty cell of the result is 0; a cell that only an older array formula fills beyond its result is #N/A.
    EXPECT_EQ(Dump("B1:E3"), "1,3,1,6|2,0,2|3,,#N/A");
    // Smaller, it leaves the rest empty; larger, it takes the free cells below; over a value typed into its cells,
    // it is #SPILL!.
    Sheet().SetAsFloat(0, 0, 2);
    Book.Calculate();
    EXPECT_EQ(Dump("B1:B3"), "1|2|");
    EXPECT_EQ(Sheet().GetAsString(4, 0), "3");
    Sheet().SetAsFloat(0, 0, 4);
    Book.Calculate();
    EXPECT_EQ(Dump("B1:B4"), "1|2|3|4");
    EXPECT_EQ(Sheet().GetAsString(4, 0), "10");
    Sheet().SetAsFloat(0, 0, 3);
    Sheet().SetAsFloat(1, 2, 7);
    Book.Calculate();
    EXPECT_EQ(Dump("B1:B4"), "#SPILL!||7|");
}

TEST_F(DynamicArrays, NewerErrorsAreReadFromTheirRichValues) {
    Book.Open(Write("<row r='1'><c r='A1' t='e' vm='1'><v>#VALUE!</v></c><c r='B1' t='e' vm='2'><v>#VALUE!</v></c>"
                    "<c r='C1' t='e' vm='9'><v>#VALUE!</v></c><c r='D1'><f>ERROR.TYPE(A1)+ERROR.TYPE(B1)/100</f>"
                    "<v>0</v></c></row>"));
    Book.Calculate();
    EXPECT_EQ(Dump("A1:D1"), "#SPILL!,#CALC!,#VALUE!,9.14");
}

/// Formulas typed into cells, which spill as dynamic arrays.
class TypedArrays : public TEngineTest {
protected:
    void Enter(const char* cell, const QString& text) {
        const TXLSCellArea at = Area(cell);
        Sheet().EnterText(at.Col1, at.Row1, text);
    }
};

TEST_F(TypedArrays, SpillIntoTheCellsThatTheirResultsNeed) {
    Fill("5\n3\n1\n4\n2");
    Enter("B1", "=SORT(A1:A5)");
    Enter("C1", "=SEQUENCE(2,3)");
    Enter("C4", "={1,2;3,4}");
    Enter("F1", "=SUM(B1#)+SUM(C4#)");
    Enter("F2", "=A1:A2*10");
    Enter("F4", "=SUM(D1:E2)");
    EXPECT_EQ(Dump("B1:F5"), "1,1,2,3,25|2,4,5,6,50|3,,,,30|4,1,2,,16|5,3,4");
    // The anchor holds the formula; the other cells show the array's formula and take no edit of their own.
    EXPECT_EQ(Dump("B1:C2", true), "SORT(A1:A5),\"SEQUENCE(2,3)\"|2,4");
    EXPECT_EQ(Sheet().GetAsFormula(3, 1), "SEQUENCE(2,3)");
    EXPECT_EQ(Sheet().SpillPartAt(1, 0), TXLSWorksheet::TSpillPart::Anchor);
    EXPECT_EQ(Sheet().SpillPartAt(1, 4), TXLSWorksheet::TSpillPart::Spilled);
    EXPECT_EQ(Sheet().SpillPartAt(0, 0), TXLSWorksheet::TSpillPart::None);
    // A formula set without being marked dynamic meets the cell's row, as in older files.
    Sheet().SetAsFormula(6, 1, "A1:A5*10");
    Book.CalculateChanges();
    EXPECT_EQ(Dump("G1:G3"), "|30|");
}

TEST_F(TypedArrays, GrowAndShrinkWithTheirResults) {
    Fill("3");
    Enter("B1", "=SEQUENCE(A1)");
    Enter("C1", "=SUM(B1:B9)");
    Enter("D1", "=ROWS(B1#)");
    Enter("E1", "=B4");
    EXPECT_EQ(Dump("B1:E4"), "1,6,3,0|2|3|");
    Enter("A1", "5");
    EXPECT_EQ(Dump("B1:E5"), "1,15,5,4|2|3|4|5");
    Enter("A1", "2");
    EXPECT_EQ(Dump("B1:E5"), "1,3,2,0|2|||");
    // Replacing the anchor takes its spilled values away.
    Enter("B1", "7");
    EXPECT_EQ(Dump("B1:C3"), "7,7||");
}

TEST_F(TypedArrays, AreRightAtOnceAfterLinesComeGoOrAreSorted) {
    const struct {
        const char* edit;
        std::function<void(TXLSSheetEditor)> change;
        const char* shown;
    } cases[] = {
        // Lines inside the range leave the result as it was, and it spills anew from its first cell.
        {"row inside", [](TXLSSheetEditor edit) { edit.InsertRows(1, 1); }, "3,1,,1,2|,2,,3,4|5,3|4"},
        {"row deleted inside", [](TXLSSheetEditor edit) { edit.DeleteRows(1, 1); }, "3,1,,1,2|4,2,,3,4|,3|"},
        {"column inside", [](TXLSSheetEditor edit) { edit.InsertColumns(4, 1); }, "3,1,,1,2|5,2,,3,4|4,3|"},
        {"column deleted inside", [](TXLSSheetEditor edit) { edit.DeleteColumns(4, 4); }, "3,1,,1,2|5,2,,3,4|4,3|"},
        // Lines before the first cell move the whole range; deleting it takes the range away.
        {"row above", [](TXLSSheetEditor edit) { edit.InsertRows(0, 1); }, "|3,1,,1,2|5,2,,3,4|4,3"},
        {"first row deleted", [](TXLSSheetEditor edit) { edit.DeleteRows(0, 0); }, "5|4||"},
        {"column before", [](TXLSSheetEditor edit) { edit.InsertColumns(1, 1); }, "3,,1,,1,2|5,,2,,3,4|4,,3|"},
        // A sort moves the first cell with its row; the spilled values are the array's, not the rows'.
        {"sorted down",
         [](TXLSSheetEditor edit) {
             edit.Sort({0, 0, 1, 2}, false, false);
         },
         "5,,,1,2|4,,,3,4|3,1|,2"},
        {"sorted up",
         [](TXLSSheetEditor edit) {
             edit.Sort({0, 0, 1, 2}, true, false);
         },
         "3,1,,1,2|4,2,,3,4|5,3|"},
        {"array sorted",
         [](TXLSSheetEditor edit) {
             edit.Sort({3, 0, 4, 1}, false, false);
         },
         "3,1,,1,2|5,2,,3,4|4,3|"},
        {"spilled cells sorted",
         [](TXLSSheetEditor edit) {
             edit.Sort({1, 1, 1, 2}, false, false);
         },
         "3,1,,1,2|5,2,,3,4|4,3|"},
    };
    for (const auto& c : cases) {
        Sheet().Edit().ClearData();
        Fill("3\n5\n4");
        Enter("B1", "=SEQUENCE(A1)");
        Enter("D1", "=SEQUENCE(2,2)");
        c.change(Sheet().Edit());
        Book.CalculateChanges();
        EXPECT_EQ(Dump("A1:F4"), c.shown) << c.edit;
    }
}

TEST_F(TypedArrays, AreBlockedByWhatStandsInTheirWay) {
    Fill("3");
    Enter("B1", "=SEQUENCE(A1)");
    Enter("C1", "=COUNT(B1:B3)&ROWS(B1#)");
    // A value typed into a spilled cell stays, and the array spills nowhere until it is cleared.
    Enter("B3", "x");
    EXPECT_EQ(Dump("B1:C3"), "#SPILL!,#REF!||x");
    EXPECT_EQ(Sheet().GetCellType(1, 1), xctNone);
    Enter("B3", "");
    EXPECT_EQ(Dump("B1:C3"), "1,33|2|3");
    // A growing result stops at a filled cell.
    Enter("B5", "9");
    Enter("A1", "5");
    EXPECT_EQ(Dump("B1:B5"), "#SPILL!||||9");
    Enter("A1", "4");
    EXPECT_EQ(Dump("B1:B5"), "1|2|3|4|9");
    // Merged cells stand in the way as well.
    Sheet().Edit().MergeCells(Area("B2:C2"));
    Enter("A1", "3");
    EXPECT_EQ(Sheet().GetAsString(1, 0), "#SPILL!");
    // So do the edge of the sheet and what one array may fill.
    Enter("D1", "=SEQUENCE(1,16384)");
    Enter("D2", "=SEQUENCE(1,2)");
    Enter("G1", "=SEQUENCE(300000)");
    Enter("H1", "=SEQUENCE(200000)");
    EXPECT_EQ(Dump("D1:H2"), "#SPILL!,,,#SPILL!,1|1,2,,,2");
}

} // namespace
