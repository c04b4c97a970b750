#include "spreadsheet/ooxml/binding/XpgWriter.h"

#include "spreadsheet/ooxml/binding/XpgReader.h"
#include "spreadsheet/ooxml/sml/ExternalLink.h"
#include "spreadsheet/ooxml/sml/RichText.h"
#include "spreadsheet/ooxml/sml/Stylesheet.h"
#include "spreadsheet/ooxml/sml/Workbook.h"
#include "spreadsheet/ooxml/sml/Worksheet.h"

#include <gtest/gtest.h>

namespace {

// Named apart from the reader test's classes: those that a table names must not share a name across test files.
XPG_ENUM(TST_Look, stlPlain, stl3dFancy, stlOther)

struct TSample {
    int Count = 7;
    bool Shown = true;
    TST_Look Kind = TST_Look::stlOther;
    std::optional<double> Width;
    uint32_t Rgb = 0;
    QString Id;
    QString Text;

    static constexpr TXpgField Fields[] = {
        Attr<&TSample::Count>("count"), Attr<&TSample::Shown>("shown"),      Attr<&TSample::Kind>("kind"),
        Attr<&TSample::Width>("width"), Attr<&TSample::Rgb, TXpgHex>("rgb"), Attr<&TSample::Id>("r:id"),
        OwnText<&TSample::Text>(),
    };
};

struct TSampleRoot {
    TXpgList<TSample> Items;
    QStringList Notes;
    TXpgChild<TSampleRoot> Inner;
    TXpgList<TXPGAnyElement> Unknown;

    static constexpr TXpgField Fields[] = {Within("items", Child<&TSampleRoot::Items>("item")),
                                           ChildText<&TSampleRoot::Notes>("note"), Child<&TSampleRoot::Inner>("root"),
                                           AnyChild<&TSampleRoot::Unknown>()};
};

template <class T> T Read(const QByteArray& xml, const char* rootName) {
    T root;
    TXpgContext context;
    TXPGReader reader(AsBytes(xml), context);
    reader.Read(root, TXpgNamespace::Spreadsheet, rootName);
    return root;
}

/// Reads a part, writes it and reads that again. The second writing has to be the first, or the model changed.
template <class T> T RoundTrip(const QByteArray& xml, const char* rootName) {
    const QByteArray written = TXPGWriter::Write(Read<T>(xml, rootName), TXpgNamespace::Spreadsheet, rootName);
    T again = Read<T>(written, rootName);
    EXPECT_EQ(TXPGWriter::Write(again, TXpgNamespace::Spreadsheet, rootName), written);
    return again;
}

constexpr char MainNamespace[] = "xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' xmlns:x='urn:x' "
                                 "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'";

} // namespace

TEST(XpgWriter, WritesWhatTheTablesRead) {
    const QByteArray xml = QByteArray("<root ") + MainNamespace +
                           "><items><item count='12' shown='0' kind='3dFancy' width='0.1' rgb='FF00AA11' r:id='rId3' >"
                           "a_x000D_b &lt;_x005F_x0041_</item><item/></items>"
                           "<note>first</note><note>second</note><root><items><item "
                           "count='-1'/></items></root><x:extra a='1'>t</x:extra></root>";
    const TSampleRoot root = RoundTrip<TSampleRoot>(xml, "root");
    ASSERT_EQ(root.Items.Count(), 2);
    const TSample& item = root.Items[0];
    EXPECT_EQ(std::tuple(item.Count, item.Shown, item.Kind, item.Width, item.Rgb, item.Id),
              std::tuple(12, false, TST_Look::stl3dFancy, 0.1, 0xFF00AA11u, "rId3"));
    EXPECT_EQ(item.Text, "a\rb <_x0041_");
    EXPECT_EQ(root.Notes, QStringList({"first", "second"}));
    EXPECT_EQ(root.Inner->Items[0].Count, -1);
    ASSERT_EQ(root.Unknown.Count(), 1);
    EXPECT_EQ(std::tuple(root.Unknown[0].ElementName, root.Unknown[0].Content), std::tuple("x:extra", "t"));

    // What is at its default is left out.
    const QByteArray written = TXPGWriter::Write(root, TXpgNamespace::Spreadsheet, "root");
    EXPECT_TRUE(written.contains("<item/>")) << written.toStdString();
    EXPECT_TRUE(written.contains("r:id=\"rId3\"")) << written.toStdString();
    // An element of another namespace keeps its name, and the prefix is declared where the root does not.
    EXPECT_TRUE(written.contains("<x:extra xmlns:x=\"urn:x\" a=\"1\">t</x:extra>")) << written.toStdString();
}

