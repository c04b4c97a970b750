#include "base/CompoundWriter.h"
#include "base/ZipWriter.h"
#include "readers/documents/word/VbaProject.h"
#include "readers/documents/word/WordDocument.h"
#include "readers/documents/word/WordXDocument.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

constexpr int TextStart = 1024;

/// A Word 97 file whose table stream is "0Table", with a piece for each character, stored last to first.
TCompoundStorage WordFile(const QString& text, uint16_t flags = 0) {
    TByteWriter table;
    table.U8(2).U32(4 + 12 * text.size());
    for (int position = 0; position <= text.size(); ++position)
        table.U32(position);
    for (qsizetype position = 0; position < text.size(); ++position)
        table.U16(0).U32(TextStart + 2 * (text.size() - 1 - position)).U16(0);
    TByteWriter main;
    main.Fill(TextStart);
    for (const auto& [offset, value] : {std::pair{0, 0xA5EC},
                                        {2, 0xC1},
                                        {10, flags},
                                        {32, 14},
                                        {62, 22},
                                        {76, text.size()},
                                        {152, 93},
                                        {422, table.Size()}})
        main.PatchU16(offset, value);
    for (auto c = text.rbegin(); c != text.rend(); ++c)
        main.U16(c->unicode());
    TCompoundStorage root;
    root.AddStream("WordDocument", main.Take());
    root.AddStream("0Table", table.Take());
    root.AddStream("1Table", "left over from an earlier save");
    return root;
}

QByteArray PropertySet(const std::vector<std::pair<int, QByteArray>>& properties) {
    TByteWriter out;
    out.Fill(44).U32(48).U32(0).U32(properties.size());
    QByteArray values;
    for (const auto& [id, value] : properties) {
        out.U32(id).U32(8 + 8 * properties.size() + values.size());
        values += value;
    }
    return out.Bytes(values).Take();
}

QString TextOf(TMSWBaseDocument&& reader, const QByteArray& file,
               TMSTextFormating form = TMSTextFormating::tfPlainText) {
    reader.TextFormating = form;
    reader.OnBeforeText = reader.OnAfterText = &QString::clear;
    reader.LoadFromStream(AsBytes(file));
    return reader.Text().Text().trimmed();
}

} // namespace

