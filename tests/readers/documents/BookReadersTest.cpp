#include "base/ByteWriter.h"
#include "base/CompoundWriter.h"
#include "readers/documents/DocXmlEngine.h"
#include "readers/documents/FictionBook.h"
#include "readers/documents/WordPerfectFile.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

QByteArray WordPerfect(const char* documentAreaInHex, uint16_t encryption = 0) {
    TByteWriter out;
    out.Text("\xFFWPC").U32(24).U8(1).U8(10).U8(2).U8(0).U16(encryption).U16(0).U32(0).U32(UINT32_MAX);
    return out.Bytes(QByteArray::fromHex(documentAreaInHex)).Take();
}

QString WordPerfectText(const QByteArray& file, TMSTextFormating form = TMSTextFormating::tfPlainText) {
    TWordPerfectFile reader;
    reader.TextFormating = form;
    reader.LoadFromStream(AsBytes(file));
    return reader.Text().Get(0);
}

} // namespace

TEST(FictionBook, KeepsAllTheTextOfTheMainBody) {
    const std::pair<const char*, const char*> cases[] = {
        {"<p>a <emphasis>b</emphasis> c</p>", "a b c"},
        {"<subtitle>s</subtitle><poem><stanza><v>one</v><v>two</v></stanza></poem>", "s\r\none\r\ntwo"},
        {"<p>\"&amp;lt; &#1046;\"</p>", "\"&lt; Ж\""},
        {"<p>\xC6</p>", "Ж"},
        {"<p>&copy; 5&deg; R&D</p>", "© 5° R&D"},
        {"<p>1 < 2 <strong>b</em></p><p>on</p>", "1 < 2 b\r\non"},
    };
    for (const auto& [body, text] : cases) {
        TFictionBook book;
        book.LoadFromStream(
            AsBytes("<?xml version='1.0' encoding='windows-1251'?><FictionBook><description><title-info>"
                    "<author><first-name>A</first-name><last-name>B</last-name></author></title-info>"
                    "</description><body><section>" +
                    QByteArray(body) + "</section></body><body><p>notes</p></body></FictionBook>"));
        EXPECT_EQ(book.Text().Text(), "\r\n" + QString(text) + "\r\n\r\n\r\n");
        EXPECT_EQ(book.SummaryInformation.Author, "A B");
    }
}

// A file that names no encoding is UTF-8 where its bytes are, and else in the system's code page.
TEST(FictionBook, ReadsAFileWithoutADeclarationInTheSystemsCodePageWhereItIsNotUtf8) {
    const std::pair<QByteArray, QString> cases[] = {
        {"caf\xE9", QStringLiteral("café")},
        {"caf\xC3\xA9", QStringLiteral("café")},
        {"<?xml version='1.0' encoding='utf-8'?>caf\xE9", QStringLiteral("caf\uFFFD")},
    };
    for (const auto& [text, shown] : cases) {
        const qsizetype declaration = text.indexOf("?>");
        const QByteArray head = declaration < 0 ? QByteArray() : text.left(declaration + 2);
        TFictionBook book;
        book.LoadFromStream(
            AsBytes(head + "<FictionBook><body><p>" + text.mid(head.size()) + "</p></body></FictionBook>"));
        EXPECT_EQ(book.Text().Text(), "\r\n" + shown + "\r\n\r\n") << text.toStdString();
    }
}

TEST(WordPerfectFile, TurnsFunctionsIntoText) {
    const std::pair<const char*, const char*> cases[] = {
        {"61 80 62 20 84 63 CC 64", "a b-c\r\nd"},
        {"0F F0 5F 01 F0 F0 1C 04 F0 F0 01 0D F0", "é"
                                                   "ą"
                                                   "'\uFFFD"},
        {"61 F1 00 0000 F1 62 CC F1 01 0000 F1 63", "a\r\nc"},
        {"61 D1 00 0800 00 7878 D1 E0 00 0500 E0 62 D0 09 0500 D0", "a\tb\r\n"},
    };
    for (const auto& [area, text] : cases)
        EXPECT_EQ(WordPerfectText(WordPerfect(area)), text) << area;
    EXPECT_TRUE(WordPerfectText(WordPerfect("F2 0C F2 3C F3 0C F3"), TMSTextFormating::tfHTML).contains("<b>&lt;</b>"));
    TCompoundStorage suite;
    suite.AddStream("PerfectOffice_MAIN", WordPerfect("61"));
    EXPECT_EQ(WordPerfectText(WriteCompoundFile(suite)), "a");
}

TEST(WordPerfectFile, ListsItsFonts) {
    TByteWriter file;
    file.Bytes(WordPerfect("")).U16(0).U16(2).Fill(10).U8(0).U8(0x55).Fill(8).U32(52);
    file.Fill(4).U16(480).Fill(9).U8(90).Fill(6).U16(6).Text("Arial").U8(0);
    file.PatchU16(14, 24);
    TWordPerfectFile reader;
    reader.ParseItems = {};
    reader.LoadFromStream(AsBytes(file.Take()));
    const TWPDFontDescriptor& font = reader.FontDescriptorList.at(0);
    EXPECT_EQ(std::tuple(font.PacketID, font.xHeight, font.Weight, font.FontName), std::tuple(1, 480, 90, "Arial"));
}

TEST(DocXmlEngine, TakesTagNamesOffEitherEndOfAPath) {
    QString path = "a/b/c";
    EXPECT_EQ(TDocXMLEngine::GetFirstTagName(path), "a");
    EXPECT_EQ(TDocXMLEngine::GetLastTagName(path), "c");
    EXPECT_EQ(TDocXMLEngine::GetFirstTagName(path), "b");
    EXPECT_TRUE(path.isEmpty());
}

TEST(WideStrings, SavesItsLinesInEitherEncoding) {
    TWideStrings lines;
    lines.Add("é");
    EXPECT_THROW(lines.Insert(2, "x"), EError);
    for (const auto& [unicode, hex] : {std::pair(true, "fffee9000d000a00"), {false, "e90d0a"}}) {
        TByteWriter stream;
        lines.SaveUnicode = unicode;
        lines.SaveToStream(stream);
        EXPECT_EQ(stream.Take().toHex(), hex);
    }
}

TEST(WordPerfectFile, RefusesWhatItCannotRead) {
    for (const QByteArray& file : {WordPerfect("61", 1), WordPerfect("D1 00 0000 00"), WordPerfect("F0 01 01 00"),
                                   WordPerfect("DF 00 0700 00 00 DF"), QByteArray(40, 0)})
        EXPECT_THROW(WordPerfectText(file), EFormatError) << file.toHex().constData();
}