TEST(XpgWriter, KeepsAStyleSheetThroughWriting) {
    const QByteArray xml =
        QByteArray("<styleSheet ") + MainNamespace +
        "><numFmts count='1'><numFmt numFmtId='164' formatCode='0.000&quot; kg&quot;'/></numFmts>"
        "<fonts count='2'><font><sz val='11'/><color theme='1'/><name val='Calibri'/><family val='2'/>"
        "<scheme val='minor'/></font><font><b/><i/><u val='double'/><sz val='14'/><color rgb='FFFF0000'/>"
        "<name val='Arial'/></font></fonts>"
        "<fills count='3'><fill><patternFill patternType='none'/></fill><fill><patternFill "
        "patternType='gray125'/></fill>"
        "<fill><patternFill patternType='solid'><fgColor rgb='FF92D050'/><bgColor indexed='64'/></patternFill></fill>"
        "</fills><borders count='2'><border><left/><right/><top/><bottom/><diagonal/></border>"
        "<border><left style='thin'><color indexed='64'/></left><right/><top/><bottom "
        "style='double'/><diagonal/></border>"
        "</borders><cellStyleXfs count='1'><xf numFmtId='0' fontId='0' fillId='0' borderId='0'/></cellStyleXfs>"
        "<cellXfs count='2'><xf numFmtId='0' fontId='0' fillId='0' borderId='0' xfId='0'/>"
        "<xf numFmtId='164' fontId='1' fillId='2' borderId='1' xfId='0' applyNumberFormat='1' applyAlignment='1'>"
        "<alignment horizontal='center' vertical='top' wrapText='1' textRotation='45'/></xf></cellXfs>"
        "<cellStyles count='1'><cellStyle name='Normal' xfId='0' builtinId='0'/></cellStyles></styleSheet>";
    const Sml::TCT_Stylesheet styles = RoundTrip<Sml::TCT_Stylesheet>(xml, "styleSheet");
    const Sml::TCT_Stylesheet original = Read<Sml::TCT_Stylesheet>(xml, "styleSheet");
    ASSERT_EQ(styles.NumFmts.Count(), 1);
    EXPECT_EQ(styles.NumFmts[0].FormatCode, original.NumFmts[0].FormatCode);
    EXPECT_TRUE(styles.Fonts == original.Fonts);
    EXPECT_TRUE(styles.Fills == original.Fills);
    EXPECT_TRUE(styles.Borders == original.Borders);
    EXPECT_TRUE(styles.CellXfs == original.CellXfs);
    EXPECT_EQ(styles.CellStyles.at(0).Name, "Normal");
}

TEST(XpgWriter, KeepsAnExternalLinkThroughWriting) {
    const QByteArray xml =
        QByteArray("<externalLink ") + MainNamespace +
        "><externalBook r:id='rId1'><sheetNames><sheetName val='Prices'/><sheetName val='Q 2'/></sheetNames>"
        "<definedNames><definedName name='Rate' refersTo='=Prices!$A$1'/></definedNames>"
        "<sheetDataSet><sheetData sheetId='0'><row r='1'><cell r='A1' t='n'><v>2.5</v></cell>"
        "<cell r='B1' t='str'><v>kg</v></cell></row></sheetData></sheetDataSet></externalBook></externalLink>";
    const Sml::TCT_ExternalLink link = RoundTrip<Sml::TCT_ExternalLink>(xml, "externalLink");
    const Sml::TCT_ExternalLink original = Read<Sml::TCT_ExternalLink>(xml, "externalLink");
    EXPECT_EQ(link.ExternalBook.SheetNames, original.ExternalBook.SheetNames);
    EXPECT_EQ(link.ExternalBook.SheetNames.size(), 2u);
}

