#include "tests/spreadsheet/xlsx/TestWorkbook.h"

TEST(XlsxWorkbook, ListsSheetsOfEveryKindAndItsNames) {
    TTestWorkbook book;
    book.Book("<bookViews><workbookView activeTab='2'/></bookViews><workbookProtection "
              "workbookPassword='CC1A'/><calcPr calcMode='autoNoTable'/>"
              "<definedNames><definedName name='_xlnm.Print_Area' localSheetId='0' "
              "hidden='1'>One!$A$1</definedName></definedNames>",
              "<sheet name='Chart' r:id='chartsheet'/><sheet name='Dialog' r:id='dialogsheet'/><sheet name='Macro' "
              "r:id='xlMacrosheet'/>"
              "<sheet name='Module' state='veryHidden' r:id=''/>");
    book.Attach("book.xml", "chartsheet",
                "<chartsheet XMLNS><sheetViews><sheetView zoomToFit='1'/></sheetViews></chartsheet>");
    book.Attach("book.xml", "dialogsheet", "<dialogsheet XMLNS/>");
    book.Attach("book.xml", "xlMacrosheet",
                "<m:macrosheet XMLNS "
                "xmlns:m='http://schemas.microsoft.com/office/excel/2006/main'><sheetData><row><c/></row></sheetData></"
                "m:macrosheet>");
    book.Attach("book.xml", "vbaProject", "macros");
    EXPECT_EQ(book.Load().SheetId, 6);
    ASSERT_EQ(book.Worksheets.Count(), 6);
    EXPECT_EQ(book.Worksheets[1].State, x12vVeryHidden);
    EXPECT_TRUE(book.Worksheets[2].IsChartSheet && book.Worksheets[2].View().ZoomToFit);
    EXPECT_EQ(book.Workbook.View().ActiveTab, 2);
    EXPECT_EQ(book.Workbook.WorkbookProtection.WorkbookPassword, 0xCC1A);
    EXPECT_EQ(book.Workbook.CalcPr.CalcMode, cmAutoExTables);
    EXPECT_EQ(book.Workbook.CalcPr.IterateDelta, 0.000999999999748979);
    const TXc12DefinedName& name = book.Workbook.DefinedNames[book.Workbook.DefinedNames.FindBuiltIn(bnPrintArea, 0)];
    EXPECT_EQ(std::tuple(name.Content, name.Hidden, name.BuiltIn), std::tuple("One!$A$1", true, bnPrintArea));
    EXPECT_EQ(book.FileData.StreamByName("vbaProject.xml"), "macros");
    EXPECT_FALSE(book.Worksheets[4].Cells.IsEmpty());
}

TEST(XlsxWorkbook, FailsWhereItWouldOtherwiseLookEmpty) {
    const std::pair<QString, QByteArray> parts[] = {
        {"book.xml", "<workbook xmlns='urn:another-dialect'/>"},
        {"book.xml", "<document XMLNS/>"},
        {"book.xml", "<workbook XMLNS><sheets><sheet name='Lost' r:id='nowhere'/></sheets></workbook>"},
        {"one.xml", "<worksheet XMLNS><sheetData><row><c><v>1"},
        {"one.xml", ""},
        {"one.xml", "<worksheet XMLNS>" + QByteArray(Limits::FreelyInflatedSize * 3 / 2, ' ') + "</worksheet>"},
    };
    for (const auto& [name, content] : parts) {
        TTestWorkbook book;
        book.Part(name, content);
        EXPECT_THROW(book.Load(), EFormatError) << content.left(80).data();
    }
}

TEST(XlsxWorkbook, FailsWhenItsCellsNeedStringsThatAreLostOrAmbiguous) {
    TTestWorkbook book;
    book.Link("book.xml", "lost", "sharedStrings", "lost.xml");
    EXPECT_NO_THROW(book.Load());
    book.Rows("<row><c t='s'><v>0</v></c></row>");
    EXPECT_THROW(book.Load(), EFormatError);
    book.Attach("book.xml", "sharedStrings", "<sst XMLNS><si/></sst>");
    EXPECT_NO_THROW(book.Load());
    book.Part("lost.xml", "<sst XMLNS><si/></sst>");
    EXPECT_THROW(book.Load(), EFormatError);
}