TEST(WordDocument, FollowsThePiecesAndConvertsSpecialCharacters) {
    const QString many = QString("абв ").repeated(150) + "end";
    const struct {
        QString stored;
        TMSTextFormating form;
        QString text;
    } cases[] = {
        {many, TMSTextFormating::tfPlainText, many},
        {"a\ab\a\ac\vd\1\re", TMSTextFormating::tfPlainText, "a b\r\nc\r\nd\r\ne"},
        {"see \x13 HYPERLINK \"x\" \x14page \x13PAGEREF y\x14"
         "4\x15\x15.",
         TMSTextFormating::tfPlainText, "see page 4."},
        {"{a\\é}\rb", TMSTextFormating::tfRTF, "\\{a\\\\\\u233?\\}\r\n\\par b"},
        {"<a&>\rb", TMSTextFormating::tfHTML, "&lt;a&amp;&gt;<p></p>\r\nb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOf(TMSWordDocument(), WriteCompoundFile(WordFile(c.stored)), c.form), c.text);
}

TEST(WordDocument, KeepsItsPropertiesInTheirOwnCodePageWhenTheTextIsLocked) {
    TCompoundStorage file = WordFile("secret", TFIB::EncryptedFlag);
    file.AddStream("\5SummaryInformation",
                   PropertySet({{2, TByteWriter().U32(30).U32(4).Text("\xCC\xE8\xF0").U8(0).Take()},
                                {1, TByteWriter().U32(2).U32(1251).Take()},
                                {4, TByteWriter().U32(31).U32(3).Utf16(u"李雷").U16(0).Take()},
                                {10, TByteWriter().U32(64).U64(90 * 600'000'000ull).Take()},
                                {12, TByteWriter().U32(64).U64(116444736000000000).Take()},
                                {14, TByteWriter().U32(3).U32(7).Take()}}));
    TMSWordDocument reader;
    EXPECT_THROW(reader.LoadFromStream(AsBytes(WriteCompoundFile(file))), EFormatError);
    EXPECT_TRUE(reader.IsPasswordProtected());
    const TWordSummaryInformation& summary = reader.SummaryInformation;
    EXPECT_EQ(summary.Title, "Мир");
    EXPECT_EQ(summary.Author, "李雷");
    EXPECT_EQ(summary.EditTime, 90);
    EXPECT_EQ(summary.PageCount, 7);
    EXPECT_FALSE(summary.Created.isValid());
}

TEST(WordDocument, ReadsAWord6FileInTheCodePageOfItsLanguage) {
    TByteWriter file;
    file.U16(0xA5DC).U16(101).U16(0).U16(0x0419).Fill(16).U32(TextStart).U32(TextStart + 3);
    file.Fill(TextStart - file.Size()).Text("\xCC\xE8\xF0");
    EXPECT_EQ(TextOf(TMSWordDocument(), file.Take()), "Мир");
}

TEST(VbaProject, DecompressesRunsThatOverlapThemselves) {
    // The example of [MS-OVBA] 3.2.3.
    EXPECT_EQ(DecompressVba(AsBytes(QByteArray::fromHex("0103B002614500"))), QByteArray(73, 'a'));
    EXPECT_THROW(DecompressVba(AsBytes(QByteArray::fromHex("0103B0026145F0"))), EFormatError);
}

TEST(WordDocument, ListsItsMacrosWhenAsked) {
    const auto stored = [](const QByteArray& content) {
        return TByteWriter().U8(1).U16(0x3000 + content.size() - 1).Bytes(content).Take();
    };
    TByteWriter directory;
    directory.U16(0x09).U32(4).Fill(6).U16(0x19).U32(4).Text("Main").U16(0x1A).U32(2).Text("m1").U16(0x31).U32(4).U32(
        5);
    TCompoundStorage file = WordFile("a");
    TCompoundStorage& project = file.AddStorage("Macros").AddStorage("VBA");
    project.AddStream("dir", stored(directory.Take()));
    project.AddStream("M1", "cache" + stored("Sub A()"));
    TMSWordDocument reader;
    reader.ParseItems = {TWordParseItem::wpiVBA};
    reader.LoadFromStream(AsBytes(WriteCompoundFile(file)));
    EXPECT_EQ(reader.MacroText.Get(1), "'  Macro(s) from Main");
    EXPECT_EQ(reader.MacroText.Get(3), "Sub A()\r\n");
}

TEST(WordXDocument, KeepsAllVisibleTextAndReadsTheProperties) {
    TZipWriter zip;
    zip.Add("word/document.xml", R"(<w:document xmlns:w="w"><w:body><w:p><w:pPr><w:tabs><w:tab/></w:tabs></w:pPr>
        <w:hyperlink><w:r><w:t>a&amp;lt;</w:t><w:tab/></w:r></w:hyperlink><w:ins><w:r><w:t>b</w:t></w:r></w:ins>
        <w:r><w:rPr><w:vanish/></w:rPr><w:t>hidden</w:t></w:r></w:p>
        <w:sdt><w:sdtContent><w:p><w:r><w:t>c</w:t></w:r></w:p></w:sdtContent></w:sdt></w:body></w:document>)");
    zip.Add("docProps/core.xml", "<cp:coreProperties><dc:title>\"R&amp;D\"</dc:title>"
                                 "<dcterms:created>2013-04-09T08:05:00Z</dcterms:created></cp:coreProperties>");
    zip.Add("docProps/app.xml", "<Properties><Words>12</Words></Properties>");
    const QByteArray file = zip.Finish();
    EXPECT_EQ(TextOf(TMSWordXDocument(), file), "a&lt;\tb\r\nc");
    EXPECT_EQ(TextOf(TMSWordXDocument(), file, TMSTextFormating::tfHTML), "<p>a&amp;lt;&#9;b</p>\r\n<p>c</p>");
    TMSWordXDocument reader;
    reader.MaxTextLength = 3;
    reader.LoadFromOLEStream(AsBytes("BDOC12345678" + file));
    EXPECT_EQ(reader.Text().Text(), "a&l\r\n");
    EXPECT_EQ(reader.SummaryInformation.Title, "\"R&D\"");
    EXPECT_EQ(reader.SummaryInformation.Created, QDateTime({2013, 4, 9}, {8, 5}));
    EXPECT_EQ(reader.SummaryInformation.WordCount, 12);
}