TEST(XpgWriter, KeepsTheUrisOfExtensions) {
    const QByteArray xml = QByteArray("<styleSheet ") + MainNamespace +
                           " xmlns:x14='urn:x14'><extLst><ext uri='{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}'>"
                           "<x14:slicerStyles defaultSlicerStyle='SlicerStyleLight1'><x14:deep/></x14:slicerStyles>"
                           "</ext><ext uri='{9260A510-F301-46a8-8635-F512D64BE5F5}'/><stray/></extLst></styleSheet>";
    TXpgContext context;
    QStringList reported;
    context.OnError = [&](const QString& text) { reported << text; };
    Sml::TCT_Stylesheet styles;
    TXPGReader reader(AsBytes(xml), context);
    reader.ReportsUnknownNames = true;
    reader.Read(styles, TXpgNamespace::Spreadsheet, "styleSheet");
    ASSERT_EQ(styles.ExtLst.ExtXpgList.Count(), 2);
    EXPECT_EQ(styles.ExtLst.ExtXpgList[1].Uri, "{9260A510-F301-46a8-8635-F512D64BE5F5}");
    // What an extension holds is not this version's business; only the stray element is.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains("stray")) << reported[0].toStdString();
    EXPECT_EQ(RoundTrip<Sml::TCT_Stylesheet>(xml, "styleSheet").ExtLst.ExtXpgList[0].Uri,
              "{EB79DEF2-80B8-43e5-95BD-54CBDDF9020C}");
}

namespace {

/// Reads a part, writes it and reads that again: the two models must be the same.
template <class T> void ExpectKeptThroughWriting(const QByteArray& xml, const char* rootName) {
    const T first = Read<T>(xml, rootName);
    const QByteArray written = TXPGWriter::Write(first, TXpgNamespace::Spreadsheet, rootName);
    QString where;
    EXPECT_TRUE(XpgSame(first, Read<T>(written, rootName), where)) << rootName << ": " << where.toStdString() << "\n"
                                                                   << written.toStdString();
}

} // namespace

TEST(XpgWriter, WritesBackWhatTheReadingTransformed) {
    // Each fixture holds elements whose reading class keeps something else than it reads.
    const struct {
        const char* root;
        const char* content;
        void (*check)(const QByteArray& xml, const char* root);
    } cases[] = {
        {"styleSheet",
         "<dxfs count='2'><dxf><font><b/><i val='0'/><strike val='0'/><sz val='9'/></font>"
         "<numFmt numFmtId='170' formatCode='0.0%'/><fill><patternFill><bgColor rgb='FFFFC7CE'/></patternFill></fill>"
         "</dxf><dxf><alignment wrapText='1'/></dxf></dxfs>",
         ExpectKeptThroughWriting<Sml::TCT_Stylesheet>},
        {"worksheet",
         "<cols><col min='2' max='4' width='12.5' hidden='1' customWidth='1'/></cols><sheetData/>"
         "<protectedRanges><protectedRange password='83AF' sqref='A1' name='R'/></protectedRanges>"
         "<scenarios><scenario name='S' count='1'><inputCells r='C7' val='3'/></scenario></scenarios>"
         "<autoFilter ref='A1:B9'><filterColumn colId='1'><customFilters and='1'><customFilter operator='greaterThan'"
         " val='5'/><customFilter operator='lessThan' val='9'/></customFilters></filterColumn></autoFilter>"
         "<conditionalFormatting sqref='A1:A9'><cfRule type='dataBar' priority='1'><dataBar><cfvo type='min'/>"
         "<cfvo type='percent' val='80'/><color rgb='FF638EC6'/></dataBar></cfRule><cfRule type='expression' "
         "priority='2'><formula>A1&gt;B1</formula><formula>1</formula></cfRule></conditionalFormatting>"
         "<pageMargins left='0.70000000000000007' right='0.7' top='0.75' bottom='0.75' header='0.3' footer='0.3'/>"
         "<pageSetup paperSize='9' orientation='landscape' r:id='rId2'/>",
         ExpectKeptThroughWriting<Sml::TCT_Worksheet>},
        {"externalLink",
         "<externalBook r:id='rId1'><sheetNames><sheetName val='P'/></sheetNames><sheetDataSet>"
         "<sheetData sheetId='0'><row r='2'><cell r='A2'><v>2.5</v></cell><cell r='B2' t='str'><v>a_x000D_b</v></cell>"
         "<cell r='C2' t='b'><v>1</v></cell></row><row r='5'><cell r='D5' t='e' vm='1'><v>#N/A</v></cell></row>"
         "</sheetData></sheetDataSet></externalBook>",
         ExpectKeptThroughWriting<Sml::TCT_ExternalLink>},
        {"externalLink",
         "<ddeLink ddeService='Excel' ddeTopic='Book'><ddeItems><ddeItem name='R1C1' advise='1'>"
         "<values rows='1' cols='3'><value><val>7</val></value><value t='str'><val>x</val></value>"
         "<value t='nil'/></values></ddeItem></ddeItems></ddeLink>",
         ExpectKeptThroughWriting<Sml::TCT_ExternalLink>},
        {"comments",
         "<authors><author>Ann</author><author>Bo</author></authors><commentList><comment ref='A1' authorId='1'>"
         "<text><t>Note</t></text></comment></commentList>",
         ExpectKeptThroughWriting<Sml::TCT_Comments>},
    };
    for (const auto& c : cases)
        c.check(QByteArray("<") + c.root + ' ' + MainNamespace + '>' + c.content + "</" + c.root + '>', c.root);
}