TEST(XlsxWorkbook, OpensDespiteDamageBesideTheCells) {
    TTestWorkbook book;
    book.Sheet(
        "<sheetData><row><c><v>1</v></c></row></sheetData><pageSetup r:id='lost'/><drawing r:id='drawing'/><novel/>"
        "<tableParts><tablePart r:id='table'/><tablePart r:id='lost'/></tableParts>");
    for (const char* kind : {"drawing", "table", "comments", "pivotTable"})
        book.Attach("one.xml", kind, "<damaged");
    book.Errors.SaveToList = true;
    book.Errors.IgnoreXMLWarnings = false;
    book.Load();
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(1.0));
    EXPECT_EQ(book.Errors.ErrorList.filter("2002").size(), 5);
    EXPECT_EQ(book.Errors.ErrorList.filter("Can not find Table in OPC").size(), 1);
    EXPECT_EQ(book.Errors.ErrorList.filter("Unknown Element \"novel\"").size(), 1);
    EXPECT_EQ(book.LeftOut.join(' '), "table.xml lost pivotTable.xml drawing.xml comments.xml");
}

TEST(XlsxWorkbook, LeavesOutOnlyWhatIsDamaged) {
    TTestWorkbook book;
    book.Book("", "<sheet name='Three' r:id='three'/><sheet name='Four' r:id='four'/>");
    book.Link("book.xml", "three", "worksheet", "three.xml");
    book.Part("four.xml", "<worksheet XMLNS><sheetData><row><c><v>4</v></c></row></oops>")
        .Link("book.xml", "four", "worksheet", "four.xml");
    book.Attach("book.xml", "styles", "<styleSheet XMLNS><cellXfs count='1'><xf numFmtId='10'/></cellXfs");
    book.Rows("<row><c r='B1'><v>1</v></c><c r='XFE1'><v>2</v></c><c r='C1' s='0'><v>3</v></c>"
              "<c r='B9999999'><v>4</v></c></row>");
    book.Load();
    EXPECT_EQ(book.Worksheets.Count(), 4);
    EXPECT_EQ(book.Worksheets[0].Cells.Dimension(), ParseAreaRef(std::string_view("B1:C1")));
    EXPECT_EQ(book.StyleSheet.XFs[0].NumFmt, 0);
    // The rows before the damage stay.
    EXPECT_EQ(book.Worksheets[3].Cells.Dimension(), ParseAreaRef(std::string_view("A1")));
    EXPECT_EQ(book.LeftOut.join(' '), "styles.xml One Three Four");
}

TEST(XlsxWorkbook, NumbersExternalLinksAsFormulasDo) {
    TTestWorkbook book;
    book.Book("<externalReferences><externalReference r:id='lost'/><externalReference "
              "r:id='externalLink'/></externalReferences>");
    book.Attach("book.xml", "externalLink",
                "<externalLink XMLNS><externalBook r:id='path'><sheetNames><sheetName "
                "val='Far'/></sheetNames><sheetDataSet><sheetData sheetId='0'>"
                "<row r='2'><cell r='B2'><v>3.5</v></cell></row></sheetData></sheetDataSet></externalBook>"
                "<ddeLink ddeTopic='T'><ddeItems><ddeItem><values cols='2'><value t='e'><val>#N/A</val></value><value "
                "t='nil'/></values></ddeItem></ddeItems></ddeLink>"
                "<oleLink progId='P'><oleItems><oleItem name='N' advise='1'/></oleItems></oleLink></externalLink>");
    book.Link("externalLink.xml", "path", "externalLinkPath", "file:///far.xlsx");
    book.Rows("<row><c><f>[2]Far!B2*2</f></c></row>");
    book.Load();
    book.Formulas.Calculate();
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(7.0));
    const TXc12ExternalLink& link = book.XLinks.at(1);
    EXPECT_EQ(link.ExternalBook.Filename, "file:///far.xlsx");
    EXPECT_EQ(link.DdeLink.at(0).Values, (std::vector<TXLSCellValue>{errNA, {}}));
    EXPECT_TRUE(link.OleLink.at(0).Advice);
}

TEST(XlsxWorkbook, KeepsItsPivotPartsAndTiesTablesToTheirCache) {
    TTestWorkbook book;
    book.Book("<pivotCaches><pivotCache cacheId='5' r:id='pivotCacheDefinition'/></pivotCaches>");
    book.Attach("book.xml", "pivotCacheDefinition", "");
    book.Attach("pivotCacheDefinition.xml", "pivotCacheRecords", "records");
    book.Attach("one.xml", "pivotTable", "<pivotTableDefinition cacheId='5'/>");
    EXPECT_EQ(book.Load().PivotTables.at(0).Cache, 0);
    const TXLSPivotCacheDefinition& cache = book.Workbook.PivotCaches.at(0);
    EXPECT_EQ(std::tuple(cache.UsageCount, cache.Records.Data.Read()), std::tuple(1, "records"));
}
