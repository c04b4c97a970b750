#include "spreadsheet/engine/text/CellRtf.h"
#include "tests/spreadsheet/engine/EngineTest.h"

#include <QTextCursor>
#include <QTextDocument>

using RichText = TEngineTest;

TEST_F(RichText, IsCutAtRunsAndLineEnds) {
    const TXc12FontRun runs[] = {{1, 7}, {3, 8}, {0, 9}, {5, TXc12FontRun::OwnFont}, {99, 5}};
    const std::vector<TXLSFormattedTextItem> expected = {{"a", 2}, {"b", 7, true}, {"c", 9}, {"d", 2}};
    EXPECT_TRUE(TXLSFormattedText(u"ab\r\ncd", 2, runs, true) == expected);
}

TEST_F(RichText, ComesFromSimpleTags) {
    Sheet().SetAsSimpleTags(0, 0, "1<>2<b><c:FF0000>bc</b><q>d");
    const TXLSFormattedText text = Sheet().MakeFormattedText(0, 0);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0].Text + text[1].Text + text[2].Text, "1<2bcd");
    EXPECT_TRUE(Sheet().Styles().Fonts[text[1].Font].Style.Has(xfsBold));
    EXPECT_EQ(Sheet().Styles().Fonts[text[2].Font].Color, MakeXc12RGBColor(0xFF0000));
    for (const char* tag : {"</q>", "</>", "<s:big>", "<f: >", "<c>"})
        EXPECT_THROW(Sheet().SetAsSimpleTags(0, 0, tag), EError) << tag;
}

TEST_F(RichText, IsReadFromAndWrittenAsRTF) {
    Sheet().SetAsRichText(0, 0,
                          R"({\rtf1{\fonttbl{\f0\fswiss Arial;}}{\colortbl;\red255\green0\blue0;}{\*\x junk})"
                          R"(\f0\fs20 \'e9\{{\b\cf1  \u8364?}\par})");
    EXPECT_EQ(Sheet().GetAsString(0, 0), "é{ €\n");
    const QByteArray rtf = Sheet().GetAsRichText(0, 0);
    EXPECT_TRUE(rtf.contains(R"({\f1\fnil Arial;})") && rtf.contains(R"(\red255\green0\blue0;)")) << rtf.data();
    EXPECT_TRUE(rtf.contains(R"(\'e9\{\f1\fs20\b1\i0\ul0\cf2  \u8364_\f2\fs20\b0)")) << rtf.data();
    for (const char* damaged : {"{{a}", "a}", R"({\'zz})", R"({\cf3 a})", "{\\", R"({\bin-1 })"})
        EXPECT_THROW(Sheet().SetAsRichText(0, 0, damaged), EFormatError) << damaged;
}

TEST_F(RichText, RTFKeywordsHaveDefaultsAndNoCase) {
    const QString file = Folder.Write("a.rtf", R"({\rtf1\paperw\landscape\sbkodd\li5\pard\QC\fi-20 a{\F0\fs\cf b}c})");
    TRTFReader reader(Sheet().Styles());
    reader.LoadFromFile(file);
    EXPECT_EQ(reader.Text, "abc");
    EXPECT_EQ(Sheet().Styles().Fonts[reader.FontRuns.at(1).Font].Size, 12);
    const auto& [paragraph, section, document] = reader.Layout;
    EXPECT_TRUE(paragraph.xaLeft == 0 && paragraph.xaFirst == -20 && paragraph.JUST == TJust::justC);
    EXPECT_TRUE(section.SBK == TSBK::sbkOdd && document.xaPage == 12240 && document.fLandscape);
    Sheet().RichTextLoadFromFile(0, 0, file, false);
    EXPECT_EQ(Sheet().GetAsString(0, 0), "b");
}

TEST_F(RichText, IsCopiedToADocument) {
    Sheet().SetAsSimpleTags(0, 0, "a<b><c:FF0000>b");
    QTextDocument document("old");
    Sheet().CopyToRichEdit(0, 0, document);
    EXPECT_EQ(document.toPlainText(), "ab");
    const QTextCharFormat format = document.find("b").charFormat();
    EXPECT_TRUE(format.font().bold());
    EXPECT_EQ(format.foreground().color(), Qt::red);
}

TEST_F(RichText, NotesBeginWithTheirAuthor) {
    TXLSComments& comments = Sheet().Comments();
    const TXc12FontRuns runs = comments.Add(0, 0, "old", "A<b>").FontRuns;
    EXPECT_EQ(runs.at(1).Index, 5);
    EXPECT_TRUE(Sheet().Styles().Fonts[runs[0].Font].Style.Has(xfsBold));
    TXc12Comment& note = comments.SetAsSimpleTags(0, 0, "<i>Hi</i>");
    EXPECT_EQ(comments.GetAsPlainText(0, 0), "A<b>:\rHi");
    EXPECT_EQ(note.PlainTextNoAuthor(), "\rHi");
    note.SetPlainText("x");
    EXPECT_TRUE(note.FontRuns.empty());
}