TEST(XpgWriter, SaysWhereTwoModelsDiffer) {
    const QByteArray xml = QByteArray("<styleSheet ") + MainNamespace +
                           "><fonts><font><sz val='11'/></font><font><b/><sz val='9'/></font></fonts></styleSheet>";
    const Sml::TCT_Stylesheet first = Read<Sml::TCT_Stylesheet>(xml, "styleSheet");
    Sml::TCT_Stylesheet second = Read<Sml::TCT_Stylesheet>(xml, "styleSheet");
    QString where;
    EXPECT_TRUE(XpgSame(first, second, where));
    second.Fonts[1].Size = 10;
    EXPECT_FALSE(XpgSame(first, second, where));
    EXPECT_EQ(where, "fonts/font[2]");
}

TEST(XpgWriter, WritesOnlyWhatTheFileSaid) {
    const auto written = [](const char* root, const char* content) {
        const QByteArray xml = QByteArray("<") + root + ' ' + MainNamespace + '>' + content + "</" + root + '>';
        if (QByteArray(root) == "comments")
            return TXPGWriter::Write(Read<Sml::TCT_Comments>(xml, root), TXpgNamespace::Spreadsheet, root);
        return TXPGWriter::Write(Read<Sml::TCT_Worksheet>(xml, root), TXpgNamespace::Spreadsheet, root);
    };
    // A record that the file leaves out stays out, also where the model keeps one anyway; the rows' wrapper is
    // required in a worksheet, and absent from a chart sheet.
    const QByteArray sheet =
        written("worksheet", "<sheetViews><sheetView workbookViewId='0'/></sheetViews><sheetData/>");
    for (const char* absent : {"pane", "autoFilter", "sheetProtection", "dataValidations", "sortState", "extLst"})
        EXPECT_FALSE(sheet.contains(absent)) << absent << "\n" << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<sheetData/>")) << sheet.toStdString();
    EXPECT_FALSE(
        written("chartsheet", "<sheetViews><sheetView workbookViewId='0'/></sheetViews>").contains("sheetData"));

    // The font of a run of rich text is named as rich text names it.
    const QByteArray comments = written("comments", "<authors><author>A</author></authors><commentList><comment "
                                                    "ref='B2' authorId='0'><text><r><rPr><b/><sz val='9'/><rFont "
                                                    "val='Tahoma'/></rPr><t>Hi</t></r></text></comment></commentList>");
    EXPECT_TRUE(comments.contains("<rFont val=\"Tahoma\"/>")) << comments.toStdString();
}

TEST(XpgWriter, GivesEachFormatItsRecordsAlsoAtTheirDefaults) {
    // Other readers take an xf without them as a format of its own, and show a cell's value otherwise.
    const QByteArray xml =
        QByteArray("<styleSheet ") + MainNamespace + "><cellXfs count='1'><xf/></cellXfs></styleSheet>";
    const QByteArray written =
        TXPGWriter::Write(Read<Sml::TCT_Stylesheet>(xml, "styleSheet"), TXpgNamespace::Spreadsheet, "styleSheet");
    EXPECT_TRUE(written.contains("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"))
        << written.toStdString();
}

