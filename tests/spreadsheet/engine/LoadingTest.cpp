#include "tests/spreadsheet/biff/BookBuilder.h"
#include "tests/spreadsheet/engine/EngineTest.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"

#include <QFileInfo>
#include <QUrl>

namespace {

/// A workbook package with one sheet "Data", as a script or another program may write it.
class Loading : public TEngineTest {
protected:
    QString Write(const QByteArray& rows, const QByteArray& book = {}, const QByteArray& sheet = {}) {
        TPackageBuilder builder;
        for (const auto& [id, target] : Links)
            builder.Link("xl/worksheets/data.xml", id, "hyperlink", target);
        const QByteArray package =
            builder.Link("", "main", "officeDocument", "xl/workbook.xml")
                .Part("xl/workbook.xml",
                      "<workbook XMLNS><sheets><sheet name='Data' sheetId='1' r:id='data'/></sheets>" + book +
                          "</workbook>")
                .Link("xl/workbook.xml", "data", "worksheet", "worksheets/data.xml")
                .Part("xl/worksheets/data.xml",
                      "<worksheet XMLNS>" + sheet + "<sheetData>" + rows + "</sheetData></worksheet>")
                .Finish();
        return Folder.Write("book.xlsx", package);
    }

    /// Relationships of the sheet: ids and targets.
    std::vector<std::pair<QString, QString>> Links;
};

TEST_F(Loading, CalculatesWhatTheFileLeftUncalculated) {
    const struct {
        const char* formula;
        const char* book;
        const char* sheet;
        const char* shown;
    } cases[] = {
        // openpyxl leaves an empty value, other writers none.
        {"<f>A1*2</f><v></v>", "", "", "6,-1"},
        {"<f>A1*2</f>", "", "", "6,-1"},
        {"<f t='shared' ref='B1' si='0'>A1*2</f>", "", "", "6,-1"},
        {"t='str'><f>A1*2</f>", "", "", "6,-1"},
        // Some write zeros and ask for a calculation.
        {"<f>A1*2</f><v>0</v>", "<calcPr fullCalcOnLoad='1'/>", "", "6,-1"},
        {"<f>A1*2</f><v>0</v>", "", "<sheetCalcPr fullCalcOnLoad='1'/>", "6,-1"},
        // What cannot be calculated here keeps what the file holds.
        {"<f>ISHYPERLINK(A1)</f><v>7</v>", "<calcPr fullCalcOnLoad='1'/>", "", "7,-1"},
        {"<f>_xll.ADDIN(A1)</f><v>7</v>", "<calcPr fullCalcOnLoad='1'/>", "", "7,-1"},
        {"<f>CUBEVALUE(\"cube\",A1)</f><v>7</v>", "<calcPr fullCalcOnLoad='1'/>", "", "7,-1"},
        {"<f>ISHYPERLINK(A1)</f>", "", "", "#N/A,-1"},
        // A name that nothing knows is no function.
        {"<f>FOOBAR(A1)</f><v>7</v>", "<calcPr fullCalcOnLoad='1'/>", "", "#NAME?,-1"},
        // A result that the file holds stays, even when it is stale or an empty text.
        {"<f>A1*2</f><v>0</v>", "<calcPr fullCalcOnLoad='0'/>", "", "0,5"},
        {"t='str'><f>\"\"</f><v></v>", "", "", ",5"},
    };
    for (const auto& c : cases) {
        const QByteArray formula = c.formula;
        const QByteArray cell = formula.startsWith('<') ? "<c r='B1'>" + formula : "<c r='B1' " + formula;
        Book.Open(Write("<row r='1'><c r='A1'><v>3</v></c>" + cell + "</c><c r='C1'><f>A1-4</f><v>5</v></c></row>",
                        c.book, c.sheet));
        EXPECT_EQ(Dump("B1:C1"), c.shown) << c.formula << c.book << c.sheet;
    }
}

TEST_F(Loading, FindsRelativeLinksBesideTheWorkbook) {
    Links = {{"near", "../docs/a%20b.pdf"}, {"far", "https://example.org/"}};
    Book.Open(Write("<row r='1'><c r='A1'><v>1</v></c></row>", {},
                    "<hyperlinks><hyperlink ref='A1' r:id='near'/><hyperlink ref='B1' r:id='far'/></hyperlinks>"));
    const QString folder = QFileInfo(Folder.Path()).absolutePath();
    EXPECT_EQ(Sheet().GetAsHyperlink(0, 0), QUrl::fromLocalFile(folder + "/docs/a b.pdf").toString());
    EXPECT_EQ(Sheet().GetAsHyperlink(1, 0), "https://example.org/");
    EXPECT_EQ(Sheet().SetAsHyperlink(2, 0, "../docs/c.pdf").Address, Sheet().GetAsHyperlink(0, 0).replace("a b", "c"));
}

TEST_F(Loading, SkipsASheetThatCannotBeReadAndOpensTheRest) {
    const QByteArray package =
        TPackageBuilder()
            .Link("", "main", "officeDocument", "book.xml")
            .Part("book.xml", "<workbook XMLNS><sheets><sheet name='Lost' r:id='lost'/><sheet name='Kept' r:id='kept'/>"
                              "<sheet name='Broken' r:id='broken'/></sheets><definedNames><definedName name='Far' "
                              "localSheetId='1'>Kept!$A$1</definedName></definedNames></workbook>")
            .Link("book.xml", "kept", "worksheet", "kept.xml")
            .Part("kept.xml", "<worksheet XMLNS><sheetData><row r='1'><c r='A1'><v>2</v></c><c r='B1'><f>Lost!A1+1</f>"
                              "<v>5</v></c><c r='C1'><f>Far*3</f><v>5</v></c></row></sheetData></worksheet>")
            .Link("book.xml", "broken", "worksheet", "broken.xml")
            .Part("broken.xml", "<worksheet XMLNS><sheetData><row><c><v>1</v></c></row><row r='3'><c r='A3'><v>2</v>"
                                "</c><c r='B3'><v>3")
            .Link("book.xml", "styles", "styles", "styles.xml")
            .Part("styles.xml", "<styleSheet XMLNS><fonts>")
            .Finish();
    Book.Open(Folder.Write("damaged.xlsx", package));
    // The cut sheet keeps the cells before the damage.
    ASSERT_EQ(Book.Count(), 2);
    EXPECT_EQ(Sheet().Name(), "Kept");
    EXPECT_EQ(Sheet(1).Name(), "Broken");
    EXPECT_EQ(Dump("A1:B3", false, 1), "1||2");
    EXPECT_EQ(Book.Manager().LeftOut.join(' '), "styles.xml Lost Broken");
    Book.Calculate();
    EXPECT_EQ(Dump("A1:C1", true), "2,#REF!+1,Far*3");
    EXPECT_EQ(Dump("A1:C1"), "2,#REF!,6");
}

TEST_F(Loading, SkipsAnXlsSheetThatCannotBeReadAndOpensTheRest) {
    QByteArray globals = BoundSheet("Lost") + BoundSheet("Kept");
    globals += Record(TRecId::SupBook, Words({2, 0x0401})) + Record(TRecId::ExternSheet, Words({1, 0, 0, 0}));
    const QByteArray formula = Hex("3A 0000 0000 00C0 1E 0100 03");
    QByteArray kept = NumberCell(0, 0, 2);
    kept += Record(TRecId::Formula, Words({0, 1, 0}) + Double(5) + Words({0, 0, 0, int(formula.size())}) + formula);
    const QByteArray lost = NumberCell(0, 0, 4) + Record(TRecId::Number, "short");
    Book.Open(Folder.Write("damaged.xls", Substream(0x05, globals) + Substream(0x10, lost) + Substream(0x10, kept)));
    ASSERT_EQ(Book.Count(), 1);
    EXPECT_EQ(Sheet().Name(), "Kept");
    EXPECT_EQ(Book.Manager().LeftOut.join(' '), "Lost");
    Book.Calculate();
    EXPECT_EQ(Dump("A1:B1", true), "2,#REF!+1");
    EXPECT_EQ(Dump("A1:B1"), "2,#REF!");
}

TEST_F(Loading, LeavesOutAnXlsMacroSheetAndReadsTheWorksheetsBesideIt) {
    const QByteArray globals = BoundSheet("Macro1", 1) + BoundSheet("Data");
    const QByteArray macros = Substream(0x40, NumberCell(0, 0, 1) + Substream(0x20, {}));
    Book.Open(Folder.Write("macros.xls", Substream(0x05, globals) + macros + Substream(0x10, NumberCell(1, 0, 7))));
    ASSERT_EQ(Book.Count(), 1);
    EXPECT_EQ(Sheet().Name(), "Data");
    EXPECT_EQ(Dump("A2"), "7");
    EXPECT_EQ(Book.Manager().LeftOut.join(' '), "Macro1");
}

} // namespace
