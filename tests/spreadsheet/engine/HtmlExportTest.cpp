#include "spreadsheet/engine/transfer/ExportHtml.h"
#include "tests/spreadsheet/engine/EngineTest.h"

#include <QDir>
#include <QRegularExpression>

namespace {

class HtmlExport : public TEngineTest {
protected:
    QString Page() {
        Book.SaveSheetAs(0, Folder.Path("page.html"));
        return QString::fromUtf8(Content(Folder.Path("page.html")));
    }

    /// The page's tags and links, as Python's parser sees them.
    QString Parsed() {
        const char* script = "import sys, html.parser\n"
                             "p = html.parser.HTMLParser()\n"
                             "p.handle_starttag = lambda tag, a: print(tag, *(k + '=' + v for k, v in a))\n"
                             "p.feed(sys.stdin.buffer.read().decode())";
        return QString::fromUtf8(RunProgram("/usr/bin/python3", {"-c", script}, Page().toUtf8()));
    }
};

} // namespace

TEST_F(HtmlExport, WritesTheUsedAreaAsATable) {
    Fill("\n,a,,1.5\n,,,2\n,x");
    Sheet().Edit().MergeCells(Area("B2:C3"));
    Sheet().Rows()[3].SetHeight(400);
    Sheet().Cell(3, 2).ChangeFormat([](TXc12CellFormat& format) {
        format.NumberFormat = "0.00";
        format.Alignment.HorizAlignment = chaLeft;
        format.Fill.FgColor = MakeXc12RGBColor(0x12AB56);
        format.Border.Top.Style = cbsDouble;
    });
    const QString page = Page().remove("\r\n");
    for (const char* piece :
         {".xf2 {border-top:1.5pt double windowtext;background: #12AB56; text-align:left;}",
          R"(<TR><td colspan=2 rowspan=2 style="height:11pt;width:96pt;">a</td>)",
          R"(<td style="width:48pt;text-align:right;">1.5</td></TR><TR><td class="xf2">2.00</td></TR>)",
          R"(<TR style="height:15pt"><td style="height:15pt;">x</td><td>&nbsp;</td><td>&nbsp;</td></TR></TABLE>)"})
        EXPECT_TRUE(page.contains(piece)) << piece << "\n" << page;
}

TEST_F(HtmlExport, LeavesOutWhatTheSheetHides) {
    Fill("a,b,c,j\nd,e,f,k\ng,h,i,l\nm,n,o,p");
    Sheet().Columns()[1].SetHidden(true);
    Sheet().Columns()[3].SetWidth(0);
    Sheet().Rows()[1].SetHidden(true);
    Sheet().Rows()[3].SetHeight(0);
    const QString page = Page();
    QStringList shown;
    for (const QRegularExpressionMatch& cell : QRegularExpression("<td[^>]*>([^<]*)</td>").globalMatch(page))
        shown << cell.captured(1);
    EXPECT_EQ(shown.join(u','), "a,c,g,i");
}

TEST_F(HtmlExport, LetsNothingFromTheFileBecomeMarkup) {
    const QString attack = "\"></style><script>";
    Sheet().SetName(attack);
    Sheet().MakeHyperlink(0, 0, "https://example.org/" + attack, attack);
    Sheet().MakeHyperlink(1, 0, "javascript:alert(1)", "x");
    Sheet().MakeHyperlink(2, 0, R"(\\host\share)", "x");
    Sheet().MakeHyperlink(3, 0, "B1", "x");
    Sheet().Cell(0, 0).ChangeFormat([&](TXc12CellFormat& format) { format.Font.Name = attack; });
    Sheet().Comments().Add(5, 5, attack, attack);
    const QStringList tags = Parsed().split(u'\n');
    EXPECT_FALSE(tags.contains("script"));
    const QStringList links = {"a href=https://example.org/" + attack,
                               "a name=" + attack + "_B1",
                               "a href=#" + attack + "_B1",
                               "a name=" + attack + "_F6",
                               "a href=#" + attack + "_Comment1",
                               "a name=" + attack + "_Comment1 href=#" + attack + "_F6"};
    EXPECT_EQ(tags.filter(QRegularExpression("^a ")).join(u'\n'), links.join(u'\n'));
}

TEST_F(HtmlExport, SavesPicturesWithoutReplacingFiles) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(Folder.Path("red.png"));
    Sheet().Drawing().InsertImage(Folder.Path("red.png"), {2, 2});
    Folder.Write("Image001.png", "mine");
    Page();
    EXPECT_TRUE(Parsed().contains("img src=Image001-2.png width=8 height=6"));
    EXPECT_EQ(Content(Folder.Path("Image001.png")), "mine");
    EXPECT_EQ(Content(Folder.Path("Image001-2.png")), Content(Folder.Path("red.png")));
}

TEST_F(HtmlExport, SkipsTheVoidBetweenFarCells) {
    Sheet().SetAsFloat(0, 0, 1);
    Sheet().SetAsFloat(XLSMaxCol, XLSMaxRow, 2);
    EXPECT_EQ(Page().count("<td"), 4);
}

TEST_F(HtmlExport, KeepsSeparateFilesInTheirFolder) {
    Book.Add().SetName("../up");
    TXLSExportHTML5 exporter(Book);
    EXPECT_THROW(exporter.Write(), EError);
    exporter.Filename = Folder.Path("all.htm");
    exporter.Options = {xeoSeparateFiles};
    exporter.Write();
    EXPECT_EQ(QDir(Folder.Path()).entryList(QDir::Files, QDir::Name).join(u' '), "Sheet1.htm _._up.htm");
}