TEST(XpgWriter, WritesWhatTheSchemaRequiresAlsoAtItsDefault) {
    const QByteArray xml = QByteArray("<worksheet ") + MainNamespace +
                           "><sheetViews><sheetView workbookViewId='0'/></sheetViews><sheetData/>"
                           "<conditionalFormatting sqref='A1'><cfRule type='colorScale' priority='1'><colorScale>"
                           "<cfvo type='num' val='0'/><cfvo type='max'/><color rgb='FF000000'/><color rgb='FFFFFFFF'/>"
                           "</colorScale></cfRule></conditionalFormatting>"
                           "<pageMargins left='0' right='0' top='0' bottom='0' header='0' footer='0'/></worksheet>";
    const QByteArray sheet =
        TXPGWriter::Write(Read<Sml::TCT_Worksheet>(xml, "worksheet"), TXpgNamespace::Spreadsheet, "worksheet");
    for (const char* part : {"<sheetView workbookViewId=\"0\"/>", "<cfvo type=\"num\" val=\"0\"/>",
                             "<pageMargins left=\"0\" right=\"0\" top=\"0\" bottom=\"0\" header=\"0\" footer=\"0\"/>"})
        EXPECT_TRUE(sheet.contains(part)) << part << "\n" << sheet.toStdString();

    const QByteArray comments =
        QByteArray("<comments ") + MainNamespace +
        "><authors><author>A</author></authors><commentList><comment ref='A1' authorId='0'><text><t>Hi</t></text>"
        "</comment></commentList></comments>";
    EXPECT_TRUE(TXPGWriter::Write(Read<Sml::TCT_Comments>(comments, "comments"), TXpgNamespace::Spreadsheet, "comments")
                    .contains("<comment ref=\"A1\" authorId=\"0\">"));
}

TEST(XpgWriter, WritesThePageMarginsAndTheTextsOfRunsAlsoAtTheirDefaults) {
    // Without margins another program prints with its own; a run without its text is no run to it.
    const char* usual = "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" "
                        "footer=\"0.3\"/>";
    for (const char* margins : {"", "<pageMargins left='0.7' right='0.7' top='0.75' bottom='0.75' header='0.3' "
                                    "footer='0.3'/>"}) {
        const QByteArray xml = QByteArray("<worksheet ") + MainNamespace + "><sheetData/>" + margins + "</worksheet>";
        const QByteArray sheet =
            TXPGWriter::Write(Read<Sml::TCT_Worksheet>(xml, "worksheet"), TXpgNamespace::Spreadsheet, "worksheet");
        EXPECT_TRUE(sheet.contains(usual)) << margins << "\n" << sheet.toStdString();
    }
    const QByteArray comments = QByteArray("<comments ") + MainNamespace +
                                "><authors><author>A</author></authors><commentList><comment ref='A1' authorId='0'>"
                                "<text><r><rPr><b/></rPr><t></t></r><rPh sb='0' eb='0'><t/></rPh></text></comment>"
                                "<comment ref='A2' authorId='0'/></commentList></comments>";
    const QByteArray written =
        TXPGWriter::Write(Read<Sml::TCT_Comments>(comments, "comments"), TXpgNamespace::Spreadsheet, "comments");
    for (const char* part : {"</rPr><t></t></r>", "<rPh sb=\"0\" eb=\"0\"><t></t></rPh>",
                             "<comment ref=\"A2\" authorId=\"0\"><text/></comment>"})
        EXPECT_TRUE(written.contains(part)) << part << "\n" << written.toStdString();
}

TEST(XpgWriter, SpellsEachAttributeAsTheSchemaDoes) {
    const QByteArray book = QByteArray("<workbook ") + MainNamespace +
                            "><sheets><sheet name='A' sheetId='1' r:id='rId1'/></sheets><calcPr refMode='R1C1'/>"
                            "</workbook>";
    EXPECT_TRUE(TXPGWriter::Write(Read<Sml::TCT_Workbook>(book, "workbook"), TXpgNamespace::Spreadsheet, "workbook")
                    .contains("refMode=\"R1C1\""));
    for (const char* root : {"worksheet", "chartsheet"}) {
        const char* name = QByteArray(root) == "worksheet" ? "sheet" : "content";
        const QByteArray xml =
            QByteArray("<") + root + ' ' + MainNamespace + "><sheetProtection " + name + "='1'/></" + root + '>';
        const QByteArray written =
            TXPGWriter::Write(Read<Sml::TCT_Worksheet>(xml, root), TXpgNamespace::Spreadsheet, root);
        EXPECT_TRUE(written.contains(QByteArray("<sheetProtection ") + name + "=\"1\"/>")) << written.toStdString();
    }
}
