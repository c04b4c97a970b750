#include "base/CompoundWriter.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "richtext/doc/DocFormatting.h"
#include "richtext/doc/DocReader.h"
#include "richtext/doc/DocTables.h"
#include "richtext/doc/ParagraphSprms.h"
#include "richtext/document/PagedLayout.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/document/TextFormats.h"
#include "richtext/docx/DocxReader.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfReader.h"
#include "tests/richtext/Documents.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextTable>
#include <QTimeZone>

namespace {

/// `files` lie in the package as they are, by their names under word/.
QByteArray Docx(const QByteArray& body, const std::map<QByteArray, QByteArray>& parts = {},
                const std::map<QByteArray, QByteArray>& files = {}) {
    TZipWriter zip;
    QByteArray relationships =
        R"(<Relationship Id="link" Type="x/hyperlink" Target="http://a.example/" TargetMode="External"/>)";
    for (const auto& [name, content] : parts) {
        zip.Add("word/" + name + ".xml", "<w:" + name + " xmlns:w='w'>" + content + "</w:" + name + '>');
        relationships += "<Relationship Id='" + name + "' Type='x/" + name + "' Target='" + name + ".xml'/>";
    }
    zip.Add("word/_rels/document.xml.rels", "<Relationships>" + relationships + "</Relationships>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w' xmlns:r='r'><w:body>" + body + "</w:body></w:document>");
    for (const auto& [name, content] : files)
        zip.Add("word/" + name, content);
    return zip.Finish();
}

QByteArray TextRun(const QByteArray& text, const QByteArray& properties = {}) {
    return "<w:r><w:rPr>" + properties + "</w:rPr><w:t>" + text + "</w:t></w:r>";
}

QByteArray ListItem(int list, int level) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val='" + QByteArray::number(level) + "'/><w:numId w:val='" +
           QByteArray::number(list) + "'/></w:numPr></w:pPr></w:p>";
}

QByteArray OfficeArt(int version, int instance, int type, const QByteArray& content) {
    return TByteWriter().U16(version | instance << 4).U16(type).U32(content.size()).Bytes(content).Take();
}

/// A Word 97 document of the main text and a text box. The text lies in two pieces, the second of which starts at
/// `split` and has the modifiers of a quick save; the second of its two styles is a bold one. A shape character of
/// the text anchors the box, a text box with these options whose text is `boxText`, with Word's code of its wrapping
/// (and four bits above it, of the sides that the text takes) and its place from the left of the text; or a shape of
/// another type without text. Each further shape character anchors one more box of the chain that shows that text,
/// below the one before. One section has `sectionSprms`. Its default tab stops are 708 twips apart. A data
/// stream holds `data`, where it has any, and the root storage holds `storages` too. Where `drawing` is given, it
/// holds the shapes of the drawing in place of those above, the first anchored one of which is numbered 1025, and
/// the drawing group holds the store of pictures `store`.
QByteArray WordDocument(const QString& text, qsizetype split, const QByteArray& pieceSprms, const QString& boxText = {},
                        const QByteArray& boxOptions = {}, int wrap = 3, int boxLeft = 0,
                        const QByteArray& sectionSprms = {}, uint16_t shapeType = 202, int boxHeight = 1440,
                        const QByteArray& data = {}, const std::list<TCompoundStorage>& storages = {},
                        const QByteArray& drawing = {}, const QByteArray& store = {}) {
    constexpr uint32_t TextStart = 1024;
    const QString all = text + (boxText.isEmpty() ? QString() : boxText + QStringLiteral("\r\r"));
    TFIB fib;
    fib.Flags = TFIB::SecondTableFlag | TFIB::ComplexFlag;
    fib.StoryLengths[int(TWordStory::Main)] = text.size();
    fib.StoryLengths[int(TWordStory::TextBoxes)] = all.size() - text.size();
    TByteWriter main;
    main.Fill(TextStart).Utf16(all);
    TByteWriter tables;
    const auto add = [&](TWordTable table, const QByteArray& content) {
        fib.Tables.resize(std::max(fib.Tables.size(), size_t(table) + 1));
        fib.Tables[size_t(table)] = {uint32_t(tables.Align(2).Size()), uint32_t(content.size())};
        tables.Bytes(content);
    };
    const uint32_t end = TextStart + 2 * all.size();
    add(TWordTable::CharacterPages, WriteFormattingPages(main, TextStart, {{end, {}}}, false));
    add(TWordTable::ParagraphPages, WriteFormattingPages(main, TextStart, {{end, QByteArray(2, 0)}}, true));
    TByteWriter pieces;
    pieces.U8(1).U16(pieceSprms.size()).Bytes(pieceSprms).U8(2).U32(4 + 2 * 12);
    pieces.U32(0).U32(split).U32(all.size());
    pieces.U16(0).U32(TextStart).U16(0).U16(0).U32(TextStart + 2 * split).U16(1);
    add(TWordTable::Pieces, pieces.Take());
    // Normal, and a paragraph style based on it that makes its text bold.
    TByteWriter styles;
    styles.U16(14).U16(2).U16(10).Fill(10);
    for (const auto& [base, sprms] : {std::pair(0xFFF, QByteArray()), std::pair(0, QByteArray::fromHex("350801"))}) {
        TByteWriter style;
        style.U16(0).U16(1 | base << 4).Fill(6).U16(1).Utf16(u"S").U16(0).U16(2).U16(0).U16(sprms.size()).Bytes(sprms);
        styles.U16(style.Size()).Bytes(style.Take());
    }
    add(TWordTable::Styles, styles.Take());
    add(TWordTable::Fonts, FontTable({"Times New Roman", "Courier New"}));
    // The document's properties: default tab stops every 708 twips, as in many a European document.
    add(TWordTable::Properties, TByteWriter().Fill(10).U16(708).Take());
    if (!boxText.isEmpty() || shapeType != 202) {
        constexpr uint32_t FirstId = 1025;
        const uint16_t columnAndParagraph = 2 << 1 | 2 << 3 | wrap << 5;
        std::vector<qsizetype> places;
        for (qsizetype at = text.indexOf(u'\x08'); at >= 0; at = text.indexOf(u'\x08', at + 1))
            places.push_back(at);
        QByteArray shapes;
        TByteWriter anchors;
        for (const qsizetype place : places)
            anchors.U32(place);
        anchors.U32(text.size());
        for (uint32_t n = 0; n < places.size(); ++n) {
            // Each further box goes on with the text of the one before, a box lower down.
            const QByteArray options =
                (boxText.isEmpty() ? QByteArray() : TByteWriter().U16(0x80).U32(1 << 16 | n).Take()) + boxOptions;
            shapes += OfficeArt(0xF, 0, 0xF004,
                                OfficeArt(2, shapeType, 0xF00A, TByteWriter().U32(FirstId + n).U32(0xA00).Take()) +
                                    OfficeArt(3, options.size() / 6, 0xF00B, options));
            const int top = int(n) * (boxHeight + 720);
            anchors.U32(FirstId + n).I32(boxLeft).I32(top).I32(boxLeft + 2880).I32(top + boxHeight);
            anchors.U16(columnAndParagraph).U32(0);
        }
        if (!drawing.isEmpty())
            shapes = drawing;
        add(TWordTable::Drawings,
            OfficeArt(0xF, 0, 0xF000, store) + '\0' + OfficeArt(0xF, 0, 0xF002, OfficeArt(0xF, 0, 0xF003, shapes)));
        add(TWordTable::ShapeAnchors, anchors.Take());
        if (!boxText.isEmpty())
            add(TWordTable::TextBoxTexts, TByteWriter().U32(0).U32(boxText.size() + 2).Fill(22).Take());
    }
    if (!sectionSprms.isEmpty()) {
        add(TWordTable::Sections,
            TByteWriter().U32(0).U32(text.size()).U16(0).U32(main.Size()).U16(0).U32(UINT32_MAX).Take());
        main.U16(sectionSprms.size()).Bytes(sectionSprms);
    }
    const QByteArray head = WriteFib(fib, main.Size());
    TCompoundStorage root;
    root.AddStream("WordDocument", main.Take().replace(0, head.size(), head));
    root.AddStream("1Table", tables.Take());
    if (!data.isEmpty())
        root.AddStream("Data", data);
    root.Storages = storages;
    return WriteCompoundFile(root);
}

/// A shape that a story draws, painted on a transparent square of 100 pixels, and where it stands: in the line, or in
/// a box that floats over, under or beside the text.
struct TPaintedShape {
    QImage Image;
    TFloat Float = TFloat::None;
    const TShapeDrawing* Drawing = nullptr;
    /// Keeps the drawing alive after its story is gone.
    std::shared_ptr<const TStoryPicture> Picture;
};

std::vector<TPaintedShape> PaintedShapes(const TStory& story, TFloat side = TFloat::None) {
    std::vector<TPaintedShape> shapes;
    for (const TStoryBlock& block : story) {
        if (const TStoryTable* table = block.Table()) {
            for (const TStoryRow& row : table->Rows)
                for (const TStoryCell& cell : row.Cells)
                    std::ranges::move(PaintedShapes(cell.Content, table->Float), std::back_inserter(shapes));
            continue;
        }
        for (const TStoryRun& run : block.Paragraph()->Runs) {
            if (!run.Picture || !run.Picture->Drawing())
                continue;
            QImage image(100, 100, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            run.Picture->Drawing()->Paint(painter, image.rect());
            painter.end();
            shapes.push_back({image, side, run.Picture->Drawing(), run.Picture});
        }
    }
    return shapes;
}

/// A point of a painted shape and its colour there; an invalid one where nothing is drawn.
struct TShapePoint {
    int X = 0;
    int Y = 0;
    QColor Color;
};

void ExpectPoints(const QImage& image, const std::vector<TShapePoint>& points, const char* name) {
    for (const TShapePoint& point : points) {
        const QColor shown = image.pixelColor(point.X, point.Y);
        if (!point.Color.isValid())
            EXPECT_EQ(shown.alpha(), 0) << name << " at " << point.X << ',' << point.Y;
        else
            EXPECT_EQ(shown.name(), point.Color.name()) << name << " at " << point.X << ',' << point.Y;
    }
}

/// The same of a shaded shape, where the ends of the shading take their colours nearly as they are.
void ExpectShadedPoints(const QImage& image, const std::vector<TShapePoint>& points, const char* name) {
    for (const TShapePoint& point : points) {
        const QColor shown = image.pixelColor(point.X, point.Y);
        EXPECT_NEAR(shown.red(), point.Color.red(), 48) << name << " at " << point.X << ',' << point.Y;
        EXPECT_NEAR(shown.blue(), point.Color.blue(), 48) << name << " at " << point.X << ',' << point.Y;
    }
}

} // namespace

TEST(Rtf, ShowsTheTextThatAWordProcessorShows) {
    const std::pair<const char*, const char*> cases[] = {
        {R"(\ansicpg1251{\fonttbl{\f1\fcharset128 J;}{\f2\fcharset2 Symbol;}}\'cc{\f1\'82\'a0}{\f2 a}\{\\)", "Мあα{\\"},
        {R"(\uc2\u1046\'3f?x{\uc0\u-10179\u-8704}y)", "Жx😀y"},
        {R"({\*\unknown no}{\info{\title no}}{\v no}{\b\*\cs7 yes}{\*\x\bin3 }}}}!)", "yes!"},
        {R"({\field{\*\fldinst DATE}{\fldrslt today}}\chftn{\footnote\chftn  note}\line end)", "today1\nend\n\n1 note"},
        {R"({\pntext 1.\tab}old list\par{\shp{\*\shpinst{\sp{\sn a}{\sv 1}}{\shptxt box\par}}{\shprslt box}}x)",
         "1.\told list\nx\nbox"},
        {R"(\trowd\cellx900\cellx1800\intbl a\cell b\cell\row\intbl c\cell never closed)", "a\tb\nc\nnever closed"},
        {R"({\fonttbl{\f1 Wingdings;}{\f2 Monotype Sorts;}{\f3 ITC Zapf Dingbats;}}{\f1\'fc\'a7}{\f2 3\'6c\'ac\'d8}{\f3\'d5})",
         "✓▪✓●①➘→"},
        // Some writers leave out the backslash of \* before the writing program's name.
        {R"({*\generator Writer 1.0;}text)", "*text"},
    };
    for (const auto& [rtf, text] : cases)
        EXPECT_EQ(Open("{\\rtf1" + QByteArray(rtf) + '}')->PlainText(), text) << rtf;
}

TEST(Rtf, ReadsTheDatesOfTheDocumentThatWereSet) {
    const TDocumentModel model =
        ReadRtf(AsBytes(QByteArray(R"({\rtf1{\info{\creatim\yr2004\mo9\dy20\hr19\min36})"
                                   R"({\revtim\yr1601\mo1\dy1\hr0\min0}{\printim\yr1601\mo1\dy1}}x\par})")));
    EXPECT_EQ(model.Properties.Created, QDateTime(QDate(2004, 9, 20), QTime(19, 36)));
    EXPECT_FALSE(model.Properties.LastSaved.isValid());
    EXPECT_FALSE(model.Properties.LastPrinted.isValid());
}

TEST(Rtf, ShowsAPictureBulletOfTheListTable) {
    QImage wide(4, 2, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QBuffer png;
    wide.save(&png, "png");
    // The copy for readers without PNG is no picture of the list, and a level of numbers shows no picture.
    const QByteArray rtf = R"({\rtf1{\fonttbl{\f0 Liberation Serif;}}{\*\listtable{\*\listpicture{\*\nonshppict{\pict)"
                           R"(\wmetafile8 00}}{\*\shppict{\pict\pngblip )" +
                           png.data().toHex() +
                           R"(}}}{\list{\listlevel\levelnfc23\levelpicture0{\leveltext\'01-;})"
                           R"(\f0\fs24}{\listlevel\levelnfc0\levelpicture0{\leveltext\'02\'01.;})"
                           R"(}\listid1}}{\*\listoverridetable{\listoverride\listid1\ls1}})"
                           R"(\pard\ls1\f0\fs24 a\par\pard\ls1\ilvl1 b\par})";
    const auto document = Open(rtf);
    const QTextBlock first = document->begin();
    ASSERT_EQ(first.text(), QString(QChar::ObjectReplacementCharacter) + "\ta");
    const QTextImageFormat label = first.begin().fragment().charFormat().toImageFormat();
    ASSERT_TRUE(label.hasProperty(TextProperty::Picture));
    EXPECT_EQ(label.property(TextProperty::Picture).value<std::shared_ptr<const TStoryPicture>>()->PixelSize(),
              QSize(4, 2));
    EXPECT_NEAR(label.width(), 2 * label.height(), 0.01);
    EXPECT_EQ(first.next().text(), "1.\tb");
}

TEST(Rtf, GivesAParagraphWordsAutomaticSpaceWhereItAsks) {
    const struct {
        const char* Words;
        int Before;
        int After;
    } cases[] = {
        {R"(\sb100\sa50)", 100, 50},   {R"(\sb100\sa100\sbauto1\saauto1)", 280, 280},
        {R"(\sbauto1\sb100)", 280, 0}, {R"(\sb100\sbauto1\sbauto0)", 100, 0},
        {R"(\sa50\saauto)", 0, 280},   {R"(\sbauto1\pard\sb100)", 100, 0},
    };
    for (const auto& c : cases) {
        const TStory story = ReadRtf(AsBytes("{\\rtf1\\pard" + QByteArray(c.Words) + " Text\\par}")).Body;
        const TParaStyle& style = ParagraphWith(story, "Text").Style;
        EXPECT_EQ(style.SpaceBefore, c.Before) << c.Words;
        EXPECT_EQ(style.SpaceAfter, c.After) << c.Words;
        EXPECT_EQ(style.HasAutoSpacing, c.Before == 280 || c.After == 280) << c.Words;
        EXPECT_EQ(style.IsAutoSpaceBefore, c.Before == 280) << c.Words;
        EXPECT_EQ(style.IsAutoSpaceAfter, c.After == 280) << c.Words;
    }
}

TEST(Rtf, IndentsAndSpacesParagraphsByCharactersAndLinesBeforeTwips) {
    const struct {
        const char* Words;
        int Left, Right, First, Before, After;
    } cases[] = {
        {R"(\li720\ri300\fi100\sb100\sa50)", 720, 300, 100, 100, 50},
        // Characters of the default 12 points, then of 10; 0 leaves the twips.
        {R"(\culi200\li720\curi50\ri300\cufi-150\fi-10\lisb100\sb10\lisa50)", 480, 120, -360, 240, 120},
        {R"(\fs20\li720\culi200\cufi0\fi100\lisb0\sb100)", 400, 0, 100, 100, 0},
        {R"(\culi200\pard\li100)", 100, 0, 0, 0, 0},
        {R"(\sbauto1\lisb100)", 0, 0, 0, 280, 0},
    };
    for (const auto& c : cases) {
        const TStory story = ReadRtf(AsBytes("{\\rtf1\\pard" + QByteArray(c.Words) + " Text\\par}")).Body;
        const TParaStyle& style = ParagraphWith(story, "Text").Style;
        EXPECT_EQ(
            std::tuple(style.LeftIndent, style.RightIndent, style.FirstIndent, style.SpaceBefore, style.SpaceAfter),
            std::tuple(c.Left, c.Right, c.First, c.Before, c.After))
            << c.Words;
    }
}

TEST(Rtf, FloatsThePictureOfAShapeBesideItsAnchor) {
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    const QByteArray picture = "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + png.toHex() + "}}}";
    const QByteArray rtf =
        "{\\rtf1 text{\\shp{\\*\\shpinst\\shpleft5000\\shptop0\\shpright8000\\shpbottom1440\\shpwr2" + picture +
        "}}\\par small{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright144\\shpbottom144\\shpwr2" + picture + "}}}";
    const TStory story = ReadRtf(AsBytes(rtf)).Body;
    // The box stands before the paragraph that it is anchored in, at the side where the most of it lies.
    ASSERT_EQ(story.size(), 3u);
    ASSERT_TRUE(story[0].Table());
    EXPECT_EQ(story[0].Table()->Float, TFloat::Right);
    const TStoryCell& cell = story[0].Table()->Rows.at(0).Cells.at(0);
    EXPECT_EQ(cell.Width, 3000);
    EXPECT_TRUE(cell.Content.at(0).Paragraph()->Runs.at(0).Picture);
    EXPECT_EQ(story[1].Paragraph()->Runs.size(), 1u);
    // One too narrow for a box stays in the text.
    EXPECT_EQ(std::ranges::count_if(story[2].Paragraph()->Runs, [](const TStoryRun& run) { return !!run.Picture; }), 1);
    // A negative crop widens the frame with empty room, which the picture is not stretched into.
    const TStory cropped =
        ReadRtf(AsBytes("{\\rtf1{\\pict\\pngblip\\picwgoal800\\pichgoal1300\\piccropl-300\\piccropr-300"
                        "\\piccropt-70\\piccropb50 " +
                        png.toHex() + "}}"))
            .Body;
    ASSERT_EQ(cropped.size(), 1u);
    EXPECT_EQ(cropped[0].Paragraph()->Runs.at(0).PictureSize, QSize(800, 1250));
    // Margins beyond any page, read before a shape, leave it a text width of none rather than one past all numbers.
    const QByteArray far = "{\\rtf1\\margl-2147483648\\margr-2147483648 text{\\shp{\\*\\shpinst\\shpleft0\\shptop0"
                           "\\shpright3000\\shpbottom1440\\shpwr2" +
                           picture + "}}}";
    EXPECT_FALSE(ReadRtf(AsBytes(far)).Body.empty());
}

TEST(Docx, ResolvesStylesThroughTheirBases) {
    const QByteArray styles = R"(
        <w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Calibri"/></w:rPr></w:rPrDefault></w:docDefaults>
        <w:style w:type="paragraph" w:styleId="A"><w:basedOn w:val="B"/><w:rPr><w:b/><w:sz w:val="40"/></w:rPr></w:style>
        <w:style w:type="paragraph" w:styleId="B"><w:basedOn w:val="A"/><w:pPr><w:jc w:val="center"/><w:ind w:left="1in"/></w:pPr></w:style>
        <w:style w:type="character" w:styleId="C"><w:rPr><w:color w:val="FF0000"/></w:rPr></w:style>
        <w:style w:type="table" w:styleId="T"><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="8"/></w:tblBorders></w:tblPr>
          <w:tblStylePr w:type="firstRow"><w:rPr><w:i/></w:rPr></w:tblStylePr></w:style>)";
    const QByteArray body = "<w:p><w:pPr><w:pStyle w:val='A'/></w:pPr>" + TextRun("x") +
                            TextRun("y", "<w:rStyle w:val='C'/><w:b w:val='0'/>") +
                            "</w:p><w:tbl><w:tblPr><w:tblStyle w:val='T'/></w:tblPr><w:tr><w:tc><w:p>" +
                            TextRun("head") + "</w:p></w:tc></w:tr><w:tr><w:tc><w:p>" + TextRun("cell") +
                            "</w:p></w:tc></w:tr></w:tbl>";
    const TStory story = Open(Docx(body, {{"styles", styles}}))->Model().Body;
    EXPECT_EQ(StyleOf(story, "x"), (TCharStyle{.Font = "Calibri", .HalfPoints = 40, .Bold = true}));
    EXPECT_EQ(StyleOf(story, "y"), (TCharStyle{.Font = "Calibri", .HalfPoints = 40, .Color = Qt::red}));
    EXPECT_EQ(ParagraphWith(story, "x").Style.Alignment, TAlignment::Center);
    EXPECT_EQ(ParagraphWith(story, "x").Style.LeftIndent, 1440);
    EXPECT_TRUE(StyleOf(story, "head").Italic);
    EXPECT_FALSE(StyleOf(story, "cell").Italic);
    EXPECT_EQ(story[1].Table()->Rows[0].Cells[0].Borders[TopSide].Width, 20);
    EXPECT_EQ(story[1].Table()->Rows[1].Cells[0].Borders[TopSide].Width, 0);
}

TEST(Docx, SpacesParagraphsByLinesBeforeTwips) {
    const struct {
        const char* Spacing;
        int Before;
        int After;
    } cases[] = {
        {"w:before='100' w:after='50'", 100, 50},
        {"w:beforeLines='50' w:afterLines='150'", 120, 360},
        {"w:before='100' w:beforeLines='30' w:after='50' w:afterLines='0'", 72, 0},
        {"w:beforeLines='50' w:beforeAutospacing='1'", 280, 0},
    };
    for (const auto& c : cases) {
        const TStory story =
            Open(Docx("<w:p><w:pPr><w:spacing " + QByteArray(c.Spacing) + "/></w:pPr>" + TextRun("x") + "</w:p>"))
                ->Model()
                .Body;
        EXPECT_EQ(ParagraphWith(story, "x").Style.SpaceBefore, c.Before) << c.Spacing;
        EXPECT_EQ(ParagraphWith(story, "x").Style.SpaceAfter, c.After) << c.Spacing;
    }
}

TEST(Docx, IndentsParagraphsByCharactersOfTheirMarkBeforeTwips) {
    // A style indents by characters; its paragraphs' marks are 9 points high unless they say otherwise.
    const QByteArray styles = R"(
        <w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val="21"/></w:rPr></w:rPrDefault></w:docDefaults>
        <w:style w:type="paragraph" w:styleId="C"><w:pPr><w:ind w:leftChars="300" w:left="100" w:firstLineChars="200"/></w:pPr>
          <w:rPr><w:sz w:val="18"/></w:rPr></w:style>)";
    const struct {
        const char* Style;
        const char* Indents;
        const char* Mark;
        int Left;
        int Right;
        int First;
    } cases[] = {
        {"", "w:left='720' w:firstLine='100'", "", 720, 0, 100},
        {"", "w:leftChars='200' w:left='720' w:rightChars='-50' w:right='300' w:hangingChars='150' w:hanging='10'", "",
         420, -105, -315},
        {"", "w:startChars='100' w:endChars='100'", "<w:sz w:val='20'/>", 200, 200, 0},
        {"C", "", "", 540, 0, 360},
        {"C", "", "<w:sz w:val='24'/>", 720, 0, 480},
        // 0 leaves the twips in force, also those of the style.
        {"C", "w:leftChars='0' w:firstLineChars='0'", "", 100, 0, 0},
        {"C", "w:firstLineChars='0' w:hanging='200'", "", 540, 0, -200},
        {"C", "w:hangingChars='100'", "", 540, 0, -180},
        {"C", "w:hangingChars='0' w:firstLine='50'", "", 540, 0, 50},
    };
    for (const auto& c : cases) {
        const QByteArray properties =
            "<w:pStyle w:val='" + QByteArray(c.Style) + "'/><w:ind " + c.Indents + "/><w:rPr>" + c.Mark + "</w:rPr>";
        const TStory story =
            Open(Docx("<w:p><w:pPr>" + properties + "</w:pPr>" + TextRun("x") + "</w:p>", {{"styles", styles}}))
                ->Model()
                .Body;
        const TParaStyle& style = ParagraphWith(story, "x").Style;
        EXPECT_EQ(std::tuple(style.LeftIndent, style.RightIndent, style.FirstIndent),
                  std::tuple(c.Left, c.Right, c.First))
            << c.Style << ' ' << c.Indents << ' ' << c.Mark;
        EXPECT_EQ(style.Units, TParaUnits()) << c.Indents;
    }
}

TEST(Docx, CountsListsThatContinueAndListsThatRestart) {
    const QByteArray numbering = R"(<w:abstractNum w:abstractNumId="0">
        <w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="upperRoman"/><w:lvlText w:val="%1."/></w:lvl>
        <w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1-%2"/></w:lvl></w:abstractNum>
        <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num><w:num w:numId="2"><w:abstractNumId w:val="0"/></w:num>
        <w:num w:numId="3"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="9"/></w:lvlOverride></w:num>)";
    const QByteArray body =
        ListItem(1, 0) + ListItem(1, 1) + ListItem(1, 1) + ListItem(2, 0) + ListItem(1, 1) + ListItem(3, 0);
    EXPECT_EQ(Open(Docx(body, {{"numbering", numbering}}))->PlainText().simplified(), "I. I-a I-b II. II-a IX.");
}

TEST(Docx, ShowsAPictureBulletInTheLabelsPlaceAtTheHeightOfItsCapitals) {
    QImage wide(4, 2, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QBuffer png;
    wide.save(&png, "png");
    // Word's VML form, a later writer's DrawingML form, and a level whose picture is missing.
    QByteArray numbering = R"(
        <w:numPicBullet w:numPicBulletId="3" xmlns:v="v" xmlns:o="o" xmlns:r="r"><w:pict>
            <v:shape style="width:9pt;height:9pt" o:bullet="t"><v:imagedata r:id="dot" o:title=""/></v:shape>
        </w:pict></w:numPicBullet>
        <w:numPicBullet w:numPicBulletId="5" xmlns:wp="wp" xmlns:a="a" xmlns:pic="pic" xmlns:r="r"><w:drawing>
            <wp:inline><a:graphic><a:graphicData><pic:pic><pic:blipFill><a:blip r:embed="dot"/></pic:blipFill>
            </pic:pic></a:graphicData></a:graphic></wp:inline>
        </w:drawing></w:numPicBullet><w:abstractNum w:abstractNumId="0">)";
    const char* pictures[] = {"3", "5", "7"};
    for (int level = 0; level < 3; ++level)
        numbering += "<w:lvl w:ilvl='" + QByteArray::number(level) +
                     "'><w:numFmt w:val='bullet'/><w:lvlText w:val='-'/><w:lvlPicBulletId w:val='" + pictures[level] +
                     "'/><w:rPr><w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/><w:sz "
                     "w:val='24'/></w:rPr></w:lvl>";
    numbering += "</w:abstractNum><w:num w:numId='1'><w:abstractNumId w:val='0'/></w:num>";
    QByteArray body;
    for (int level = 0; level < 3; ++level)
        body += "<w:p><w:pPr><w:numPr><w:ilvl w:val='" + QByteArray::number(level) +
                "'/><w:numId w:val='1'/></w:numPr></w:pPr>" +
                TextRun("x", "<w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/><w:sz w:val='24'/>") +
                "</w:p>";
    const auto document = Open(Docx(
        body, {{"numbering", numbering}},
        {{"_rels/numbering.xml.rels", "<Relationships><Relationship Id='dot' Type='x/image' Target='media/dot.png'/>"
                                      "</Relationships>"},
         {"media/dot.png", png.data()}}));
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSize(12);
    const double capitals = QFontMetricsF(serif, TRichDocument::LayoutDevice()).capHeight() / DeviceUnitsPerPixel;
    const QTextBlock fallback = document->findBlockByNumber(2);
    EXPECT_EQ(fallback.text(), "-\tx");
    for (const int number : {0, 1}) {
        const QTextBlock block = document->findBlockByNumber(number);
        ASSERT_EQ(block.text(), QString(QChar::ObjectReplacementCharacter) + "\tx") << number;
        const QTextCharFormat label = block.begin().fragment().charFormat();
        EXPECT_TRUE(label.boolProperty(TextProperty::IsListLabel)) << number;
        ASSERT_TRUE(label.isImageFormat()) << number;
        EXPECT_NEAR(label.toImageFormat().height(), capitals, 0.01) << number;
        EXPECT_NEAR(label.toImageFormat().width(), 2 * capitals, 0.01) << number;
        // Its line is as high as that of a label in the text's font.
        EXPECT_NEAR(document->documentLayout()->blockBoundingRect(block).height(),
                    document->documentLayout()->blockBoundingRect(fallback).height(), 0.01)
            << number;
    }
}

// The faces that stand in for the symbol fonts draw most bullets smaller than those fonts do: a text face's bullet is
// a quarter of an em high, Symbol's over a third.
TEST(Docx, DrawsTheBulletsOfSymbolFontsAsHighAsTheyAreWithoutRaisingTheirLines) {
    const struct {
        const char* Font;
        const char* Code; ///< As UTF-8.
        double Height;    ///< In ems.
    } cases[] = {
        {"Symbol", "\xEF\x82\xB7", 0.36},
        {"Wingdings", "\xEF\x82\xA7", 0.30},
        {"Wingdings", "\xEF\x81\xAE", 0.58},
        {"Wingdings", "\xEF\x81\xB5", 0.82},
    };
    const QByteArray serif = "<w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/><w:sz w:val='24'/>";
    for (const auto& c : cases) {
        const QByteArray numbering =
            "<w:abstractNum w:abstractNumId='0'><w:lvl w:ilvl='0'><w:numFmt w:val='bullet'/><w:lvlText w:val='" +
            QByteArray(c.Code) + "'/><w:rPr><w:rFonts w:ascii='" + c.Font + "' w:hAnsi='" + c.Font +
            "'/></w:rPr></w:lvl><w:lvl w:ilvl='1'><w:numFmt w:val='bullet'/><w:lvlText w:val='-'/><w:pPr><w:ind "
            "w:left='4000'/></w:pPr></w:lvl>"
            "</w:abstractNum><w:num w:numId='1'><w:abstractNumId w:val='0'/></w:num>";
        QByteArray body;
        for (const char* level : {"0", "1"})
            body += "<w:p><w:pPr><w:numPr><w:ilvl w:val='" + QByteArray(level) +
                    "'/><w:numId w:val='1'/></w:numPr><w:rPr>" + serif + "</w:rPr></w:pPr>" + TextRun("x", serif) +
                    "</w:p>";
        const auto document = Open(Docx(body, {{"numbering", numbering}}));
        const QTextBlock bullet = document->begin();
        EXPECT_NEAR(document->documentLayout()->blockBoundingRect(bullet).height(),
                    document->documentLayout()->blockBoundingRect(bullet.next()).height(), 0.01)
            << c.Code;
        // The top left of the page, at eight dots to the point: the sign is the first ink of its line.
        constexpr int DotsPerPoint = 8;
        const double em = 12 * DotsPerPoint;
        const TPagination pages(*document);
        QImage page(1400, 900, QImage::Format_Grayscale8);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, QRect(0, 0, 612 * DotsPerPoint, 792 * DotsPerPoint));
        painter.end();
        // The first columns with ink, up to one without, are the sign's.
        const auto inkOf = [&](int x) {
            std::pair<int, int> rows = {page.height(), -1};
            for (int y = 0; y < page.height(); ++y)
                if (qGray(page.pixel(x, y)) < 128)
                    rows = {std::min(rows.first, y), y};
            return rows;
        };
        int x = 0;
        while (x < page.width() && inkOf(x).second < 0)
            ++x;
        int top = page.height(), bottom = -1;
        for (; x < page.width() && inkOf(x).second >= 0; ++x)
            top = std::min(top, inkOf(x).first), bottom = std::max(bottom, inkOf(x).second);
        EXPECT_NEAR((bottom - top + 1) / em, c.Height, 0.03) << c.Code;
    }
}

TEST(Docx, ShowsResultsLinksAndNotesButNoInstructionsOrDeletions) {
    const auto mark = [](const QByteArray& type) { return "<w:r><w:fldChar w:fldCharType='" + type + "'/></w:r>"; };
    const QByteArray body =
        "<w:p>" + mark("begin") + "<w:r><w:instrText>HYPERLINK \"http://b.example/\"</w:instrText></w:r>" +
        mark("separate") + TextRun("b") + mark("end") + "<w:hyperlink r:id='link'>" + TextRun("a") +
        "</w:hyperlink><w:del>" + TextRun("gone") + "</w:del><w:r><w:footnoteReference w:id='5'/></w:r></w:p>";
    const auto document = Open(
        Docx(body, {{"footnotes", QByteArray("<w:footnote w:id='5'><w:p><w:r><w:footnoteRef/></w:r>") +
                                      "<w:r><w:t xml:space='preserve'> note</w:t></w:r>" + "</w:p></w:footnote>"}}));
    EXPECT_EQ(document->PlainText(), "ba1\n\n1 note");
    EXPECT_EQ(StyleOf(document->Model().Body, "b").Link, "http://b.example/");
    EXPECT_EQ(StyleOf(document->Model().Body, "a").Link, "http://a.example/");
}

TEST(Docx, NumbersEndnotesAsTheSectionAfterTheirReferencesSays) {
    // Word's endnotes are numbered in lower-case Roman numerals unless the settings or the section say otherwise.
    const QByteArray body = "<w:p>" + TextRun("x") + "<w:r><w:endnoteReference w:id='7'/></w:r></w:p>";
    const QByteArray notes = "<w:endnote w:id='7'><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t xml:space='preserve'> "
                             "end</w:t></w:r></w:p></w:endnote>";
    const QByteArray decimal = "<w:endnotePr><w:numFmt w:val='decimal'/></w:endnotePr>";
    const std::tuple<QByteArray, QByteArray, const char*, std::optional<TNumberFormat>> cases[] = {
        {{}, {}, "xi\n\ni end", std::nullopt},
        {"<w:sectPr>" + decimal + "</w:sectPr>", {}, "x1\n\n1 end", TNumberFormat::Decimal},
        {{}, decimal, "x1\n\n1 end", TNumberFormat::Decimal}};
    for (const auto& [section, settings, text, numbers] : cases) {
        std::map<QByteArray, QByteArray> parts = {{"endnotes", notes}};
        if (!settings.isEmpty())
            parts["settings"] = settings;
        const auto document = Open(Docx(body + section, parts));
        EXPECT_EQ(document->PlainText(), text);
        const TDocumentModel model = document->Model();
        EXPECT_EQ(model.EndnoteNumbers, numbers) << text;
        ASSERT_TRUE(model.Body.back().Paragraph());
        EXPECT_EQ(model.Body.back().Paragraph()->Style.Endnote, 1) << text;
        EXPECT_EQ(StyleOf(model.Body, numbers ? "1" : "i").Endnote, 1) << text;
    }
}

TEST(Docx, KeepsSpacesAtTheEndsOfARunOnlyWhereTheyArePreserved) {
    const std::pair<const char*, const char*> cases[] = {
        {"<w:r><w:t> a  b\t</w:t></w:r><w:r><w:t>c </w:t></w:r>", "a  bc"},
        {"<w:r><w:t xml:space='preserve'> a </w:t></w:r><w:r><w:t> \n </w:t><w:t>b</w:t></w:r>", " a b"},
        {"<w:r><w:t>\u00A0x\u00A0</w:t></w:r>", "\u00A0x\u00A0"},
    };
    for (const auto& [runs, text] : cases)
        EXPECT_EQ(Open(Docx("<w:p>" + QByteArray(runs) + "</w:p>"))->PlainText(), QString::fromUtf8(text)) << runs;
}

// Before Word 2013 the indent reached the first cell's text, which lies a cell padding inside the border.
TEST(Docx, PlacesATableWhereTheWordVersionThatWroteItDid) {
    const auto settings = [](int mode) {
        return "<w:compat><w:compatSetting w:name='compatibilityMode' w:val='" + QByteArray::number(mode) +
               "'/></w:compat>";
    };
    const std::pair<std::map<QByteArray, QByteArray>, int> cases[] = {
        {{}, 720 - 108}, {{{"settings", settings(14)}}, 720 - 108}, {{{"settings", settings(15)}}, 720}};
    const QByteArray table = "<w:tbl><w:tblPr><w:tblInd w:w='720' w:type='dxa'/></w:tblPr><w:tblGrid><w:gridCol "
                             "w:w='2000'/></w:tblGrid><w:tr><w:tc><w:p>" +
                             TextRun("cell") + "</w:p></w:tc></w:tr></w:tbl>";
    for (const auto& [parts, border] : cases) {
        const TStory story = Open(Docx(table, parts))->Model().Body;
        ASSERT_TRUE(story[0].Table());
        EXPECT_EQ(story[0].Table()->Rows[0].Left, border);
    }
}

TEST(Docx, FloatsAPlacedTableOfMoreThanOneCellAtItsPlace) {
    const struct {
        const char* Place;
        int Cells;
        const char* Found; ///< Side, offset, edges across and down, alignment, whether centred in the flow.
    } cases[] = {
        // Its first cell, narrower than the margin, lies in it; the table does not.
        {"w:horzAnchor='page' w:vertAnchor='page' w:tblpYSpec='top'", 2, "1 0,0 0,0 0 0"},
        {"w:tblpX='3000' w:tblpY='-200'", 2, "1 3000,-200 2,1 0 0"},
        {"w:horzAnchor='margin' w:vertAnchor='text' w:tblpXSpec='right' w:tblpYSpec='bottom'", 2, "2 0,0 1,2 66 0"},
        {"w:tblpXSpec='center' w:tblpY='400'", 2, "0 0,0 1,2 0 1"},
        {"w:tblpX='3000'", 1, "0 0,0 1,2 0 0"},
    };
    for (const auto& c : cases) {
        QByteArray table = "<w:tbl><w:tblPr><w:tblpPr " + QByteArray(c.Place) +
                           "/></w:tblPr><w:tblGrid><w:gridCol w:w='500'/><w:gridCol w:w='2500'/></w:tblGrid><w:tr>";
        for (int cell = 0; cell < c.Cells; ++cell)
            table += "<w:tc><w:p>" + TextRun("cell") + "</w:p></w:tc>";
        const TStory story = Open(Docx(table + "</w:tr></w:tbl><w:p/>"))->Model().Body;
        ASSERT_TRUE(story.at(0).Table()) << c.Place;
        const TStoryTable& found = *story[0].Table();
        EXPECT_EQ(QString("%1 %2,%3 %4,%5 %6 %7")
                      .arg(int(found.Float))
                      .arg(found.Place.Offset.x())
                      .arg(found.Place.Offset.y())
                      .arg(int(found.Place.Across))
                      .arg(int(found.Place.Down))
                      .arg(int(found.Place.Alignment))
                      .arg(found.Alignment == TAlignment::Center),
                  c.Found)
            << c.Place;
    }
}

TEST(Docx, KeepsTheFloatingPicturesThatItCanShow) {
    // Pictures too narrow for a box of their own: one whose part is there, one hidden, one whose part is missing.
    const auto floating = [](const char* id, const char* properties) {
        return "<w:r><w:rPr>" + QByteArray(properties) +
               "</w:rPr><w:drawing><wp:anchor><wp:extent cx='91440' cy='91440'/><wp:wrapSquare/><a:graphic>"
               "<a:graphicData><pic:pic><pic:blipFill><a:blip r:embed='" +
               id + "'/></pic:blipFill></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    image.save(&buffer, "PNG");
    TZipWriter zip;
    zip.Add("word/media/red.png", png);
    zip.Add("word/_rels/document.xml.rels", "<Relationships><Relationship Id='red' Type='x/image' "
                                            "Target='media/red.png'/></Relationships>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w' xmlns:r='r'><w:body><w:p>" + TextRun("shown") +
                                     floating("red", "") + "</w:p><w:p>" + TextRun("hidden") +
                                     floating("red", "<w:vanish/>") + floating("gone", "") +
                                     "</w:p></w:body></w:document>");
    const TStory story = Open(zip.Finish())->Model().Body;
    const auto pictures = [&](const QString& text) {
        return std::ranges::count_if(ParagraphWith(story, text).Runs,
                                     [](const TStoryRun& run) { return !!run.Picture; });
    };
    EXPECT_EQ(pictures("shown"), 1);
    EXPECT_EQ(pictures("hidden"), 0);
}

TEST(Docx, TakesTheFirstAlternativeInAVocabularyItKnowsElseTheFallback) {
    // Word for the Mac offers a PDF under its own vocabulary, with a PNG for everyone else.
    const struct {
        const char* choices;
        QByteArray picture;
    } cases[] = {
        {"<mc:Choice Requires='ma'><pic:blipFill><a:blip r:embed='pdf'/></pic:blipFill></mc:Choice>", "png"},
        {"<mc:Choice Requires='ma'><pic:blipFill><a:blip r:embed='pdf'/></pic:blipFill></mc:Choice>"
         "<mc:Choice Requires='a14 wps'><pic:blipFill><a:blip r:embed='red'/></pic:blipFill></mc:Choice>",
         "red"},
        {"<mc:Choice Requires='wps'><pic:blipFill><a:blip r:embed='red'/></pic:blipFill></mc:Choice>", "red"},
    };
    const auto png = [](Qt::GlobalColor color) {
        QImage image(2, 2, QImage::Format_RGB32);
        image.fill(color);
        QByteArray file;
        QBuffer buffer(&file);
        image.save(&buffer, "PNG");
        return file;
    };
    const std::map<QByteArray, QByteArray> pictures = {{"png", png(Qt::blue)}, {"red", png(Qt::red)}};
    for (const auto& c : cases) {
        TZipWriter zip;
        zip.Add("word/media/a.png", pictures.at("png"));
        zip.Add("word/media/b.png", pictures.at("red"));
        zip.Add("word/media/c.pdf", "%PDF-1.3\n%%EOF\n");
        zip.Add("word/_rels/document.xml.rels",
                "<Relationships><Relationship Id='png' Type='x/image' Target='media/a.png'/>"
                "<Relationship Id='red' Type='x/image' Target='media/b.png'/>"
                "<Relationship Id='pdf' Type='x/image' Target='media/c.pdf'/></Relationships>");
        zip.Add("word/document.xml",
                "<w:document xmlns:w='w' xmlns:r='r'><w:body><w:p>" + TextRun("logo") +
                    "<w:r><w:drawing><wp:inline><wp:extent cx='91440' cy='91440'/><a:graphic><a:graphicData>"
                    "<pic:pic><mc:AlternateContent>" +
                    c.choices +
                    "<mc:Fallback><pic:blipFill><a:blip r:embed='png'/></pic:blipFill></mc:Fallback>"
                    "</mc:AlternateContent></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>"
                    "</w:p></w:body></w:document>");
        const TStory story = Open(zip.Finish())->Model().Body;
        const auto& runs = ParagraphWith(story, "logo").Runs;
        const auto picture = std::ranges::find_if(runs, [](const TStoryRun& run) { return !!run.Picture; });
        ASSERT_NE(picture, runs.end()) << c.choices;
        EXPECT_EQ(picture->Picture->Data(), pictures.at(c.picture)) << c.choices;
    }
}

TEST(Docx, DrawsStraightLinesAsTheEdgesOfBoxes) {
    const auto anchored = [](const QByteArray& extent, const QByteArray& shape, const char* behind = "0") {
        return "<w:r><w:drawing><wp:anchor behindDoc='" + QByteArray(behind) +
               "'><wp:positionH relativeFrom='page'><wp:posOffset>635000</wp:posOffset></wp:positionH>"
               "<wp:positionV relativeFrom='paragraph'><wp:posOffset>127000</wp:posOffset></wp:positionV>"
               "<wp:extent " +
               extent + "/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>" + shape +
               "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    const QByteArray across = "cx='1270000' cy='0'", down = "cx='0' cy='635000'";
    const struct {
        const char* Name;
        QByteArray Run;
        const char* Line; // Its side, place, length across and down, width and colour; empty for none.
    } cases[] = {
        {"line",
         anchored(across, "<wps:spPr><a:prstGeom prst='line'/><a:ln w='25400'><a:solidFill>"
                          "<a:srgbClr val='FF0000'/></a:solidFill></a:ln></wps:spPr>"),
         "3 1000,200 2000x1 top 40 #ff0000"},
        {"connector of the style's line, down",
         anchored(down, "<wps:cNvCnPr/><wps:spPr><a:prstGeom prst='straightConnector1'/></wps:spPr>"
                        "<wps:style><a:lnRef idx='1'/></wps:style>"),
         "3 1000,200 1x1000 left 15 #000000"},
        {"line behind the text", anchored(across, "<wps:spPr><a:prstGeom prst='line'/><a:ln/></wps:spPr>", "1"),
         "4 1000,200 2000x1 top 15 #000000"},
        {"line of no outline",
         anchored(across, "<wps:spPr><a:prstGeom prst='line'/><a:ln><a:noFill/></a:ln></wps:spPr>"), ""},
        {"slanting line", anchored("cx='1270000' cy='635000'", "<wps:spPr><a:prstGeom prst='line'/><a:ln/></wps:spPr>"),
         ""},
        {"VML line",
         "<w:r><w:pict><v:line from='36pt,10pt' to='36pt,82pt' strokeweight='2pt' strokecolor='#0000ff' "
         "style='position:absolute'/></w:pict></w:r>",
         "3 720,200 1x1440 left 40 #0000ff"},
        {"VML line without stroke", "<w:r><w:pict><v:line from='0,0' to='100pt,0' stroked='f'/></w:pict></w:r>", ""},
        {"VML line of a group",
         "<w:r><w:pict><v:group coordsize='1000,1000'><v:line from='0,0' to='500,0'/>"
         "</v:group></w:pict></w:r>",
         ""},
        // A box between the paragraphs of a frame would part them.
        {"line in a framed paragraph",
         "<w:pPr><w:framePr w:w='3000' w:h='400' w:wrap='around'/></w:pPr>" +
             anchored(across, "<wps:spPr><a:prstGeom prst='line'/><a:ln/></wps:spPr>"),
         ""},
    };
    for (const auto& [name, run, line] : cases) {
        // Paragraph properties come first.
        const qsizetype properties = run.startsWith("<w:pPr>") ? run.indexOf("</w:pPr>") + 8 : 0;
        const TStory body =
            ReadDocx(AsBytes(Docx("<w:p>" + run.left(properties) + TextRun("anchor") + run.mid(properties) + "</w:p>")))
                .Body;
        QString found;
        for (const TStoryBlock& block : body)
            if (const TStoryTable* box = block.Table(); box && IsStraightLine(*box)) {
                const TStoryCell& cell = box->Rows[0].Cells[0];
                const bool isAcross = cell.Borders[TopSide].Width > 0;
                const TStoryBorder& edge = cell.Borders[isAcross ? TopSide : LeftSide];
                found = QString("%1 %2,%3 %4x%5 %6 %7 %8")
                            .arg(int(box->Float))
                            .arg(box->Place.Offset.x())
                            .arg(box->Place.Offset.y())
                            .arg(cell.Width)
                            .arg(box->Rows[0].Height)
                            .arg(isAcross ? "top" : "left")
                            .arg(edge.Width)
                            .arg(edge.Color.name());
            }
        EXPECT_EQ(found, QString(line)) << name;
        EXPECT_EQ(StoryText(body).simplified(), "anchor") << name;
    }
}

TEST(Docx, ShowsEachBoxOfAChainTheFirstWithTheWholeText) {
    const auto box = [](int left, const QByteArray& text) {
        return "<w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>" +
               QByteArray::number(left * 635) +
               "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset>"
               "</wp:positionV><wp:extent cx='1828800' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData>"
               "<wps:wsp><wps:spPr><a:prstGeom prst='rect'/></wps:spPr>" +
               text + "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    const QByteArray file = Docx("<w:p>" + TextRun("anchor") +
                                 box(1000, "<wps:txbx id='1'><w:txbxContent><w:p>" + TextRun("one") + "</w:p><w:p>" +
                                               TextRun("two") + "</w:p></w:txbxContent></wps:txbx>") +
                                 box(5000, "<wps:linkedTxbx id='1' seq='1'/>") + "</w:p>");
    const auto boxesOf = [](const TStory& body) {
        QStringList boxes;
        for (const TStoryBlock& block : body)
            if (const TStoryTable* table = block.Table())
                boxes << QString("%1 %2x%3 %4")
                             .arg(table->Place.Offset.x())
                             .arg(table->Rows[0].Cells[0].Width)
                             .arg(table->Rows[0].Height)
                             .arg(StoryText(table->Rows[0].Cells[0].Content).simplified())
                             .trimmed();
        return boxes;
    };
    const QStringList boxes = {"1000 2880x1440 one two", "5000 2880x1440"};
    const TStory body = ReadDocx(AsBytes(file)).Body;
    ASSERT_EQ(boxesOf(body), boxes);
    // Both boxes are of one chain, which the layout lets the text flow through.
    std::vector<std::pair<int, int>> chains;
    for (const TStoryBlock& block : body)
        if (const TStoryTable* table = block.Table())
            chains.emplace_back(table->Chain, table->ChainOrder);
    EXPECT_EQ(chains, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}}));
    for (const TDocumentFormat format : {TDocumentFormat::Doc, TDocumentFormat::Docx, TDocumentFormat::Rtf})
        EXPECT_EQ(boxesOf(Open(WriteDocument(*Open(file), format))->Model().Body), boxes) << int(format);
}

TEST(Doc, AppliesModifiersAsTheFormatDefinesThem) {
    TDocParagraph paragraph;
    // Centred; exactly 12 points; a right tab at 2 inches; a row of two cells, the second continuing the one above.
    ApplyParagraphSprms(AsBytes(QByteArray::fromHex("612401 126410FF0000 0DC605 00 01 400B 02 162401 172401"
                                                    "08D63000 02 0000 E803 D007"
                                                    "0000 0000 08010600 00000000 00000000 00000000"
                                                    "2000 0000 00000000 00000000 00000000 00000000")),
                        paragraph);
    EXPECT_EQ(paragraph.Style.Alignment, TAlignment::Center);
    EXPECT_EQ(paragraph.Style.LineRule, TLineRule::Exact);
    EXPECT_EQ(paragraph.Style.LineSpacing, 240);
    EXPECT_EQ(paragraph.Style.Tabs, std::vector<TTabStop>({{2880, TTabKind::Right}}));
    EXPECT_TRUE(paragraph.EndsRow);
    ASSERT_EQ(paragraph.Row.Cells.size(), 2u);
    EXPECT_EQ(paragraph.Row.Cells[0].Cell.Borders[TopSide].Color, Qt::red);
    EXPECT_EQ(paragraph.Row.Cells[1].Right, 2000);
    EXPECT_TRUE(paragraph.Row.Cells[1].Cell.ContinuesAbove);
}

TEST(Doc, SetsTheMarginsOfTableCells) {
    TDocParagraph paragraph;
    // A row of two cells; 72 twips above and below each, 150 at their sides; 55 all round the second.
    ApplyParagraphSprms(AsBytes(QByteArray::fromHex("08D63000 02 0000 E803 D007"
                                                    "0000 0000 00000000 00000000 00000000 00000000"
                                                    "0000 0000 00000000 00000000 00000000 00000000"
                                                    "34D606 0001 05 03 4800 34D606 0001 0A 03 9600"
                                                    "32D606 0102 0F 03 3700 32D606 0509 0F 03 3700")),
                        paragraph);
    const TRowDefinition& row = paragraph.Row;
    EXPECT_EQ(row.CellPaddingAbove, 72);
    EXPECT_EQ(row.CellPaddingBelow, 72);
    EXPECT_EQ(row.CellPadding, 150);
    ASSERT_EQ(row.Cells.size(), 2u);
    EXPECT_EQ(row.Cells[0].Cell.Padding, -1);
    EXPECT_EQ(row.Cells[0].Cell.PaddingAbove, -1);
    EXPECT_EQ(row.Cells[1].Cell.Padding, 55);
    EXPECT_EQ(row.Cells[1].Cell.PaddingAbove, 55);
    EXPECT_EQ(row.Cells[1].Cell.PaddingBelow, 55);
}

TEST(Doc, AlignsARightToLeftParagraphByTheEdgeThatWord97Names) {
    const struct {
        const char* Sprms;
        TAlignment Alignment;
    } cases[] = {
        // Right-to-left and at the right edge: at its start.
        {"412401 032402", TAlignment::Left},
        {"032402 412401", TAlignment::Left},
        {"412401 032400", TAlignment::Right},
        // The later form names the start and the end, and has the last word.
        {"412401 032402 612402", TAlignment::Right},
        {"032402", TAlignment::Right},
        {"412401 032401", TAlignment::Center},
    };
    const QString text = QStringLiteral("Text\r");
    for (const auto& c : cases) {
        const QByteArray file = WordDocument(text, 0, QByteArray::fromHex(c.Sprms));
        EXPECT_EQ(ParagraphWith(ReadDoc(AsBytes(file)).Body, "Text").Style.Alignment, c.Alignment) << c.Sprms;
        // Saved, it keeps its alignment.
        const QByteArray saved = WriteDocument(*Open(file), TDocumentFormat::Doc);
        EXPECT_EQ(ParagraphWith(ReadDoc(AsBytes(saved)).Body, "Text").Style.Alignment, c.Alignment) << c.Sprms;
    }
    // Saved at its start, a right-to-left paragraph says in Word 97's form that it stands at the right.
    const TDocFile saved(AsBytes(
        WriteDocument(*Open(WordDocument(text, 0, QByteArray::fromHex("412401 032402"))), TDocumentFormat::Doc)));
    const TBytes marks = TFormattingPages(saved, TWordTable::ParagraphPages).At(saved.Fib.TextStart).Sprms;
    std::map<TSprm, int> alignments;
    ForEachSprm(marks.subspan(std::min<size_t>(2, marks.size())), [&](TSprm sprm, TByteReader operand) {
        if (sprm == TSprm::Alignment80 || sprm == TSprm::Alignment)
            alignments[sprm] = operand.U8();
    });
    EXPECT_EQ(alignments, (std::map<TSprm, int>{{TSprm::Alignment80, 2}, {TSprm::Alignment, 0}}));
}

TEST(Doc, GivesAParagraphWordsAutomaticSpaceWhereItAsks) {
    const struct {
        const char* Sprms;
        int Before;
        int After;
    } cases[] = {
        {"13A46400", 100, 0},
        {"5B2401 13A46400", 280, 0},
        {"13A46400 5C2401 14A43200", 100, 280},
        {"5B2401 5B2400 13A46400", 100, 0},
    };
    const QString text = QStringLiteral("Text\r");
    for (const auto& c : cases) {
        const TParaStyle style =
            ParagraphWith(ReadDoc(AsBytes(WordDocument(text, 0, QByteArray::fromHex(c.Sprms)))).Body, "Text").Style;
        EXPECT_EQ(style.SpaceBefore, c.Before) << c.Sprms;
        EXPECT_EQ(style.SpaceAfter, c.After) << c.Sprms;
        EXPECT_EQ(style.HasAutoSpacing, c.Before == 280 || c.After == 280) << c.Sprms;
        // Which the first paragraph of a text leaves out.
        EXPECT_EQ(style.IsAutoSpaceBefore, c.Before == 280) << c.Sprms;
        EXPECT_EQ(style.IsAutoSpaceAfter, c.After == 280) << c.Sprms;
    }
}

TEST(Doc, IndentsAndSpacesParagraphsByCharactersAndLinesBeforeTwips) {
    const struct {
        const char* Sprms;
        int Left, Right, First, Before, After;
    } cases[] = {
        // Twips alone: left 720, right 300, first line 100; 100 before, 50 after.
        {"5E84D002 5D842C01 60846400 13A46400 14A43200", 720, 300, 100, 100, 50},
        // Two characters left, a half right, one and a half hanging, in text of 10 points; a line before, a half
        // after.
        {"5E84D002 5644C800 5D842C01 55443200 57446AFF 58446400 14A43200 59443200", 400, 100, -300, 240, 120},
        // In text of 12 points; 0 leaves the twips.
        {"434A1800 5644C800 5E84D002 57440000 60846400 58440000 13A46400", 480, 0, 100, 100, 0},
        // Word's automatic space stands over lines.
        {"5B2401 58446400", 0, 0, 0, 280, 0},
    };
    const QString text = QStringLiteral("Text\r");
    for (const auto& c : cases) {
        const TParaStyle style =
            ParagraphWith(ReadDoc(AsBytes(WordDocument(text, 0, QByteArray::fromHex(c.Sprms)))).Body, "Text").Style;
        EXPECT_EQ(
            std::tuple(style.LeftIndent, style.RightIndent, style.FirstIndent, style.SpaceBefore, style.SpaceAfter),
            std::tuple(c.Left, c.Right, c.First, c.Before, c.After))
            << c.Sprms;
    }
}

TEST(Doc, ShowsTheStateOfTheCheckBoxesAndDropDownListsOfAForm) {
    // A form field of this type and state, with the default 1 and the entries "first", "second", "third".
    const auto field = [](int type, int state) {
        TByteWriter data;
        constexpr int HeaderSize = 0x44;
        data.Fill(16).U32(0).U16(HeaderSize).Fill(HeaderSize - 6).U32(UINT32_MAX).U16(type | state << 2).U16(0).U16(0);
        data.U16(1).Utf16(u"n").U16(0).U16(1);
        for (int i = 0; i < 5; ++i)
            data.U16(0).U16(0);
        data.U16(UINT16_MAX).U16(3).U16(0);
        for (const QString& entry : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")})
            data.U16(entry.size()).Utf16(entry);
        return data.Take();
    };
    const struct {
        int Type;
        int State;
        const char16_t* Shown;
    } cases[] = {
        {2, 25, u"second"}, {2, 2, u"third"}, {2, 9, u""}, {1, 25, u"☒"}, {1, 0, u"☐"},
    };
    const QString text = QStringLiteral(u"\x13 FORMDROPDOWN \x01\x15\r");
    const QByteArray sprms =
        TByteWriter().U16(uint16_t(TSprm::IsFormData)).U8(1).U16(uint16_t(TSprm::PictureOffset)).U32(16).Take();
    for (const auto& c : cases) {
        const QByteArray file =
            WordDocument(text, text.indexOf(u'\x01'), sprms, {}, {}, 3, 0, {}, 202, 1440, field(c.Type, c.State));
        EXPECT_EQ(StoryText(ReadDoc(AsBytes(file)).Body).trimmed(), QString::fromUtf16(c.Shown))
            << c.Type << " " << c.State;
    }
}

TEST(Doc, ShowsThePictureThatAnEmbeddedObjectKeepsInItsStorage) {
    // A Windows metafile of its own extents that fills them black, as an equation's sets its text.
    TByteWriter records;
    const auto record = [&](uint16_t function, std::initializer_list<int16_t> parameters) {
        records.U32(3 + parameters.size()).U16(function);
        for (const int16_t parameter : parameters)
            records.I16(parameter);
    };
    record(0x0103, {8});
    record(0x020C, {50, 100});
    record(0x02FC, {0, 0, 0, 0});
    record(0x012D, {0});
    record(0x041B, {50, 100, 0, 0});
    record(0, {});
    const QByteArray metafile =
        TByteWriter().U16(1).U16(9).U16(0x300).U32(9 + records.Size() / 2).U16(1).U32(7).U16(0).Take() + records.Take();
    // The object's picture header: its size in twips and its scale in thousandths.
    const auto header = [](int32_t width, int32_t height, int32_t scale) {
        return TByteWriter()
            .U16(100)
            .U16(2)
            .U16(1)
            .Fill(4)
            .U16(8)
            .I32(2540)
            .I32(540)
            .I32(width)
            .I32(height)
            .Fill(16)
            .I32(scale)
            .I32(scale)
            .Fill(48)
            .Take();
    };
    const auto object = [&](const QByteArray& pictureHeader, const QByteArray& picture) {
        TCompoundStorage pool;
        pool.Name = "ObjectPool";
        TCompoundStorage& storage = pool.AddStorage("_4321");
        storage.AddStream("\1Ole", QByteArray(20, 0));
        if (!pictureHeader.isNull())
            storage.AddStream("\3PIC", pictureHeader);
        if (!picture.isNull())
            storage.AddStream("\3META", TByteWriter().U16(8).U16(2540).U16(540).U16(0).Take() + picture);
        return std::list<TCompoundStorage>{pool};
    };
    const struct {
        QByteArray Header;
        QByteArray Picture;
        QSize Size; ///< Empty where no picture is shown.
    } cases[] = {
        {header(1440, 300, 1000), metafile, {1440, 300}},
        {header(1320, 280, 500), metafile, {660, 140}},
        {{}, metafile, {}},
        {header(1440, 300, 1000), {}, {}},
        {header(1440, 300, 1000).left(30), metafile, {}},
        {header(0, 300, 1000), metafile, {}},
        {header(1440, 300, 1000), "not a metafile", {}},
    };
    // The field's result is the picture character, whose location is the number of the object's storage.
    const QString text = QStringLiteral(u"\x13 EMBED Equation.3 \x14\x01\x15 after\r");
    const QByteArray sprms = TByteWriter()
                                 .U16(uint16_t(TSprm::IsObject))
                                 .U8(1)
                                 .U16(uint16_t(TSprm::IsSpecial))
                                 .U8(1)
                                 .U16(uint16_t(TSprm::PictureOffset))
                                 .U32(4321)
                                 .Take();
    for (const auto& c : cases) {
        const QByteArray file = WordDocument(text, text.indexOf(u'\x14'), sprms, {}, {}, 3, 0, {}, 202, 1440, {},
                                             object(c.Header, c.Picture));
        const TStory story = ReadDoc(AsBytes(file)).Body;
        ASSERT_FALSE(story.empty());
        EXPECT_EQ(StoryText(story).trimmed(), u"after") << c.Size.width();
        const std::vector<TStoryRun>& runs = story[0].Paragraph()->Runs;
        const auto picture = std::ranges::find_if(runs, [](const TStoryRun& run) { return !!run.Picture; });
        if (c.Size.isEmpty()) {
            EXPECT_EQ(picture, runs.end()) << c.Header.size();
            continue;
        }
        ASSERT_NE(picture, runs.end()) << c.Size.width();
        EXPECT_EQ(picture->PictureSize, c.Size);
        EXPECT_EQ(picture->Picture->Kind(), TPictureKind::Wmf);
        EXPECT_EQ(picture->Picture->Data(), metafile);
    }
}

TEST(Documents, ReadRowsOfExactHeight) {
    const auto rowOf = [](const TStory& story) {
        return story.empty() || !story[0].Table() ? TStoryRow() : story[0].Table()->Rows.at(0);
    };
    const auto rtf = [](const char* height) {
        return "{\\rtf1\\trowd\\trrh" + QByteArray(height) + "\\cellx3000\\pard\\intbl text\\cell\\row}";
    };
    const auto docx = [](const char* height) {
        return Docx("<w:tbl><w:tblGrid><w:gridCol w:w='3000'/></w:tblGrid><w:tr><w:trPr>" + QByteArray(height) +
                    "</w:trPr><w:tc><w:p><w:r><w:t>text</w:t></w:r></w:p></w:tc></w:tr></w:tbl>");
    };
    const auto doc = [](const char* sprms) {
        TDocParagraph row;
        ApplyParagraphSprms(AsBytes(QByteArray::fromHex(sprms)), row);
        TStoryBuilder builder;
        builder.Add(TParagraph(), 1);
        builder.EndCell(1);
        builder.EndRow(row.Row, 1);
        return builder.Finish();
    };
    const struct {
        const char* Name;
        TStory Story;
        bool IsExact;
    } cases[] = {
        {"rtf exact", Open(rtf("-360"))->Model().Body, true},
        {"rtf least", Open(rtf("360"))->Model().Body, false},
        {"docx exact", Open(docx("<w:trHeight w:val='360' w:hRule='exact'/>"))->Model().Body, true},
        {"docx least", Open(docx("<w:trHeight w:val='360' w:hRule='atLeast'/>"))->Model().Body, false},
        {"doc exact", doc("079498FE"), true},
        {"doc least", doc("07946801"), false},
    };
    for (const auto& c : cases) {
        const TStoryRow row = rowOf(c.Story);
        EXPECT_EQ(row.Height, 360) << c.Name;
        EXPECT_EQ(row.IsExactHeight, c.IsExact) << c.Name;
    }
}

TEST(Doc, KernsLettersOnlyFromTheSizeThatTheDocumentAsks) {
    const struct {
        const char* Sprms;
        bool IsKerned;
    } cases[] = {
        {"", false},
        {"4B481400", true},          // from 10 points, the size of the text
        {"4B481800", false},         // from 12 points
        {"4B481800 434A1800", true}, // from 12 points, in 12-point text
        {"4B481400 4B480000", false},
    };
    const QString text = QStringLiteral("AVAVAV\r");
    for (const auto& c : cases) {
        const QByteArray file = WordDocument(text, 0, QByteArray::fromHex(c.Sprms));
        const auto document = Open(file);
        const QTextCharFormat format = document->begin().begin().fragment().charFormat();
        EXPECT_EQ(format.fontKerning(), c.IsKerned) << c.Sprms;
        // The pairs come closer together only where they are kerned.
        QFont unkerned = format.font();
        unkerned.setKerning(false);
        const auto width = [](const QFont& font) {
            return QFontMetricsF(font, TRichDocument::LayoutDevice()).horizontalAdvance(QStringLiteral("AVAVAV"));
        };
        EXPECT_EQ(width(format.font()) < width(unkerned) - 1, c.IsKerned) << c.Sprms;
    }
}

TEST(Doc, SetsDefaultTabStopsAsFarApartAsTheDocumentSays) {
    const QString text = QStringLiteral("A\t\t\t\t\tB\r");
    const QByteArray file = WordDocument(text, text.size(), {});
    EXPECT_EQ(ReadDoc(AsBytes(file)).Page.TabWidth, 708);
    const auto document = Open(file);
    const TPagination pages(*document);
    const QTextLine line = document->begin().layout()->lineAt(0);
    // Five stops of 708 twips, not of Word's usual 720.
    EXPECT_NEAR(line.cursorToX(text.indexOf(u'B')) * TRichDocument::TwipsPerLayoutUnit, 5 * 708, 10);
}

TEST(Doc, FormatsTextOnlyWhereTheIndexOfItsFormattingPagesAndThePagesAgree) {
    // In a file whose text was moved without its formatting pages, the runs of a page name places that the index
    // does not give that page; set on the text found there, they change its size and weight in the middle of words.
    const QByteArray saved = WriteDocument(*Open(R"({\rtf1\qc{\b bold} plain\par})"), TDocumentFormat::Doc);
    const struct {
        std::optional<TWordTable> MovedIndex;
        bool IsBold;
        TAlignment Alignment;
    } cases[] = {{std::nullopt, true, TAlignment::Center},
                 {TWordTable::CharacterPages, false, TAlignment::Center},
                 {TWordTable::ParagraphPages, true, TAlignment::Left}};
    for (const auto& c : cases) {
        const TDocFile doc(AsBytes(saved));
        QByteArray tables = doc.TableStream;
        if (c.MovedIndex) {
            const TFIB::TRange index = doc.Fib.Table(*c.MovedIndex);
            ASSERT_EQ(index.Size, 12u); // One page: where its text starts and ends, and the page's number.
            for (const uint32_t place : {index.Offset, index.Offset + 4}) {
                const uint32_t offset = TByteReader(AsBytes(tables)).At(place).U32();
                tables.replace(place, 4, TByteWriter().U32(offset + 0x10000).Take());
            }
        }
        TCompoundStorage root;
        root.AddStream("WordDocument", doc.MainStream);
        root.AddStream(doc.Fib.Flags & TFIB::SecondTableFlag ? "1Table" : "0Table", tables);
        const TStory body = ReadDoc(AsBytes(WriteCompoundFile(root))).Body;
        const int index = c.MovedIndex ? int(*c.MovedIndex) : -1;
        ASSERT_FALSE(body.empty()) << index;
        const TParagraph* paragraph = body.front().Paragraph();
        ASSERT_TRUE(paragraph && !paragraph->Runs.empty()) << index;
        QString text;
        for (const TStoryRun& run : paragraph->Runs)
            text += run.Text;
        EXPECT_EQ(text, "bold plain") << index;
        EXPECT_EQ(paragraph->Runs.front().Style.Bold, c.IsBold) << index;
        EXPECT_EQ(paragraph->Style.Alignment, c.Alignment) << index;
    }
}

TEST(Doc, TakesTheStyleThatAQuickSaveGivesAParagraph) {
    const TStory body =
        ReadDoc(AsBytes(WordDocument(QStringLiteral("Body\rHeading\r"), 5, QByteArray::fromHex("00460100")))).Body;
    EXPECT_FALSE(StyleOf(body, "Body").Bold);
    EXPECT_TRUE(StyleOf(body, "Heading").Bold);
}

TEST(Doc, SetsAShapeOfAShapeFieldInLineAndDrawsTheOutlineOfATextBox) {
    const QString text = QStringLiteral("Before\r\x13 SHAPE \x14\x08\x15\x0b"
                                        "After\r");
    const struct {
        QByteArray Options;
        int Width;
        QColor Line;
        QColor Fill;
    } cases[] = {
        {{}, 15, Qt::black, Qt::white},
        {TByteWriter().U16(0x1C0).U32(0x0000FF).U16(0x1CB).U32(25400).U16(0x181).U32(0x00FF00).Take(), 40, Qt::red,
         Qt::green},
        {TByteWriter().U16(0x1FF).U32(0x00080000).U16(0x1BF).U32(0x00100000).Take(), 0, {}, {}},
    };
    for (const auto& c : cases) {
        const TStory body =
            ReadDoc(AsBytes(WordDocument(text, text.size(), {}, QStringLiteral("Inside"), c.Options))).Body;
        ASSERT_EQ(body.size(), 3u);
        const TStoryTable* box = body[1].Table();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Float, TFloat::None);
        const TStoryCell& cell = box->Rows[0].Cells[0];
        EXPECT_EQ(cell.Content[0].Paragraph()->Runs[0].Text, u"Inside");
        EXPECT_EQ(cell.Borders[TopSide].Width, c.Width);
        EXPECT_EQ(cell.Borders[TopSide].Color, c.Line);
        EXPECT_EQ(cell.Background, c.Fill);
        // The line break ended the line that the shape stood in.
        EXPECT_EQ(body[2].Paragraph()->Runs[0].Text, u"After");
    }
}

TEST(Doc, FloatsATextBoxAtItsPlaceAcrossTheText) {
    constexpr int Square = 2;
    const struct {
        int Left;
        TFloat Side;
        int Indent;
        int RightInset;
    } cases[] = {{1000, TFloat::Left, 1000, 0},
                 {-500, TFloat::Left, 0, 0},
                 {5000, TFloat::Right, 0, 8640 - 5000 - 2880},
                 {7000, TFloat::Right, 0, 0}};
    for (const auto& c : cases) {
        const QString text = QStringLiteral("\x08"
                                            "Beside\r");
        const TStory body =
            ReadDoc(AsBytes(WordDocument(text, text.size(), {}, QStringLiteral("Box"), {}, Square, c.Left))).Body;
        ASSERT_FALSE(body.empty());
        const TStoryTable* box = body[0].Table();
        ASSERT_TRUE(box) << c.Left;
        EXPECT_EQ(box->Float, c.Side) << c.Left;
        EXPECT_EQ(box->Rows[0].Left, c.Indent) << c.Left;
        EXPECT_EQ(box->RightInset, c.RightInset) << c.Left;
    }
}

TEST(Doc, ReadsEachBoxOfAChainOfLinkedBoxesWithItsPlaceInTheChain) {
    constexpr int Square = 2;
    const QString text = QStringLiteral("\x08"
                                        "Beside\x08\r");
    const TStory body =
        ReadDoc(AsBytes(WordDocument(text, text.size(), {}, QStringLiteral("Linked"), {}, Square))).Body;
    std::vector<const TStoryTable*> boxes;
    for (const TStoryBlock& block : body)
        if (block.Table())
            boxes.push_back(block.Table());
    ASSERT_EQ(boxes.size(), 2u);
    for (int order = 0; order < 2; ++order) {
        const TStoryTable& box = *boxes[order];
        EXPECT_EQ(box.Chain, 1) << order;
        EXPECT_EQ(box.ChainOrder, order);
        // The first box holds the text, which the layout lets flow on into the next.
        const TStory& content = box.Rows[0].Cells[0].Content;
        ASSERT_EQ(content.size(), 1u) << order;
        ASSERT_TRUE(content[0].Paragraph()) << order;
        EXPECT_EQ(content[0].Paragraph()->Runs.empty(), order == 1);
    }
    EXPECT_EQ(FindParagraph(body, QStringLiteral("Linked")), boxes[0]->Rows[0].Cells[0].Content[0].Paragraph());
}

TEST(Doc, FloatsABoxAwayFromTheSidesThatTheTextTakes) {
    // The square wrapping with the sides that the text runs beside: both, the left, the right, the larger.
    constexpr int Square = 2;
    const struct {
        int Sides;
        int Left;
        TFloat Side;
    } cases[] = {{0, 1000, TFloat::Left}, {0, 5000, TFloat::Right}, {1, 1000, TFloat::Right}, {2, 5000, TFloat::Left},
                 {3, 1000, TFloat::Left}, {3, 5000, TFloat::Right}, {3, 2880, TFloat::Right}, {3, 2700, TFloat::Left}};
    for (const auto& c : cases) {
        const QString text = QStringLiteral("\x08"
                                            "Beside\r");
        const TStory body = ReadDoc(AsBytes(WordDocument(text, text.size(), {}, QStringLiteral("Box"), {},
                                                         Square | c.Sides << 4, c.Left)))
                                .Body;
        ASSERT_FALSE(body.empty());
        const TStoryTable* box = body[0].Table();
        ASSERT_TRUE(box) << c.Sides << ' ' << c.Left;
        EXPECT_EQ(box->Float, c.Side) << c.Sides << ' ' << c.Left;
        // The box keeps its place at either side.
        EXPECT_EQ(c.Side == TFloat::Left ? box->Rows[0].Left : 8640 - 2880 - box->RightInset, c.Left);
    }
}

TEST(Doc, DrawsTheBordersOfItsPages) {
    // Four points wide and four points from the text: in Word 97's form, with a colour of the sixteen, and in the
    // later one, with a colour of its own.
    const QString text = QStringLiteral("Text\r");
    for (const QByteArray& borders : {QByteArray::fromHex("2B70 20010D04 2C70 20010D04 2D70 20010D04 2E70 20010D04"),
                                      QByteArray::fromHex("34D208 80000000 2001 0400 35D208 80000000 2001 0400"
                                                          "36D208 80000000 2001 0400 37D208 80000000 2001 0400")}) {
        const QByteArray file = WordDocument(text, text.size(), {}, {}, {}, 3, 0, borders);
        const TPageSetup page = ReadDoc(AsBytes(file)).Page;
        EXPECT_EQ(page.PageBorders[LeftSide].Width, 4 * TwipsPerPoint);
        EXPECT_EQ(page.PageBorderSpaces[LeftSide], 4 * TwipsPerPoint);
        const auto document = Open(file);
        const TPagination pages(*document);
        // A pixel for each ten twips.
        QImage image(1224, 1584, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.PaintPage(painter, 0, image.rect());
        painter.end();
        // The lines lie beyond their spaces: 80 twips wide, their middles 40 twips further out.
        EXPECT_EQ(image.pixelColor((1800 - 80 - 40) / 10, 800), QColor(0x80, 0, 0));
        EXPECT_EQ(image.pixelColor((12240 - 1800 + 80 + 40) / 10, 800), QColor(0x80, 0, 0));
        EXPECT_EQ(image.pixelColor(612, (1440 - 80 - 40) / 10), QColor(0x80, 0, 0));
        EXPECT_EQ(image.pixelColor((1800 - 80 + 20) / 10, 800), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(612, 800), QColor(Qt::white));
    }
}

TEST(Docx, DrawsTheBordersOfItsPagesFromTheTextOrFromThePapersEdge) {
    // Borders four points wide, 24 points from the text or from the paper's edge. The DOC and RTF forms say whence
    // in the bits 5 to 7 of the section's page border options. A paragraph's border after them is its own.
    const auto docx = [](const char* from) {
        QByteArray sides;
        for (const char* side : {"top", "left", "bottom", "right"})
            sides += "<w:" + QByteArray(side) + " w:val='single' w:sz='32' w:space='24' w:color='800000'/>";
        return Docx("<w:p><w:r><w:t>Text</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/>"
                    "<w:pgMar w:top='1440' w:left='1800' w:bottom='1440' w:right='1800'/><w:pgBorders" +
                    QByteArray(from) + ">" + sides + "</w:pgBorders></w:sectPr>");
    };
    const auto doc = [](const char* options) {
        QByteArray sprms;
        for (const char* side : {"34D2", "35D2", "36D2", "37D2"})
            sprms += QByteArray::fromHex(QByteArray(side) + "08 80000000 2001 1800");
        const QString text = QStringLiteral("Text\r");
        return WordDocument(text, text.size(), {}, {}, {}, 3, 0, sprms + QByteArray::fromHex(options));
    };
    const auto rtf = [](const char* options) {
        QByteArray sides;
        for (const char* side : {"t", "l", "b", "r"})
            sides += "\\pgbrdr" + QByteArray(side) + "\\brdrs\\brdrw80\\brsp480\\brdrcf1 ";
        return R"({\rtf1{\colortbl;\red128\green0\blue0;}\paperw12240\paperh15840\margl1800\margr1800)"
               R"(\margt1440\margb1440)" +
               QByteArray(options) + sides + R"(\pard\brdrt\brdrs Text\par})";
    };
    const struct {
        QByteArray File;
        bool FromEdge;
    } cases[] = {{docx(""), false},
                 {rtf(""), false},
                 {rtf("\\pgbrdropt32"), true},
                 {docx(" w:offsetFrom='text'"), false},
                 {docx(" w:offsetFrom='page'"), true},
                 {doc("2F520000"), false},
                 {doc("2F522000"), true}};
    for (const auto& [file, fromEdge] : cases) {
        const TPageSetup page = file.startsWith("PK")       ? ReadDocx(AsBytes(file)).Page
                                : file.startsWith("{\\rtf") ? ReadRtf(AsBytes(file)).Page
                                                            : ReadDoc(AsBytes(file)).Page;
        EXPECT_EQ(page.PageBorders[TopSide].Width, 4 * TwipsPerPoint) << fromEdge;
        EXPECT_EQ(page.PageBorders[RightSide].Color, QColor(0x80, 0, 0)) << fromEdge;
        EXPECT_EQ(page.PageBorderSpaces[BottomSide], 24 * TwipsPerPoint) << fromEdge;
        EXPECT_EQ(page.PageBordersFromEdge, fromEdge);
        if (file.startsWith("{\\rtf")) {
            EXPECT_GT(ParagraphWith(ReadRtf(AsBytes(file)).Body, "Text").Style.Borders[TopSide].Width, 0);
        }
        const auto document = Open(file);
        const TPagination pages(*document);
        // A pixel for each ten twips. The border's line is 80 twips wide: from the text, the space reaches its inner
        // edge; from the paper's edge, its outer one.
        QImage image(1224, 1584, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.PaintPage(painter, 0, image.rect());
        painter.end();
        const int left = fromEdge ? (480 + 40) / 10 : (1800 - 480 - 40) / 10;
        const int top = fromEdge ? (480 + 40) / 10 : (1440 - 480 - 40) / 10;
        EXPECT_EQ(image.pixelColor(left, 800), QColor(0x80, 0, 0)) << fromEdge;
        EXPECT_EQ(image.pixelColor(1224 - left, 800), QColor(0x80, 0, 0)) << fromEdge;
        EXPECT_EQ(image.pixelColor(612, top), QColor(0x80, 0, 0)) << fromEdge;
        EXPECT_EQ(image.pixelColor(612, 1584 - top), QColor(0x80, 0, 0)) << fromEdge;
        EXPECT_EQ(image.pixelColor(fromEdge ? (1800 - 480) / 10 : 480 / 10, 800), QColor(Qt::white)) << fromEdge;
    }
}

TEST(Docx, DrawsTheBordersOfThePagesOnTheFirstAloneOrOnAllButTheFirstWhereTheDocumentSays) {
    // Two pages, with borders of a line 24 points from the paper's edge: in each format, on the first page alone, on
    // all but the first, and on both.
    const QByteArray pageBreak = "<w:p><w:r><w:br w:type='page'/></w:r></w:p>";
    const auto docx = [&](const char* display) {
        return Docx("<w:p><w:r><w:t>one</w:t></w:r></w:p>" + pageBreak +
                    "<w:p><w:r><w:t>two</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/>"
                    "<w:pgBorders w:offsetFrom='page'" +
                    QByteArray(display) +
                    "><w:left w:val='single' w:sz='32' w:space='24' w:color='800000'/></w:pgBorders></w:sectPr>");
    };
    const auto rtf = [](int options) {
        return R"({\rtf1{\colortbl;\red128\green0\blue0;}\paperw12240\paperh15840\pgbrdropt)" +
               QByteArray::number(options) + R"(\pgbrdrl\brdrs\brdrw80\brsp480\brdrcf1 \pard one\page two\par})";
    };
    const std::pair<QByteArray, std::array<bool, 2>> cases[] = {{docx(" w:display='firstPage'"), {true, false}},
                                                                {docx(" w:display='notFirstPage'"), {false, true}},
                                                                {docx(""), {true, true}},
                                                                {rtf(32 | 1), {true, false}},
                                                                {rtf(32 | 2), {false, true}},
                                                                {rtf(32), {true, true}}};
    for (const auto& [file, bordered] : cases) {
        const auto document = Open(file);
        const TPagination pages(*document);
        ASSERT_EQ(pages.PageCount(), 2) << file.left(40).constData();
        for (int page = 0; page < 2; ++page) {
            QImage image(1224, 1584, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            pages.PaintPage(painter, page, image.rect());
            painter.end();
            EXPECT_EQ(image.pixelColor(48, 800) == QColor(0x80, 0, 0), bordered[page]) << file.constData() << page;
        }
    }
    // The binary format's options, as RTF keeps them.
    for (const auto& [options, pages] : {std::pair(1, TBorderPages::First), std::pair(2, TBorderPages::AllButFirst),
                                         std::pair(0, TBorderPages::All)}) {
        const QString text = QStringLiteral("Text\r");
        const QByteArray sprms =
            QByteArray::fromHex("35D208 80000000 2001 1800 2F52") + QByteArray(1, char(options)) + QByteArray(1, 0);
        EXPECT_EQ(ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, {}, 3, 0, sprms))).Page.PageBorderPages,
                  pages)
            << options;
    }
}

TEST(Doc, FloatsAPlacedTableOfMoreThanOneCell) {
    const struct {
        const char* Sprms;
        int Cells;
        TFloat Float;
        TAlignment Alignment;
    } cases[] = {
        {"0D3650 0E94F8FF", 2, TFloat::Right, TAlignment::Left}, {"0E94F0FF", 2, TFloat::Right, TAlignment::Left},
        {"0D3650", 2, TFloat::Left, TAlignment::Left},           {"0E94FCFF", 2, TFloat::None, TAlignment::Center},
        {"0D3650 0E94F8FF", 1, TFloat::None, TAlignment::Left},  {"", 2, TFloat::None, TAlignment::Left},
    };
    for (const auto& c : cases) {
        TDocParagraph row;
        ApplyParagraphSprms(AsBytes(QByteArray::fromHex(c.Sprms)), row);
        TStoryBuilder builder;
        for (int cell = 0; cell < c.Cells; ++cell) {
            builder.Add(TParagraph(), 1);
            builder.EndCell(1);
        }
        builder.EndRow(row.Row, 1);
        const TStory story = builder.Finish();
        ASSERT_EQ(story.size(), 1u);
        EXPECT_EQ(story[0].Table()->Float, c.Float) << c.Sprms << " " << c.Cells;
        EXPECT_EQ(story[0].Table()->Alignment, c.Alignment) << c.Sprms;
    }
}

TEST(Doc, DrawsAStraightLineAsTheEdgeOfABox) {
    constexpr uint16_t Line = 20;
    const QString text = QStringLiteral("\x08Text\r");
    const QByteArray green = TByteWriter().U16(0x1C0).U32(0x008000).Take();
    const struct {
        int Height;
        bool IsDrawn;
    } cases[] = {{0, true}, {300, false}};
    for (const auto& c : cases) {
        const QByteArray file = WordDocument(text, text.size(), {}, {}, green, 3, 0, {}, Line, c.Height);
        const TStory body = ReadDoc(AsBytes(file)).Body;
        ASSERT_EQ(body.size(), c.IsDrawn ? 2u : 1u);
        // The text that is shown has no trace of it; what is saved keeps the line.
        const auto document = Open(file);
        EXPECT_EQ(document->PlainText().simplified(), "Text");
        EXPECT_EQ(document->Model().Body.size(), c.IsDrawn ? 2u : 1u);
        if (!c.IsDrawn)
            continue;
        const TStoryTable* box = body[0].Table();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Float, TFloat::Over);
        EXPECT_EQ(box->Rows[0].Cells[0].Width, 2880);
        EXPECT_EQ(box->Rows[0].Cells[0].Borders[TopSide].Width, 15);
        EXPECT_EQ(box->Rows[0].Cells[0].Borders[TopSide].Color, QColor(0, 0x80, 0));
    }
}

TEST(Doc, DrawsARectangleWithoutTextOverOrUnderTheTextAsAnEmptyBox) {
    constexpr uint16_t Rectangle = 1;
    constexpr uint16_t Ellipse = 3;
    constexpr int Square = 2;
    constexpr int NoWrapping = 3;
    const QString text = QStringLiteral("\x08Text\r");
    const QByteArray redWithoutLine = TByteWriter().U16(0x181).U32(0x0000FF).U16(0x1FF).U32(0x00080000).Take();
    const struct {
        uint16_t Type;
        int Wrap;
        QByteArray Options;
        bool IsDrawn;
        int Line;
        QColor Fill;
    } cases[] = {{Rectangle, NoWrapping, {}, true, 15, Qt::white},
                 {Rectangle, NoWrapping, redWithoutLine, true, 0, Qt::red},
                 // Another shape is drawn as a picture of its own.
                 {Ellipse, NoWrapping, {}, true, 0, {}},
                 {Rectangle, Square, {}, false, 0, {}}};
    for (const auto& c : cases) {
        const TStory body =
            ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, c.Options, c.Wrap, 0, {}, c.Type, 720))).Body;
        ASSERT_EQ(body.size(), c.IsDrawn ? 2u : 1u) << c.Type << ' ' << c.Wrap;
        if (!c.IsDrawn)
            continue;
        if (c.Type == Ellipse) {
            EXPECT_EQ(PaintedShapes(body).size(), 1u);
            continue;
        }
        const TStoryTable* box = body[0].Table();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Float, TFloat::Over);
        const TStoryCell& cell = box->Rows[0].Cells[0];
        EXPECT_EQ(QSize(cell.Width, box->Rows[0].Height), QSize(2880, 720));
        EXPECT_EQ(cell.Borders[LeftSide].Width, c.Line);
        EXPECT_EQ(cell.Background, c.Fill);
    }
}

TEST(Doc, FillsAShapeWithItsShading) {
    // An ellipse shaded from red to blue: its angle counts degrees counterclockwise from the way up, in 65536ths, and
    // a focus of 100 % runs the colours the other way.
    constexpr uint16_t Ellipse = 3;
    constexpr int NoWrapping = 3;
    const auto shaded = [](int degrees, int focus) {
        return TByteWriter()
            .U16(0x180)
            .U32(4)
            .U16(0x181)
            .U32(0x0000FF)
            .U16(0x183)
            .U32(0xFF0000)
            .U16(0x18B)
            .I32(degrees * 65536)
            .U16(0x18C)
            .I32(focus)
            .Take();
    };
    const QColor red(0xFF0000), blue(0x0000FF);
    const struct {
        QByteArray Options;
        std::vector<TShapePoint> Points;
    } cases[] = {
        {shaded(-90, 100), {{15, 50, red}, {85, 50, blue}}},
        {shaded(0, 100), {{50, 8, red}, {50, 92, blue}}},
        {shaded(0, 0), {{50, 8, blue}, {50, 92, red}}},
        // To the middle and back.
        {shaded(90, 50), {{8, 50, red}, {50, 50, blue}, {92, 50, red}}},
    };
    for (const auto& c : cases) {
        const QString text = QStringLiteral("\x08Text\r");
        const TStory body =
            ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, c.Options, NoWrapping, 0, {}, Ellipse, 1440))).Body;
        const std::vector<TPaintedShape> shapes = PaintedShapes(body);
        ASSERT_EQ(shapes.size(), 1u) << &c - cases;
        ExpectShadedPoints(shapes[0].Image, c.Points, "shaded");
    }
    // A shaded rectangle without text is drawn behind its empty box, which one colour would fill.
    {
        constexpr uint16_t Rectangle = 1;
        const QString text = QStringLiteral("\x08Text\r");
        const TStory body = ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, shaded(-90, 100), NoWrapping, 0, {},
                                                         Rectangle, 1440)))
                                .Body;
        ASSERT_FALSE(body.empty());
        const TStoryTable* box = body[0].Table();
        ASSERT_TRUE(box && box->Backdrop);
        EXPECT_FALSE(box->Rows[0].Cells[0].Background.isValid());
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        box->Backdrop->Paint(painter, image.rect());
        painter.end();
        ExpectShadedPoints(image, {{8, 50, red}, {92, 50, blue}}, "rectangle");
    }
    // So does a shape of RTF, with the same options.
    const QByteArray rtf = "{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom2000\\shpwr3"
                           "{\\sp{\\sn shapeType}{\\sv 3}}{\\sp{\\sn fillType}{\\sv 4}}{\\sp{\\sn fillColor}{\\sv 255}}"
                           "{\\sp{\\sn fillBackColor}{\\sv 16711680}}{\\sp{\\sn fillAngle}{\\sv -5898240}}"
                           "{\\sp{\\sn fillFocus}{\\sv 100}}{\\sp{\\sn fLine}{\\sv 0}}}}text\\par}";
    const std::vector<TPaintedShape> shapes = PaintedShapes(ReadRtf(AsBytes(rtf)).Body);
    ASSERT_EQ(shapes.size(), 1u);
    ExpectShadedPoints(shapes[0].Image, {{15, 50, red}, {85, 50, blue}}, "RTF");
}

TEST(Doc, DrawsTheShapesOfAGroupAndSetsTheTextOfItsBoxesAtTheirPlaces) {
    // A group of 2000 by 1000 units in a frame of 2880 by 1440 twips: a red rectangle at the top left, a picture at
    // the top right, a text box without line or fill at the bottom right, and at the bottom left a group of its own of
    // 100 by 100 units that holds a line mirrored down, from the bottom left corner to the top right one.
    const auto rect = [](int left, int top, int right, int bottom) {
        return TByteWriter().I32(left).I32(top).I32(right).I32(bottom).Take();
    };
    const auto shape = [](uint16_t type, uint32_t id, uint32_t flags, const QByteArray& options,
                          const QByteArray& records) {
        return OfficeArt(0xF, 0, 0xF004,
                         OfficeArt(2, type, 0xF00A, TByteWriter().U32(id).U32(flags).Take()) +
                             (options.isEmpty() ? QByteArray() : OfficeArt(3, options.size() / 6, 0xF00B, options)) +
                             records);
    };
    constexpr uint32_t Group = 0x201;
    constexpr uint32_t Member = 0xA02;
    constexpr uint32_t MirroredDown = 0x80;
    const QByteArray red = TByteWriter().U16(0x181).U32(0x0000FF).U16(0x1FF).U32(0x00080000).Take();
    const QByteArray bare =
        TByteWriter().U16(0x80).U32(1 << 16).U16(0x1BF).U32(0x00100000).U16(0x1FF).U32(0x00080000).Take();
    const QByteArray inner = OfficeArt(
        0xF, 0, 0xF003,
        shape(0, 1028, Group, {},
              OfficeArt(1, 0, 0xF009, rect(0, 0, 100, 100)) + OfficeArt(0, 0, 0xF00F, rect(0, 500, 1000, 1000))) +
            shape(20, 1029, Member | MirroredDown, {}, OfficeArt(0, 0, 0xF00F, rect(0, 0, 100, 100))));
    const QByteArray drawing =
        OfficeArt(0xF, 0, 0xF003,
                  shape(0, 1025, Group, {}, OfficeArt(1, 0, 0xF009, rect(0, 0, 2000, 1000))) +
                      shape(1, 1026, Member, red, OfficeArt(0, 0, 0xF00F, rect(0, 0, 1000, 500))) +
                      shape(75, 1030, Member, TByteWriter().U16(0x4104).U32(1).Take(),
                            OfficeArt(0, 0, 0xF00F, rect(1000, 0, 2000, 500))) +
                      shape(202, 1027, Member, bare,
                            OfficeArt(0, 0, 0xF00F, rect(1000, 500, 2000, 1000)) +
                                OfficeArt(0, 0, 0xF00D, TByteWriter().U32(1 << 16).Take())) +
                      inner);
    QImage blue(4, 2, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QBuffer png;
    blue.save(&png, "png");
    const QByteArray blip = OfficeArt(0, 0x6E0, 0xF01E, QByteArray(16, 0) + '\xFF' + png.data());
    const QByteArray store = OfficeArt(
        0xF, 1, 0xF001,
        OfficeArt(2, 6, 0xF007,
                  TByteWriter().U8(6).U8(6).Fill(16).U16(0xFF).U32(blip.size()).U32(1).Fill(8).Take() + blip));
    constexpr int Square = 2;
    constexpr int NoWrapping = 3;
    const struct {
        int Wrap;
        TFloat Side;
    } cases[] = {{NoWrapping, TFloat::Over}, {Square, TFloat::Left}};
    for (const auto& c : cases) {
        const QString text = QStringLiteral("\x08Text\r");
        const QByteArray file = WordDocument(text, text.size(), {}, QStringLiteral("Inside"), {}, c.Wrap, 0, {}, 202,
                                             1440, {}, {}, drawing, store);
        const TStory body = ReadDoc(AsBytes(file)).Body;
        // The group's drawing floats as the group does, and the text lies over it.
        const std::vector<TPaintedShape> shapes = PaintedShapes(body);
        ASSERT_EQ(shapes.size(), 1u) << c.Wrap;
        EXPECT_EQ(shapes[0].Float, c.Side) << c.Wrap;
        ExpectPoints(shapes[0].Image, {{25, 25, Qt::red}, {75, 25, {}}, {75, 75, {}}, {10, 60, {}}}, "group");
        EXPECT_GT(shapes[0].Image.pixelColor(25, 75).alpha(), 0) << c.Wrap;
        const TStoryTable* box = nullptr;
        for (const TStoryBlock& block : body)
            if (const TStoryTable* table = block.Table();
                table && FindParagraph(table->Rows[0].Cells[0].Content, QStringLiteral("Inside")))
                box = table;
        ASSERT_TRUE(box) << c.Wrap;
        EXPECT_EQ(box->Float, TFloat::Over);
        EXPECT_EQ(box->Place.Offset, QPoint(1440, 720));
        EXPECT_EQ(QSize(box->Rows[0].Cells[0].Width, box->Rows[0].Height), QSize(1440, 720));
        EXPECT_EQ(box->Rows[0].Cells[0].Borders[TopSide].Width, 0);
        // The picture stands in a box of its own size at its place.
        const TStoryTable* frame = nullptr;
        for (const TStoryBlock& block : body)
            if (const TStoryTable* table = block.Table(); table && !table->Rows[0].Cells[0].Content.empty())
                if (const TParagraph* paragraph = table->Rows[0].Cells[0].Content[0].Paragraph();
                    paragraph && !paragraph->Runs.empty() && paragraph->Runs[0].Picture &&
                    !paragraph->Runs[0].Picture->Drawing())
                    frame = table;
        ASSERT_TRUE(frame) << c.Wrap;
        EXPECT_EQ(frame->Float, TFloat::Over);
        EXPECT_EQ(frame->Place.Offset, QPoint(1440, 0));
        EXPECT_EQ(frame->Rows[0].Cells[0].Content[0].Paragraph()->Runs[0].PictureSize, QSize(1440, 720));
    }
}

TEST(Docx, DrawsShapesWithoutTextInTheirGeometryFillAndOutline) {
    const auto inline_ = [](const QByteArray& properties, const QByteArray& style = {}) {
        return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx='1270000' cy='1270000'/><a:graphic><a:graphicData>"
               "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='1270000' cy='1270000'/></a:xfrm>" +
               properties + "</wps:spPr>" + style +
               "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:inline>"
               "</w:drawing></w:r></w:p>";
    };
    const auto fill = [](const char* color) {
        return "<a:solidFill><a:srgbClr val='" + QByteArray(color) + "'/></a:solidFill><a:ln><a:noFill/></a:ln>";
    };
    const auto custom = [&](const QByteArray& path, const char* color) {
        return "<a:custGeom><a:pathLst><a:path w='100' h='100'>" + path + "</a:path></a:pathLst></a:custGeom>" +
               fill(color);
    };
    const auto pt = [](int x, int y) {
        return "<a:pt x='" + QByteArray::number(x) + "' y='" + QByteArray::number(y) + "'/>";
    };
    const QColor red(0xFF0000), green(0x00FF00), blue(0x0000FF), yellow(0xFFFF00), grey(0x808080);
    const struct {
        const char* Name;
        QByteArray Body;
        std::vector<TShapePoint> Points;
    } cases[] = {
        {"ellipse", inline_("<a:prstGeom prst='ellipse'/>" + fill("FF0000")), {{50, 50, red}, {3, 3, {}}}},
        // A path counts in its own width and height, here half the shape's.
        {"triangle of its own",
         inline_("<a:custGeom><a:pathLst><a:path w='2' h='2'><a:moveTo>" + pt(0, 0) + "</a:moveTo><a:lnTo>" + pt(2, 0) +
                 "</a:lnTo><a:lnTo>" + pt(0, 2) + "</a:lnTo><a:close/></a:path></a:pathLst></a:custGeom>" +
                 fill("00FF00")),
         {{25, 25, green}, {75, 75, {}}}},
        // From the left end, half a turn clockwise over the top.
        {"arc",
         inline_(custom("<a:moveTo>" + pt(0, 50) +
                            "</a:moveTo><a:arcTo wR='50' hR='50' stAng='10800000' swAng='10800000'/><a:close/>",
                        "0000FF")),
         {{50, 25, blue}, {50, 75, {}}}},
        {"curves",
         inline_(custom("<a:moveTo>" + pt(0, 0) + "</a:moveTo><a:quadBezTo>" + pt(100, 0) + pt(100, 100) +
                            "</a:quadBezTo><a:cubicBezTo>" + pt(60, 100) + pt(40, 100) + pt(0, 100) +
                            "</a:cubicBezTo><a:close/>",
                        "FFFF00")),
         {{90, 60, yellow}, {10, 90, yellow}, {90, 10, {}}}},
        // A gradient runs through its stops, in the order of their places; one that names no way, from left to right.
        {"gradient",
         inline_("<a:prstGeom prst='rect'/><a:gradFill><a:gsLst><a:gs pos='100000'><a:srgbClr val='0000FF'/></a:gs>"
                 "<a:gs pos='0'><a:srgbClr val='FFFF00'/></a:gs><a:gs pos='30000'><a:srgbClr val='FFFF00'/></a:gs>"
                 "<a:gs pos='70000'><a:srgbClr val='0000FF'/></a:gs></a:gsLst></a:gradFill>"),
         {{10, 50, yellow}, {90, 50, blue}}},
        {"turned a quarter",
         inline_("<a:prstGeom prst='rtTriangle'/>" + fill("808080")).replace("<a:xfrm>", "<a:xfrm rot='5400000'>"),
         {{40, 20, grey}, {80, 60, {}}}},
        {"mirrored",
         inline_("<a:prstGeom prst='rtTriangle'/>" + fill("808080")).replace("<a:xfrm>", "<a:xfrm flipH='1'>"),
         {{80, 60, grey}, {20, 60, {}}}},
        {"outline only",
         inline_("<a:prstGeom prst='roundRect'/><a:noFill/><a:ln w='38100'><a:solidFill><a:srgbClr val='FF0000'/>"
                 "</a:solidFill><a:prstDash val='sysDash'/></a:ln>"),
         {{50, 50, {}}, {50, 0, red}}},
        {"fill of the style",
         inline_(
             "<a:prstGeom prst='ellipse'/>",
             "<wps:style><a:lnRef idx='0'/><a:fillRef idx='1'><a:schemeClr val='accent1'/></a:fillRef></wps:style>"),
         {{50, 50, QColor(0x00B050)}}},
        {"shape of text, which is a text box",
         inline_("<a:prstGeom prst='ellipse'/>" + fill("FF0000"))
             .replace("<wps:bodyPr/>", "<wps:txbx><w:txbxContent><w:p/></w:txbxContent></wps:txbx><wps:bodyPr/>"),
         {}},
    };
    const QByteArray theme = "<a:themeElements><a:clrScheme><a:accent1><a:srgbClr "
                             "val='00B050'/></a:accent1></a:clrScheme></a:themeElements>";
    for (const auto& c : cases) {
        const std::vector<TPaintedShape> shapes =
            PaintedShapes(ReadDocx(AsBytes(Docx(c.Body, {{"theme", theme}}))).Body);
        ASSERT_EQ(shapes.size(), c.Points.empty() ? 0u : 1u) << c.Name;
        if (c.Points.empty())
            continue;
        EXPECT_EQ(shapes[0].Drawing->Size, QSizeF(2000, 2000)) << c.Name;
        ExpectPoints(shapes[0].Image, c.Points, c.Name);
    }
    const std::vector<TPaintedShape> dashed = PaintedShapes(ReadDocx(AsBytes(Docx(cases[7].Body))).Body);
    ASSERT_EQ(dashed.size(), 1u);
    EXPECT_EQ(dashed[0].Drawing->Shapes.at(0).Dash, Qt::DashLine);
    EXPECT_EQ(dashed[0].Drawing->Shapes.at(0).LineWidth, 60);
}

TEST(Docx, DrawsAShapeInTheLineOrInABoxAsItsWrappingSays) {
    const auto anchored = [](const QByteArray& wrap, const char* behind) {
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc='" + QByteArray(behind) +
               "'><wp:positionH relativeFrom='page'><wp:posOffset>635000</wp:posOffset></wp:positionH>"
               "<wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset></wp:positionV>"
               "<wp:extent cx='1270000' cy='635000'/>" +
               wrap +
               "<a:graphic><a:graphicData><wps:wsp><wps:spPr><a:prstGeom prst='triangle'/></wps:spPr><wps:style>"
               "<a:fillRef idx='1'><a:srgbClr val='FF0000'/></a:fillRef></wps:style><wps:bodyPr/></wps:wsp>"
               "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>text</w:t></w:r></w:p>";
    };
    const struct {
        const char* Name;
        QByteArray Body;
        TFloat Float;
    } cases[] = {
        {"in front of the text", anchored("<wp:wrapNone/>", "0"), TFloat::Over},
        {"behind the text", anchored("<wp:wrapNone/>", "1"), TFloat::Under},
        {"beside the text", anchored("<wp:wrapSquare wrapText='bothSides'/>", "0"), TFloat::Left},
    };
    for (const auto& c : cases) {
        const std::vector<TPaintedShape> shapes = PaintedShapes(ReadDocx(AsBytes(Docx(c.Body))).Body);
        ASSERT_EQ(shapes.size(), 1u) << c.Name;
        EXPECT_EQ(shapes[0].Float, c.Float) << c.Name;
        EXPECT_EQ(shapes[0].Drawing->Size, QSizeF(2000, 1000)) << c.Name;
        ExpectPoints(shapes[0].Image, {{50, 90, Qt::red}, {5, 5, {}}}, c.Name);
    }
}

TEST(Docx, DrawsTheShapesOfAGroupAndOfACanvasAtTheirPlaces) {
    const auto shape = [](int x, int y, int cx, int cy, const char* color, const QByteArray& text = {}) {
        return "<wps:wsp><wps:spPr><a:xfrm><a:off x='" + QByteArray::number(x) + "' y='" + QByteArray::number(y) +
               "'/><a:ext cx='" + QByteArray::number(cx) + "' cy='" + QByteArray::number(cy) +
               "'/></a:xfrm><a:prstGeom prst='rect'/><a:solidFill><a:srgbClr val='" + color +
               "'/></a:solidFill></wps:spPr>" + text + "<wps:bodyPr/></wps:wsp>";
    };
    const auto inline_ = [](const QByteArray& graphic) {
        return "<w:p><w:r><w:drawing><wp:inline><wp:extent cx='1270000' cy='1270000'/><a:graphic><a:graphicData>" +
               graphic + "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    };
    const QByteArray text =
        "<wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></wps:txbx>";
    // The group's shapes count in coordinates of twice its size; the inner group's are its own.
    const QByteArray group =
        "<wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='1270000' cy='1270000'/><a:chOff x='0' y='0'/>"
        "<a:chExt cx='2540000' cy='2540000'/></a:xfrm></wpg:grpSpPr>" +
        shape(1270000, 1270000, 1270000, 1270000, "FF0000") +
        "<wpg:grpSp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='1270000' cy='1270000'/><a:chOff x='0' y='0'/>"
        "<a:chExt cx='100' cy='100'/></a:xfrm></wpg:grpSpPr>" +
        shape(0, 0, 100, 100, "0000FF") + "</wpg:grpSp>" + shape(1270000, 0, 1270000, 1270000, "00FF00", text) +
        "</wpg:wgp>";
    const QByteArray canvas = "<wpc:wpc><wpc:bg><a:solidFill><a:srgbClr val='FFFF00'/></a:solidFill></wpc:bg>" +
                              shape(635000, 0, 635000, 1270000, "00FF00") + "</wpc:wpc>";
    const struct {
        const char* Name;
        QByteArray Body;
        std::vector<TShapePoint> Points;
    } cases[] = {
        {"group", inline_(group), {{75, 75, Qt::red}, {25, 25, Qt::blue}, {75, 25, {}}, {25, 75, {}}}},
        {"canvas", inline_(canvas), {{75, 50, Qt::green}, {25, 50, Qt::yellow}}},
    };
    for (const auto& c : cases) {
        const TStory body = ReadDocx(AsBytes(Docx(c.Body))).Body;
        const std::vector<TPaintedShape> shapes = PaintedShapes(body);
        ASSERT_EQ(shapes.size(), 1u) << c.Name;
        EXPECT_EQ(shapes[0].Drawing->Size, QSizeF(2000, 2000)) << c.Name;
        ExpectPoints(shapes[0].Image, c.Points, c.Name);
    }
    // The shape of text stays a text box.
    EXPECT_TRUE(StoryText(ReadDocx(AsBytes(Docx(inline_(group)))).Body).contains(u"inside"));
}

TEST(Docx, DrawsVmlShapesAndGroups) {
    const auto pict = [](const QByteArray& shape) { return "<w:p><w:r><w:pict>" + shape + "</w:pict></w:r></w:p>"; };
    const QByteArray square = "position:absolute;margin-left:0;margin-top:0;width:100pt;height:100pt";
    const struct {
        const char* Name;
        QByteArray Body;
        QSizeF Size;
        std::vector<TShapePoint> Points;
    } cases[] = {
        {"oval",
         pict("<v:oval style='" + square + "' fillcolor='red' stroked='f'/>"),
         {2000, 2000},
         {{50, 50, Qt::red}, {3, 3, {}}}},
        {"rectangle of a fill and a stroke",
         pict("<v:rect style='" + square +
              "' fillcolor='red' strokeweight='4pt'><v:fill color='#00ff00'/>"
              "<v:stroke color='#0000ff' dashstyle='dash'/></v:rect>"),
         {2000, 2000},
         {{50, 50, Qt::green}, {50, 0, Qt::blue}}},
        {"rounded rectangle",
         pict("<v:roundrect style='" + square + "' arcsize='0.5' fillcolor='red' stroked='f'/>"),
         {2000, 2000},
         {{50, 50, Qt::red}, {2, 2, {}}}},
        {"polyline",
         pict("<v:polyline style='" + square +
              "' points='0,0,100pt,0,0,100pt,0,0' fillcolor='blue' "
              "stroked='f'/>"),
         {2000, 2000},
         {{25, 25, Qt::blue}, {75, 75, {}}}},
        {"path",
         pict("<v:shape style='" + square +
              "' coordsize='1000,1000' path='m,l1000,,,1000xe' fillcolor='#00ff00' "
              "stroked='f'/>"),
         {2000, 2000},
         {{25, 25, Qt::green}, {75, 75, {}}}},
        {"path without fill",
         pict("<v:shape style='" + square +
              "' path='m,l1000,,,1000xnfe' fillcolor='#00ff00' "
              "stroked='f'/>"),
         {2000, 2000},
         {}},
        // A horizontal rule of no width of its own is as wide as the text.
        {"horizontal rule",
         pict("<v:rect style='width:0;height:2pt' o:hr='t' fillcolor='teal' stroked='f'/>"),
         {9360, 40},
         {{50, 50, QColor(0x008080)}}},
        // A turned shape takes the room that it covers.
        {"turned",
         pict("<v:rect style='position:absolute;width:200pt;height:100pt;rotation:90' fillcolor='red'/>"),
         {2000, 4000},
         {{50, 50, Qt::red}}},
        {"group",
         pict("<v:group style='" + square +
              "' coordsize='200,200'><v:oval style='left:100;top:100;width:100;"
              "height:100' fillcolor='red' stroked='f'/><v:group style='left:0;top:0;"
              "width:100;height:100' coordsize='10,10' coordorigin='10,10'><v:rect "
              "style='left:10;top:10;width:10;height:10' fillcolor='blue' stroked='f'/>"
              "</v:group></v:group>"),
         {2000, 2000},
         {{75, 75, Qt::red}, {25, 25, Qt::blue}, {75, 25, {}}}},
    };
    for (const auto& c : cases) {
        const std::vector<TPaintedShape> shapes = PaintedShapes(ReadDocx(AsBytes(Docx(c.Body))).Body);
        ASSERT_EQ(shapes.size(), c.Points.empty() ? 0u : 1u) << c.Name;
        if (c.Points.empty())
            continue;
        EXPECT_EQ(shapes[0].Float, TFloat::Over) << c.Name;
        EXPECT_EQ(shapes[0].Drawing->Size, c.Size) << c.Name;
        ExpectPoints(shapes[0].Image, c.Points, c.Name);
    }
}

// A watermark of text lies behind the text of each page, turned and pale in the middle of the page's text.
TEST(Readers, ReadWatermarksOfTextBehindTheText) {
    const QByteArray vml =
        "<w:p><w:r><w:pict><v:shape style='position:absolute;margin-left:0;margin-top:0;width:400pt;height:100pt;"
        "rotation:315;z-index:-1;mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
        "mso-position-vertical:center;mso-position-vertical-relative:margin' fillcolor='silver' stroked='f'>"
        "<v:fill opacity='.5'/><v:textpath style='font-family:&quot;Arial&quot;;font-size:1pt;font-weight:bold' "
        "string='DRAFT'/></v:shape></w:pict></w:r></w:p>";
    const QByteArray docx =
        Docx("<w:p/><w:sectPr><w:headerReference w:type='default' r:id='hdr'/></w:sectPr>", {{"hdr", vml}});
    // The binary formats keep the frame, unturned, in which the text keeps its own proportions.
    const QByteArray rtf = "{\\rtf1{\\header{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright8000\\shpbottom2000"
                           "\\shpbxmargin\\shpbymargin\\shpwr3\\shpfblwtxt1{\\sp{\\sn shapeType}{\\sv 136}}"
                           "{\\sp{\\sn rotation}{\\sv 20643840}}{\\sp{\\sn posh}{\\sv 2}}{\\sp{\\sn posv}{\\sv 2}}"
                           "{\\sp{\\sn fillColor}{\\sv 12632256}}{\\sp{\\sn fillOpacity}{\\sv 32768}}"
                           "{\\sp{\\sn gtextFBold}{\\sv 1}}{\\sp{\\sn gtextUNICODE}{\\sv DRAFT}}"
                           "{\\sp{\\sn gtextFont}{\\sv Arial}}}}\\par}body\\par}";
    for (const auto& [name, header, frame] :
         {std::tuple("docx", ReadDocx(AsBytes(docx)).Page.Header, QSizeF(8000, 2000)),
          std::tuple("rtf", ReadRtf(AsBytes(rtf)).Page.Header, QSizeF())}) {
        const auto box = std::ranges::find_if(header, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(box, header.end()) << name;
        EXPECT_EQ(box->Table()->Float, TFloat::Under) << name;
        EXPECT_EQ(box->Table()->Place.Alignment, Qt::AlignHCenter | Qt::AlignVCenter) << name;
        const TStoryRun& run = box->Table()->Rows.at(0).Cells.at(0).Content.at(0).Paragraph()->Runs.at(0);
        ASSERT_TRUE(run.Picture) << name;
        const TDrawnShape* art = TextArtOf(run.Picture->Drawing());
        ASSERT_TRUE(art) << name;
        EXPECT_EQ(art->Text, "DRAFT") << name;
        EXPECT_EQ(art->Font, "Arial") << name;
        EXPECT_TRUE(art->Bold) << name;
        EXPECT_EQ(art->Fill.rgb(), QColor(Qt::lightGray).rgb()) << name;
        EXPECT_NEAR(art->Fill.alphaF(), 0.5, 0.01) << name;
        const TTextArtFrame turned = TextArtFrame(*art);
        EXPECT_NEAR(turned.Degrees, 315, 0.1) << name;
        if (!frame.isEmpty()) {
            EXPECT_NEAR(turned.Size.width(), frame.width(), 1) << name;
            EXPECT_NEAR(turned.Size.height(), frame.height(), 1) << name;
        } else {
            EXPECT_NEAR(turned.Size.width(), 8000, 1) << name;
            EXPECT_LT(turned.Size.height(), 2000) << name;
        }
        // The box takes the room of the turned frame, about its middle.
        const QSizeF drawn = run.Picture->Drawing()->Size;
        EXPECT_NEAR(turned.Middle.x(), drawn.width() / 2, 1) << name;
        EXPECT_NEAR(turned.Middle.y(), drawn.height() / 2, 1) << name;
        EXPECT_GT(drawn.height(), turned.Size.width() * 0.7) << name;
    }
}

// A picture behind the text of a header is a watermark, washed out where the file says.
TEST(Readers, ReadPictureWatermarksWashedOutBehindTheText) {
    QImage black(4, 4, QImage::Format_RGB32);
    black.fill(Qt::black);
    QBuffer png;
    black.save(&png, "png");
    for (const auto& [washes, shade] : {std::pair(true, 178), std::pair(false, 0)}) {
        const QByteArray header =
            "<w:p><w:r><w:pict><v:shape id='WordPictureWatermark1' style='position:absolute;margin-left:0;"
            "margin-top:0;width:16in;height:12in;z-index:-1;mso-position-horizontal:center;"
            "mso-position-horizontal-relative:margin;mso-position-vertical:center;mso-position-vertical-relative:"
            "margin'><v:imagedata r:id='picture'" +
            QByteArray(washes ? " gain='19661f' blacklevel='22938f'" : "") + "/></v:shape></w:pict></w:r></w:p>";
        TZipWriter zip;
        zip.Add("word/_rels/document.xml.rels",
                "<Relationships><Relationship Id='hdr' Type='x/header' Target='header1.xml'/></Relationships>");
        zip.Add("word/_rels/header1.xml.rels",
                "<Relationships><Relationship Id='picture' Type='x/image' Target='media/a.png'/></Relationships>");
        zip.Add("word/media/a.png", png.data());
        zip.Add("word/header1.xml", "<w:hdr xmlns:w='w' xmlns:r='r'>" + header + "</w:hdr>");
        zip.Add("word/document.xml",
                "<w:document xmlns:w='w' xmlns:r='r'><w:body><w:p/><w:sectPr>"
                "<w:headerReference w:type='default' r:id='hdr'/></w:sectPr></w:body></w:document>");
        const TStory story = ReadDocx(AsBytes(zip.Finish())).Page.Header;
        const auto box = std::ranges::find_if(story, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(box, story.end()) << washes;
        EXPECT_EQ(box->Table()->Float, TFloat::Under);
        const TStoryRun& run = box->Table()->Rows.at(0).Cells.at(0).Content.at(0).Paragraph()->Runs.at(0);
        ASSERT_TRUE(run.Picture);
        EXPECT_EQ(run.PictureSize, QSize(16, 12) * TwipsPerInch);
        EXPECT_NEAR(qRed(run.Picture->Image().pixel(1, 1)), shade, 3) << washes;
    }
}

// A size beyond Word's largest is kept to it, so that no length made of it overflows: the ascent of a horizontal
// rule's line is the size times twenty.
TEST(Readers, KeepAnOutsideFontSizeToWordsLargest) {
    const TStory docx =
        ReadDocx(AsBytes(Docx("<w:p><w:r><w:rPr><w:sz w:val='1000000000'/></w:rPr><w:pict><v:rect "
                              "style='width:0;height:2pt' o:hr='t' fillcolor='teal' stroked='f'/></w:pict>"
                              "<w:t>x</w:t></w:r></w:p>")))
            .Body;
    EXPECT_EQ(StyleOf(docx, "x").HalfPoints, MaxWordHalfPoints);
    const auto rule = std::ranges::find_if(docx, [](const TStoryBlock& block) { return block.Table(); });
    ASSERT_NE(rule, docx.end());
    EXPECT_GT(rule->Table()->Place.Offset.y(), 0);
    EXPECT_LT(rule->Table()->Place.Offset.y(), MaxWordHalfPoints * TwipsPerPoint / 2);
    const TStory rtf = ReadRtf(AsBytes("{\\rtf1\\fs2000000000 x\\par}")).Body;
    EXPECT_EQ(StyleOf(rtf, "x").HalfPoints, MaxWordHalfPoints);
}

TEST(Readers, KeepTheBoxOfAGroupFarOutsideTheGroupWithinThePage) {
    // A shape of a floating group, whose coordinates make it ten million times the group's width away.
    const TStory docx =
        ReadDocx(AsBytes(Docx("<w:p><w:r><w:pict><v:group style='position:absolute;width:100pt;height:100pt' "
                              "coordsize='10,10'><v:shape style='position:absolute;left:-100000000;top:0;"
                              "width:10;height:5'><v:textbox><w:txbxContent><w:p><w:r><w:t>far</w:t></w:r>"
                              "</w:p></w:txbxContent></v:textbox></v:shape></v:group></w:pict></w:r></w:p>")))
            .Body;
    const auto box = std::ranges::find_if(docx, [](const TStoryBlock& block) {
        return block.Table() && StoryText(block.Table()->Rows[0].Cells[0].Content).simplified() == u"far";
    });
    ASSERT_NE(box, docx.end());
    EXPECT_EQ(box->Table()->Place.Offset.x(), -MaxLength);
}

// A box aligned in the area of a margin stands there, from the page's edge; a turned one aligned to an edge is placed
// by its turned frame, whatever the offset of its frame unturned.
TEST(Docx, PlacesBoxesInTheAreasOfTheMarginsAndTurnedOnesByTheirTurnedFrames) {
    const auto placeOf = [](const QByteArray& style, bool isDrawn = false) {
        const QByteArray shape = "<w:p><w:r><w:pict><v:rect style='position:absolute;" + style + "' fillcolor='red'>" +
                                 (isDrawn ? "" : "<v:textbox><w:txbxContent><w:p/></w:txbxContent></v:textbox>") +
                                 "</v:rect></w:pict></w:r></w:p>";
        const QByteArray file = Docx("<w:p/><w:sectPr><w:headerReference w:type='default' r:id='hdr'/><w:pgSz "
                                     "w:w='12240' w:h='15840'/><w:pgMar w:left='1800' w:right='1440' w:top='1440' "
                                     "w:bottom='1440'/></w:sectPr>",
                                     {{"hdr", shape}});
        const TStory header = ReadDocx(AsBytes(file)).Page.Header;
        const auto box = std::ranges::find_if(header, [](const TStoryBlock& block) { return block.Table(); });
        return box == header.end() ? TBoxPlace() : box->Table()->Place;
    };
    const struct {
        const char* Style;
        QPoint Offset;
        TBoxPlace::TFrom Across;
    } cases[] = {
        // 40 points wide, in the middle of the right margin's inch, and at the right of the left margin's.
        {"width:40pt;height:400pt;mso-position-horizontal:center;mso-position-horizontal-relative:right-margin-area",
         {10800 + 320, 0},
         TBoxPlace::TFrom::Page},
        {"width:40pt;height:400pt;mso-position-horizontal:right;mso-position-horizontal-relative:left-margin-area",
         {1000, 0},
         TBoxPlace::TFrom::Page},
        {"margin-left:10pt;width:40pt;height:400pt;mso-position-horizontal-relative:right-margin-area",
         {10800 + 200, 0},
         TBoxPlace::TFrom::Page},
        {"width:40pt;height:400pt;mso-position-horizontal:center;mso-position-horizontal-relative:margin",
         {0, 0},
         TBoxPlace::TFrom::Margin},
    };
    for (const auto& c : cases) {
        const TBoxPlace place = placeOf(c.Style);
        EXPECT_EQ(place.Offset, c.Offset) << c.Style;
        EXPECT_EQ(place.Across, c.Across) << c.Style;
    }
    // A drawing narrower than a text box can be floats all the same.
    EXPECT_EQ(placeOf("width:20pt;height:30pt;mso-position-horizontal:center;mso-position-horizontal-relative:"
                      "right-margin-area",
                      true)
                  .Offset.x(),
              10800 + 520);
    // Turned a quarter, 300 points high and 100 wide: at the page's top edge, not 100 points below it.
    const TBoxPlace turned = placeOf("width:300pt;height:100pt;rotation:90;mso-position-vertical:top;"
                                     "mso-position-vertical-relative:page",
                                     true);
    EXPECT_EQ(turned.Offset.y(), 0);
    EXPECT_EQ(turned.Down, TBoxPlace::TFrom::Page);
    EXPECT_EQ(placeOf("margin-top:50pt;width:300pt;height:100pt;rotation:90;mso-position-vertical-relative:page", true)
                  .Offset.y(),
              1000 - 2000);
}

TEST(Docx, PlacesAVmlShapeDownFromTheAreaOfTheBottomMarginAtItsAnchor) {
    for (const char* from : {"bottom-margin-area", "top-margin-area", "margin"}) {
        const TStory body =
            ReadDocx(AsBytes(Docx("<w:p><w:r><w:pict><v:oval style='position:absolute;margin-left:0;margin-top:"
                                  "10pt;width:40pt;height:40pt;mso-position-vertical-relative:" +
                                  QByteArray(from) + "' fillcolor='red'/></w:pict></w:r></w:p>")))
                .Body;
        const auto box = std::ranges::find_if(body, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(box, body.end()) << from;
        const TBoxPlace& place = box->Table()->Place;
        // The top margin's area starts at the page's edge.
        const TBoxPlace::TFrom down = QByteArray(from) == "margin"            ? TBoxPlace::TFrom::Margin
                                      : QByteArray(from) == "top-margin-area" ? TBoxPlace::TFrom::Page
                                                                              : TBoxPlace::TFrom::Anchor;
        EXPECT_EQ(place.Down, down) << from;
        EXPECT_EQ(place.Offset.y(), 200) << from;
    }
}

TEST(Docx, SetsTheTextOfAVmlGroupsShapesInBoxesAtTheirPlaces) {
    const QByteArray docx = Docx(
        "<w:p><w:r><w:pict><v:group style='position:absolute;margin-left:10pt;margin-top:0;width:100pt;height:100pt'"
        " coordsize='200,200'><v:oval style='position:absolute;left:100;top:100;width:100;height:100'>"
        "<v:textbox><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></v:textbox></v:oval>"
        "</v:group></w:pict></w:r><w:r><w:t>text</w:t></w:r></w:p>");
    const TStory body = ReadDocx(AsBytes(docx)).Body;
    const auto box = std::ranges::find_if(body, [](const TStoryBlock& block) {
        return block.Table() && StoryText(block.Table()->Rows[0].Cells[0].Content).contains(u"inside");
    });
    ASSERT_NE(box, body.end());
    EXPECT_EQ(box->Table()->Float, TFloat::Over);
    EXPECT_EQ(box->Table()->Place.Offset, QPoint(200 + 1000, 1000));
    EXPECT_EQ(box->Table()->Rows[0].Cells[0].Width, 1000);
    // The oval is drawn behind it, with the stroke and fill that VML gives by default.
    const std::vector<TPaintedShape> shapes = PaintedShapes(body);
    ASSERT_EQ(shapes.size(), 1u);
    ExpectPoints(shapes[0].Image, {{75, 75, Qt::white}, {25, 25, {}}}, "oval");
}

TEST(Rtf, DrawsShapesWithoutText) {
    const auto shape = [](const QByteArray& properties) {
        QByteArray sp;
        for (const QByteArray& property : properties.split('|')) {
            const QList<QByteArray> parts = property.split('=');
            sp += "{\\sp{\\sn " + parts[0] + "}{\\sv " + parts.value(1) + "}}";
        }
        return "{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom2000\\shpwr3" + sp +
               "}}text\\par}";
    };
    const struct {
        const char* Name;
        QByteArray Rtf;
        std::vector<TShapePoint> Points;
    } cases[] = {
        // Colours are 0x00BBGGRR.
        {"ellipse", shape("shapeType=3|fillColor=255|fLine=0"), {{50, 50, Qt::red}, {3, 3, {}}}},
        {"path of its own",
         shape("shapeType=0|geoRight=100|geoBottom=100|pVerticies=8;3;(0,0);(100,0);(0,100)|"
               "pSegmentInfo=2;5;16384;1;1;24577;32768|fillColor=65280|fLine=0"),
         {{25, 25, Qt::green}, {75, 75, {}}}},
        {"turned",
         shape("shapeType=6|rotation=5898240|fillColor=16711680|fLine=0"),
         {{40, 20, Qt::blue}, {80, 60, {}}}},
        {"without fill or line", shape("shapeType=3|fFilled=0|fLine=0"), {}},
    };
    for (const auto& c : cases) {
        const std::vector<TPaintedShape> shapes = PaintedShapes(ReadRtf(AsBytes(c.Rtf)).Body);
        ASSERT_EQ(shapes.size(), c.Points.empty() ? 0u : 1u) << c.Name;
        if (c.Points.empty())
            continue;
        EXPECT_EQ(shapes[0].Float, TFloat::Over) << c.Name;
        ExpectPoints(shapes[0].Image, c.Points, c.Name);
    }
}

TEST(Doc, DrawsAShapeOfAPresetGeometryWithoutText) {
    constexpr uint16_t Ellipse = 3;
    constexpr uint16_t RightTriangle = 6;
    constexpr int NoWrapping = 3;
    const QString text = QStringLiteral("\x08Text\r");
    const QByteArray redWithoutLine = TByteWriter().U16(0x181).U32(0x0000FF).U16(0x1FF).U32(0x00080000).Take();
    const QByteArray turned = TByteWriter().U16(0x4).U32(90 << 16).Take();
    const struct {
        const char* Name;
        uint16_t Type;
        QByteArray Options;
        std::vector<TShapePoint> Points;
    } cases[] = {
        {"ellipse", Ellipse, redWithoutLine, {{50, 50, Qt::red}, {3, 3, {}}}},
        {"turned triangle", RightTriangle, redWithoutLine + turned, {{40, 20, Qt::red}, {80, 60, {}}}},
    };
    for (const auto& c : cases) {
        const TStory body =
            ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, c.Options, NoWrapping, 0, {}, c.Type, 2880))).Body;
        const std::vector<TPaintedShape> shapes = PaintedShapes(body);
        ASSERT_EQ(shapes.size(), 1u) << c.Name;
        EXPECT_EQ(shapes[0].Float, TFloat::Over) << c.Name;
        EXPECT_EQ(shapes[0].Drawing->Size, QSizeF(2880, 2880)) << c.Name;
        ExpectPoints(shapes[0].Image, c.Points, c.Name);
    }
}

TEST(Drawing, DrawsTheHeadsOfOpenLinesAtTheirEndsTurnedAlongThem) {
    using enum TLineEnd::TKind;
    using enum TLineEnd::TSize;
    // A red line 60 twips wide across a drawing of 1000 twips, painted a tenth as large: its large heads are 30 pixels
    // long and wide, at 90,50.
    const auto line = [](QPointF from, QPointF to, TLineEnd end) {
        TDrawnShape shape;
        shape.Path.moveTo(from);
        shape.Path.lineTo(to);
        shape.Line = Qt::red;
        shape.LineWidth = 60;
        shape.End = end;
        return shape;
    };
    const auto paint = [](const TDrawnShape& shape, QSizeF size, QRectF box) {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        TShapeDrawing{size, {shape}}.Paint(painter, box);
        painter.end();
        return image;
    };
    const QPointF left(100, 500), right(900, 500);
    const struct {
        const char* Name;
        TDrawnShape Shape;
        std::vector<TShapePoint> Points;
        QSizeF Size = {1000, 1000};
        QRectF Box = {0, 0, 100, 100};
    } cases[] = {
        // The line stops under the head, which ends at the tip; the start has none.
        {"triangle",
         line(left, right, {Triangle, Large, Large}),
         {{70, 42, Qt::red}, {70, 46, Qt::red}, {95, 50, {}}, {20, 42, {}}}},
        {"stealth", line(left, right, {Stealth, Large, Large}), {{63, 37, Qt::red}, {64, 44, {}}}},
        // A diamond and an oval stand about the end.
        {"diamond", line(left, right, {Diamond, Large, Large}), {{90, 38, Qt::red}, {97, 50, Qt::red}, {70, 42, {}}}},
        {"oval", line(left, right, {Oval, Large, Large}), {{97, 44, Qt::red}, {70, 42, {}}}},
        {"open", line(left, right, {Open, Large, Large}), {{70, 40, Qt::red}, {70, 46, {}}}},
        {"small", line(left, right, {Triangle, Small, Small}), {{84, 47, Qt::red}, {70, 42, {}}}},
        {"turned up", line({500, 900}, {500, 100}, {Triangle, Large, Large}), {{42, 30, Qt::red}, {42, 70, {}}}},
        // A line across a drawing of no height keeps its heads whole.
        {"of no height",
         line({100, 0}, {900, 0}, {Triangle, Large, Large}),
         {{70, 42, Qt::red}, {70, 58, Qt::red}},
         {1000, 1},
         {0, 50, 100, 0}},
    };
    for (const auto& c : cases)
        ExpectPoints(paint(c.Shape, c.Size, c.Box), c.Points, c.Name);
    // A closed outline takes no heads.
    TDrawnShape closed = line(left, right, {});
    closed.Path.lineTo(500, 900);
    closed.Path.closeSubpath();
    const QImage bare = paint(closed, {1000, 1000}, {0, 0, 100, 100});
    closed.Start = closed.End = {Triangle, Large, Large};
    EXPECT_EQ(paint(closed, {1000, 1000}, {0, 0, 100, 100}), bare);
}

TEST(Documents, ReadTheHeadsOfLinesFromEachFormat) {
    using enum TLineEnd::TKind;
    using enum TLineEnd::TSize;
    const auto anchored = [](const QByteArray& properties) {
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>635000"
               "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset>"
               "</wp:positionV><wp:extent cx='1270000' cy='0'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
               "<wps:spPr>" +
               properties +
               "</wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
               "</w:r><w:r><w:t>text</w:t></w:r></w:p>";
    };
    const auto rtf = [](const QByteArray& properties) {
        QByteArray sp;
        for (const QByteArray& property : properties.split('|')) {
            const QList<QByteArray> parts = property.split('=');
            sp += "{\\sp{\\sn " + parts[0] + "}{\\sv " + parts.value(1) + "}}";
        }
        return "{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom0\\shpwr3{\\sp{\\sn "
               "shapeType}{\\sv "
               "20}}" +
               sp + "}}text\\par}";
    };
    const QString text = QStringLiteral("\x08Text\r");
    constexpr uint16_t LineShape = 20;
    // [MS-ODRAW]: the heads at the start and the end, and the end's width and length.
    const QByteArray docHeads =
        TByteWriter().U16(0x1D0).U32(3).U16(0x1D1).U32(2).U16(0x1D4).U32(2).U16(0x1D5).U32(0).Take();
    const struct {
        const char* Name;
        std::function<TStory()> Read;
        TLineEnd Start;
        TLineEnd End;
        bool RunsLeft = false; ///< The path runs from right to left.
    } cases[] = {
        {"DrawingML connector",
         [&] {
             return ReadDocx(AsBytes(Docx(anchored(
                                 "<a:xfrm><a:off x='0' y='0'/><a:ext cx='1270000' cy='0'/></a:xfrm>"
                                 "<a:prstGeom prst='straightConnector1'/><a:ln w='12700'><a:solidFill><a:srgbClr "
                                 "val='FF0000'/></a:solidFill><a:headEnd type='oval' w='sm'/><a:tailEnd "
                                 "type='triangle' w='lg' len='sm'/></a:ln>"))))
                 .Body;
         },
         {Oval, Small, Medium},
         {Triangle, Large, Small}},
        // Mirrored, the tail stands at the left.
        {"DrawingML line mirrored",
         [&] {
             return ReadDocx(AsBytes(Docx(anchored(
                                 "<a:xfrm flipH='1'><a:off x='0' y='0'/><a:ext cx='1270000' cy='0'/></a:xfrm>"
                                 "<a:prstGeom prst='line'/><a:ln><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>"
                                 "<a:tailEnd type='arrow'/></a:ln>"))))
                 .Body;
         },
         {},
         {Open, Medium, Medium},
         true},
        {"VML line",
         [&] {
             return ReadDocx(AsBytes(Docx("<w:p><w:r><w:pict><v:line from='100pt,10pt' to='250pt,10pt' "
                                          "strokeweight='1pt' style='position:absolute'><v:stroke startarrow='classic' "
                                          "endarrow='block' endarrowwidth='wide' endarrowlength='short'/></v:line>"
                                          "</w:pict></w:r><w:r><w:t>text</w:t></w:r></w:p>")))
                 .Body;
         },
         {Stealth, Medium, Medium},
         {Triangle, Large, Small}},
        {"VML shape of a path",
         [&] {
             return ReadDocx(
                        AsBytes(Docx("<w:p><w:r><w:pict><v:shape style='position:absolute;width:100pt;height:"
                                     "100pt' coordsize='100,100' path='m0,0l100,100e' filled='f'><v:stroke "
                                     "endarrow='diamond' endarrowwidth='narrow'/></v:shape></w:pict></w:r></w:p>")))
                 .Body;
         },
         {},
         {Diamond, Small, Medium}},
        {"RTF line",
         [&] {
             return ReadRtf(AsBytes(rtf(
                                "lineStartArrowhead=4|lineEndArrowhead=1|lineEndArrowWidth=0|lineEndArrowLength=2")))
                 .Body;
         },
         {Oval, Medium, Medium},
         {Triangle, Small, Large}},
        {"RTF line mirrored",
         [&] { return ReadRtf(AsBytes(rtf("lineEndArrowhead=5|fFlipH=1"))).Body; },
         {},
         {Open, Medium, Medium},
         true},
        {"DOC line",
         [&] {
             return ReadDoc(AsBytes(WordDocument(text, text.size(), {}, {}, docHeads, 3, 0, {}, LineShape, 0))).Body;
         },
         {Diamond, Medium, Medium},
         {Stealth, Large, Small}},
    };
    for (const auto& c : cases) {
        const TStory story = c.Read();
        const std::vector<TPaintedShape> shapes = PaintedShapes(story);
        ASSERT_EQ(shapes.size(), 1u) << c.Name;
        ASSERT_EQ(shapes[0].Drawing->Shapes.size(), 1u) << c.Name;
        const TDrawnShape& shape = shapes[0].Drawing->Shapes[0];
        EXPECT_EQ(shape.Start, c.Start) << c.Name;
        EXPECT_EQ(shape.End, c.End) << c.Name;
        const QPainterPath& path = shape.Path;
        ASSERT_GE(path.elementCount(), 2) << c.Name;
        EXPECT_EQ(path.elementAt(0).x > path.elementAt(path.elementCount() - 1).x, c.RunsLeft) << c.Name;
    }
}

TEST(Documents, ReadWhereTheirParagraphsMayEndAPage) {
    const QByteArray keeping = "<w:style w:type='paragraph' w:styleId='H'><w:pPr><w:keepNext/></w:pPr></w:style>";
    const QByteArray noWidowControl =
        "<w:docDefaults><w:pPrDefault><w:pPr><w:widowControl w:val='0'/></w:pPr></w:pPrDefault></w:docDefaults>";
    const auto docx = [](const QByteArray& properties, const QByteArray& styles = {}) {
        return Docx("<w:p><w:pPr>" + properties + "</w:pPr>" + TextRun("text") + "</w:p>", {{"styles", styles}});
    };
    const struct {
        const char* Name;
        QByteArray File;
        bool KeepWithNext, KeepLines, WidowControl;
    } cases[] = {
        // Word controls widows where nothing says otherwise; RTF where the paragraph or the document asks for it.
        {"docx", docx(""), false, false, true},
        {"docx keeping", docx("<w:keepNext/><w:keepLines/>"), true, true, true},
        {"docx style", docx("<w:pStyle w:val='H'/>", keeping + noWidowControl), true, false, false},
        {"docx paragraph", docx("<w:widowControl/>", noWidowControl), false, false, true},
        {"rtf", "{\\rtf1 text\\par}", false, false, false},
        {"rtf keeping", "{\\rtf1\\pard\\keepn\\keep\\widctlpar text\\par}", true, true, true},
        {"rtf document", "{\\rtf1\\widowctrl\\pard text\\par}", false, false, true},
        {"rtf paragraph", "{\\rtf1\\widowctrl\\pard\\nowidctlpar text\\par}", false, false, false},
        {"doc", WordDocument(QStringLiteral("text\r"), 5, {}), false, false, true},
    };
    for (const auto& c : cases) {
        const TDocumentModel model = Open(c.File)->Model();
        const TParaStyle& style = ParagraphWith(model.Body, "text").Style;
        EXPECT_EQ(std::tuple(style.KeepWithNext, style.KeepLines, style.WidowControl),
                  std::tuple(c.KeepWithNext, c.KeepLines, c.WidowControl))
            << c.Name;
    }
    // Binary Word's modifiers: keep with the next, keep the lines together, no widow control.
    TDocParagraph paragraph;
    paragraph.Style.WidowControl = true;
    ApplyParagraphSprms(AsBytes(QByteArray::fromHex("062401 052401 312400")), paragraph);
    EXPECT_EQ(std::tuple(paragraph.Style.KeepWithNext, paragraph.Style.KeepLines, paragraph.Style.WidowControl),
              std::tuple(true, true, false));
}

TEST(Documents, AreRefusedRatherThanShownEmpty) {
    for (const QByteArray& file : {QByteArray(), QByteArray("no document"), Docx("<w:p>"), TZipWriter().Finish(),
                                   "{\\rtf1" + QByteArray("{\\footnote").repeated(100)})
        EXPECT_THROW(Open(file), EFormatError) << file.left(30).constData();
}

TEST(Documents, KeepLongTextsAndTablesWholeThoughTheyAreHeldInPieces) {
    for (const QString& text : {QString("word 😀").repeated(9000) + "\nend", QString("line\n\n").repeated(30000)}) {
        TRichDocument document;
        document.AppendText(text);
        EXPECT_TRUE(document.PlainText() == text);
    }
    const QByteArray row = R"(\trowd\cellx900\intbl x\cell\row)";
    const TStory story = Open("{\\rtf1" + row.repeated(250) + '}')->Model().Body;
    ASSERT_TRUE(story.at(0).Table());
    EXPECT_EQ(story[0].Table()->Rows.size(), 250u);
}

TEST(Documents, DrawWhatLeadsUpToATabStop) {
    const auto inkOf = [](const QByteArray& paragraph) {
        const auto document = Open("{\\rtf1\\pard" + paragraph + "\\par}");
        const TPagination pages(*document);
        QImage page(600, 800, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        int ink = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                ink += qGray(page.pixel(x, y)) < 128;
        return ink;
    };
    const int plain = inkOf(R"(\tqr\tx7000 1.\tab Chapter\tab 12)");
    for (const char* leader : {R"(\tldot)", R"(\tlhyph)", R"(\tlul)", R"(\tlmdot)"})
        EXPECT_GT(inkOf(R"(\tqr)" + QByteArray(leader) + R"(\tx7000 1.\tab Chapter\tab 12)"), plain + 20) << leader;
    // Only the tab that reaches the stop leads up to it: not one that stops before, nor a number at a hanging indent.
    for (const char* paragraph :
         {R"(\tx1500\tqr%1\tx7000 Chapter\tab 12)", R"(\li720\fi-720\tqr%1\tx7000 1.\tab Chapter)"})
        EXPECT_EQ(inkOf(QString(paragraph).arg(R"(\tldot)").toLatin1()), inkOf(QString(paragraph).arg("").toLatin1()))
            << paragraph;
}

TEST(Html, WithTablesNestedVeryDeeplyIsLaidOut) {
    const auto document = Open(QByteArray("<table><tr><td colspan=30000 rowspan=30000>").repeated(60) + "core");
    EXPECT_GE(TPagination(*document).PageCount(), 1);
    EXPECT_TRUE(document->PlainText().contains("core"));
}

TEST(Documents, ReadTurnedCellsTheirOwnPaddingsAndTheSpacingBetweenCells) {
    // Each file: a row whose first cell runs upward and whose second runs downward; the first cell has its own left
    // padding of half an inch, top of 6 points and right of a quarter inch; the cells stand 0.25 inches apart.
    const QByteArray cell = "<w:tc><w:tcPr><w:tcW w:w='3000' w:type='dxa'/>";
    const QByteArray docx =
        Docx("<w:tbl><w:tblPr><w:tblCellSpacing w:w='180' w:type='dxa'/></w:tblPr><w:tblGrid><w:gridCol w:w='3000'/>"
             "<w:gridCol w:w='3000'/></w:tblGrid><w:tr>" +
             cell +
             "<w:tcMar><w:top w:w='120' w:type='dxa'/><w:left w:w='720' w:type='dxa'/><w:right w:w='360' "
             "w:type='dxa'/></w:tcMar><w:textDirection w:val='btLr'/></w:tcPr><w:p>" +
             TextRun("up") + "</w:p></w:tc>" + cell + "<w:textDirection w:val='tbRl'/></w:tcPr><w:p>" +
             TextRun("down") + "</w:p></w:tc></w:tr></w:tbl>");
    // Word writes a cell's left padding as \clpadt and its top as \clpadl.
    const QByteArray rtf = "{\\rtf1\\trowd\\trspdl180\\trspdfl3\\trspdr180\\trspdfr3\\clpadt720\\clpadft3\\clpadl120"
                           "\\clpadfl3\\clpadr360\\clpadfr3\\cltxbtlr\\cellx3000\\cltxtbrl\\cellx6000\\pard\\intbl up"
                           "\\cell down\\cell\\row}";
    const std::pair<const char*, TStory> files[] = {{"docx", Open(docx)->Model().Body},
                                                    {"rtf", Open(rtf)->Model().Body}};
    for (const auto& [kind, body] : files) {
        ASSERT_FALSE(body.empty()) << kind;
        const TStoryTable* table = body[0].Table();
        ASSERT_TRUE(table) << kind;
        ASSERT_EQ(table->Rows.at(0).Cells.size(), 2u) << kind;
        const TStoryCell& first = table->Rows[0].Cells[0];
        EXPECT_EQ(first.Flow, TTextFlow::Upward) << kind;
        EXPECT_EQ(table->Rows[0].Cells[1].Flow, TTextFlow::Downward) << kind;
        EXPECT_EQ(first.Padding, 720) << kind;
        EXPECT_EQ(first.PaddingRight, 360) << kind;
        EXPECT_EQ(first.PaddingAbove, 120) << kind;
        EXPECT_EQ(table->CellSpacing, 360) << kind;
        EXPECT_EQ(StoryText(first.Content), "up") << kind;
    }
    // A DrawingML text box whose lines run upward, beside the text and over it.
    for (const char* wrap : {"<wp:wrapSquare/>", ""}) {
        const TStory boxed =
            ReadDocx(AsBytes(Docx("<w:p><w:r><w:drawing><wp:anchor><wp:extent cx='914400' cy='2743200'/>" +
                                  QByteArray(wrap) +
                                  "<a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p>" + TextRun("box") +
                                  "</w:p></w:txbxContent></wps:txbx><wps:bodyPr vert='vert270'/></wps:wsp>"
                                  "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>")))
                .Body;
        const auto box = std::ranges::find_if(boxed, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(box, boxed.end()) << wrap;
        EXPECT_EQ(box->Table()->Rows.at(0).Cells.at(0).Flow, TTextFlow::Upward) << wrap;
    }
    // The same of a Word 97 row: the cells' flags turn them downward and upward, a modifier turns the second upward
    // after all, another gives both a left padding and a default spacing.
    TDocParagraph paragraph;
    ApplyParagraphSprms(AsBytes(QByteArray::fromHex("08D63000 02 0000 B80B 7017"
                                                    "0400 0000 00000000 00000000 00000000 00000000"
                                                    "0C00 0000 00000000 00000000 00000000 00000000"
                                                    "2976 0102 0300"
                                                    "32D6 06 00 02 02 03 D002"
                                                    "33D6 06 00 02 0F 03 B400")),
                        paragraph);
    ASSERT_EQ(paragraph.Row.Cells.size(), 2u);
    EXPECT_EQ(paragraph.Row.Cells[0].Cell.Flow, TTextFlow::Downward);
    EXPECT_EQ(paragraph.Row.Cells[1].Cell.Flow, TTextFlow::Upward);
    EXPECT_EQ(paragraph.Row.Cells[1].Cell.Padding, 720);
    EXPECT_EQ(paragraph.Row.CellSpacing, 360);
}

TEST(ParagraphBorders, AreReadFromEachFormatAndPaintedAsOneBox) {
    // "plain", then "one" and "two" on yellow, with red borders of 1.5 points, 4 points from the text, on all four
    // sides and between them.
    QByteArray borders = "<w:pBdr>";
    for (const char* side : {"top", "left", "bottom", "right", "between"})
        borders += "<w:" + QByteArray(side) + " w:val='single' w:sz='12' w:space='4' w:color='FF0000'/>";
    const auto boxed = [&](const char* text) {
        return "<w:p><w:pPr>" + borders + "</w:pBdr><w:shd w:val='clear' w:fill='FFFF00'/></w:pPr>" + TextRun(text) +
               "</w:p>";
    };
    // Word 97's borders, of width, type, colour and space; and its shading, yellow behind.
    QByteArray sprms;
    for (const char* sprm : {"2464", "2564", "2664", "2764", "2864"})
        sprms += QByteArray::fromHex(sprm) + QByteArray::fromHex("0C010604");
    sprms += QByteArray::fromHex("2D44E000");
    const struct {
        const char* Format;
        TDocumentModel Model;
    } cases[] = {
        {"docx", Open(Docx("<w:p>" + TextRun("plain") + "</w:p>" + boxed("one") + boxed("two")))->Model()},
        {"rtf", ReadRtf(AsBytes(QByteArray(R"({\rtf1{\colortbl;\red255\green0\blue0;\red255\green255\blue0;})"
                                           R"(plain\par\pard\box\brdrs\brdrw30\brsp80\brdrcf1)"
                                           R"(\brdrbtw\brdrs\brdrw30\brsp80\brdrcf1\cbpat2 one\par two\par})")))},
        {"doc", ReadDoc(AsBytes(WordDocument(QStringLiteral("plain\rone\rtwo\r"), 6, sprms)))},
    };
    for (const auto& c : cases) {
        const TParaStyle& one = ParagraphWith(c.Model.Body, "one").Style;
        for (const TStoryBorder& border : one.Borders)
            EXPECT_EQ(std::tuple(border.Width, border.Space, border.Color, border.Style),
                      std::tuple(30, 80, QColor(Qt::red), TBorderStyle::Single))
                << c.Format;
        EXPECT_EQ(one.Background, QColor(Qt::yellow)) << c.Format;
        EXPECT_TRUE(SharesBorders(one, ParagraphWith(c.Model.Body, "two").Style)) << c.Format;
        EXPECT_FALSE(HasBorders(ParagraphWith(c.Model.Body, "plain").Style.Borders)) << c.Format;

        // Painted at a layout unit a pixel.
        TRichDocument document;
        document.AppendModel(c.Model);
        const TPagination pages(document);
        QImage page(pages.PaperOf(0).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        const auto isRed = [&](int x, int y) {
            const QRgb pixel = page.pixel(x, y);
            return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
        };
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (isRed(x, y))
                    box |= QRect(x, y, 1, 1);
        ASSERT_FALSE(box.isEmpty()) << c.Format;
        // The left side stands 4 points and its width before the text, and runs down unbroken beside both paragraphs.
        const double textLeft = c.Model.Page.Margins.left() / TRichDocument::TwipsPerLayoutUnit;
        EXPECT_NEAR(box.left(), textLeft - 8 - 3, 1.5) << c.Format;
        int leftGaps = 0;
        for (int y = box.top() + 2; y < box.bottom() - 2; ++y)
            leftGaps += !isRed(box.left() + 1, y);
        EXPECT_EQ(leftGaps, 0) << c.Format;
        // Across the middle: the top, the line between them and the bottom.
        int lines = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            lines += isRed(box.center().x(), y) && !isRed(box.center().x(), y - 1);
        EXPECT_EQ(lines, 3) << c.Format;
        // The shading reaches up to the top border, over the space above the text.
        EXPECT_EQ(page.pixelColor(box.left() + 6, box.top() + 6), QColor(Qt::yellow)) << c.Format;
        // The text of each lies within the box.
        EXPECT_GT(box.height(), 2 * 8 + 2 * 3 + 2 * 20) << c.Format;
    }
}

TEST(ParagraphBorders, ReadEachStyleOfTheThreeFormats) {
    // A bottom border of each style: by its name, by its Word 97 line kind, and by its RTF word.
    const struct {
        const char* Name;
        uint8_t Kind;
        const char* Word;
        TBorderStyle Style;
    } cases[] = {{"single", 1, "brdrs", TBorderStyle::Single},
                 {"thick", 2, "brdrth", TBorderStyle::Thick},
                 {"double", 3, "brdrdb", TBorderStyle::Double},
                 {"dotted", 6, "brdrdot", TBorderStyle::Dotted},
                 {"dashed", 7, "brdrdash", TBorderStyle::Dashed},
                 {"dotDash", 8, "brdrdashd", TBorderStyle::DotDash},
                 {"dotDotDash", 9, "brdrdashdd", TBorderStyle::DotDotDash},
                 {"triple", 10, "brdrtriple", TBorderStyle::Triple},
                 {"thinThickSmallGap", 11, "brdrtnthsg", TBorderStyle::ThinThickSmallGap},
                 {"thickThinSmallGap", 12, "brdrthtnsg", TBorderStyle::ThickThinSmallGap},
                 {"thinThickThinSmallGap", 13, "brdrtnthtnsg", TBorderStyle::ThinThickThinSmallGap},
                 {"thinThickMediumGap", 14, "brdrtnthmg", TBorderStyle::ThinThickMediumGap},
                 {"thickThinMediumGap", 15, "brdrthtnmg", TBorderStyle::ThickThinMediumGap},
                 {"thinThickThinMediumGap", 16, "brdrtnthtnmg", TBorderStyle::ThinThickThinMediumGap},
                 {"thinThickLargeGap", 17, "brdrtnthlg", TBorderStyle::ThinThickLargeGap},
                 {"thickThinLargeGap", 18, "brdrthtnlg", TBorderStyle::ThickThinLargeGap},
                 {"thinThickThinLargeGap", 19, "brdrtnthtnlg", TBorderStyle::ThinThickThinLargeGap},
                 {"wave", 20, "brdrwavy", TBorderStyle::Wave},
                 {"doubleWave", 21, "brdrwavydb", TBorderStyle::DoubleWave},
                 {"dashSmallGap", 22, "brdrdashsm", TBorderStyle::DashSmallGap},
                 {"dashDotStroked", 23, "brdrdashdotstr", TBorderStyle::DashDotStroked},
                 {"threeDEmboss", 24, "brdremboss", TBorderStyle::Emboss},
                 {"threeDEngrave", 25, "brdrengrave", TBorderStyle::Engrave},
                 {"outset", 26, "brdroutset", TBorderStyle::Outset},
                 {"inset", 27, "brdrinset", TBorderStyle::Inset}};
    for (const auto& c : cases) {
        const TDocumentModel models[] = {
            ReadDocx(AsBytes(Docx("<w:p><w:pPr><w:pBdr><w:bottom w:val='" + QByteArray(c.Name) +
                                  "' w:sz='12'/></w:pBdr></w:pPr>" + TextRun("one") + "</w:p>"))),
            ReadDoc(AsBytes(WordDocument(QStringLiteral("one\r"), 0,
                                         QByteArray::fromHex("2664") + QByteArray(1, 12) + QByteArray(1, char(c.Kind)) +
                                             QByteArray(2, 0)))),
            // A shadow's word after the style leaves it as it is.
            ReadRtf(AsBytes("{\\rtf1\\pard\\brdrb\\" + QByteArray(c.Word) + "\\brdrw30\\brdrsh one\\par}"))};
        for (const TDocumentModel& model : models) {
            const TStoryBorder& border = ParagraphWith(model.Body, "one").Style.Borders[BottomSide];
            EXPECT_EQ(border.Style, c.Style) << c.Name << ' ' << &model - models;
            EXPECT_EQ(border.Width, 30) << c.Name << ' ' << &model - models;
        }
    }
}

TEST(ParagraphBorders, AreDrawnInTheLinesOfTheirStyleAndTakeTheirRoom) {
    // A black bottom border six points wide under "one", at 144 pixels an inch: 12 pixels. Down a column through it,
    // the runs of its lines from the top, and whether they are broken along the line, wave across it, or shaded.
    enum class TAlong { Whole, Broken, Waved };
    const struct {
        const char* Name;
        std::vector<int> Runs;
        TAlong Along;
        bool IsShaded;
    } cases[] = {{"single", {12}, TAlong::Whole, false},
                 {"double", {12, 12}, TAlong::Whole, false},
                 {"triple", {12, 12, 12}, TAlong::Whole, false},
                 // The thin line below or right of the thick one: a quarter of its width, with as much between.
                 {"thinThickSmallGap", {12, 3}, TAlong::Whole, false},
                 {"thickThinSmallGap", {3, 12}, TAlong::Whole, false},
                 {"thinThickThinMediumGap", {6, 12, 6}, TAlong::Whole, false},
                 {"thinThickLargeGap", {12, 3}, TAlong::Whole, false},
                 {"dotted", {12}, TAlong::Broken, false},
                 {"dashDotStroked", {12}, TAlong::Broken, false},
                 {"wave", {12}, TAlong::Waved, false},
                 {"threeDEmboss", {12, 12}, TAlong::Whole, true},
                 {"outset", {12}, TAlong::Whole, false}};
    double singleBelow = 0;
    for (const auto& c : cases) {
        const auto document =
            Open(Docx("<w:p><w:pPr><w:pBdr><w:bottom w:val='" + QByteArray(c.Name) +
                      "' w:sz='48' w:space='0' w:color='000000'/></w:pBdr></w:pPr>" + TextRun("one") + "</w:p><w:p>" +
                      TextRun("after") +
                      "</w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:left='1440' "
                      "w:bottom='1440' w:right='1440'/></w:sectPr>"));
        const TPagination pages(*document);
        QImage page(pages.PaperOf(0).toSize(), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        // Beyond the text, halfway across.
        const auto isInk = [&](int x, int y) { return qGray(page.pixel(x, y)) < 200; };
        const int x = page.width() / 2;
        // Dots and dashes cover one of a few columns.
        const auto isInkNear = [&](int y) {
            for (int along = x; along < x + 30; ++along)
                if (isInk(along, y))
                    return true;
            return false;
        };
        std::vector<std::pair<int, int>> runs;
        for (int y = 0; y < page.height() / 2; ++y)
            if (isInkNear(y)) {
                if (runs.empty() || runs.back().second != y)
                    runs.emplace_back(y, y);
                runs.back().second = y + 1;
            }
        if (c.Along != TAlong::Waved) {
            ASSERT_EQ(runs.size(), c.Runs.size()) << c.Name;
            for (size_t i = 0; i < runs.size(); ++i)
                EXPECT_NEAR(runs[i].second - runs[i].first, c.Runs[i], 1.5) << c.Name << ' ' << i;
        }
        // Along the middle row of the lines, or across the rows that a wave swings over.
        ASSERT_FALSE(runs.empty()) << c.Name;
        const int middle = (runs.front().first + runs.front().second) / 2;
        int breaks = 0;
        for (int along = x; along < x + 200; ++along)
            breaks += isInk(along, middle) != isInk(along + 1, middle);
        int top = page.height(), bottom = 0;
        for (int along = x; along < x + 200; ++along)
            for (int y = runs.front().first - 24; y < runs.front().second + 24; ++y)
                if (isInk(along, y)) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
        EXPECT_EQ(breaks > 4, c.Along != TAlong::Whole) << c.Name;
        if (c.Along == TAlong::Waved)
            EXPECT_GT(bottom - top, 2 * 12) << c.Name;
        else
            EXPECT_LE(bottom - top, runs.back().second - runs.front().first + 1) << c.Name;
        // A shaded border has a light line and a dark one.
        const int outer = qGray(page.pixel(x, (runs.front().first + runs.front().second) / 2));
        const int inner = qGray(page.pixel(x, (runs.back().first + runs.back().second) / 2));
        EXPECT_EQ(std::abs(outer - inner) > 40, c.IsShaded) << c.Name;
        // The next paragraph stands below all the lines.
        const QTextBlock after = document->findBlockByNumber(1);
        const double below = document->documentLayout()->blockBoundingRect(after).top();
        if (std::string_view(c.Name) == "single") {
            singleBelow = below;
        } else if (std::string_view(c.Name) == "triple") {
            EXPECT_NEAR(below - singleBelow, 4 * 12, 1.5);
        }
    }
}

TEST(PageBorders, AreEachSectionsOwnWithTheFirstPageOfTheSection) {
    // Three pages: the first section's page has no borders; the second section's two pages have a left border on its
    // first page alone, in DOCX and in RTF.
    const QByteArray pageBreak = "<w:p><w:r><w:br w:type='page'/></w:r></w:p>";
    const QByteArray docx =
        Docx("<w:p><w:pPr><w:sectPr><w:pgSz w:w='12240' w:h='15840'/></w:sectPr></w:pPr>" + TextRun("one") +
             "</w:p><w:p>" + TextRun("two") + "</w:p>" + pageBreak + "<w:p>" + TextRun("three") +
             "</w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgBorders w:offsetFrom='page' "
             "w:display='firstPage'><w:left w:val='thinThickSmallGap' w:sz='32' w:space='24' w:color='800000'/>"
             "</w:pgBorders></w:sectPr>");
    const QByteArray rtf = R"({\rtf1{\colortbl;\red128\green0\blue0;}\paperw12240\paperh15840\sectd one\par\sect)"
                           R"(\sectd\pgbrdropt33\pgbrdrl\brdrtnthsg\brdrw80\brsp480\brdrcf1 two\page three\par})";
    for (const QByteArray& file : {docx, rtf}) {
        const auto document = Open(file);
        const TDocumentModel model = document->Model();
        ASSERT_EQ(model.Page.LaterSections.size(), 1u) << file.left(20).constData();
        EXPECT_EQ(model.Page.PageBorders[LeftSide].Width, 0) << file.left(20).constData();
        EXPECT_EQ(model.Page.LaterSections[0].PageBorders[LeftSide].Style, TBorderStyle::ThinThickSmallGap);
        const TPagination pages(*document);
        ASSERT_EQ(pages.PageCount(), 3) << file.left(20).constData();
        for (int page = 0; page < 3; ++page) {
            QImage image(1224, 1584, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            pages.PaintPage(painter, page, image.rect());
            painter.end();
            // The thick line outside, from 24 points in.
            EXPECT_EQ(image.pixelColor(50, 800) == QColor(0x80, 0, 0), page == 1) << file.left(20).constData() << page;
        }
    }
}

TEST(FramedParagraphs, AreReadFromEachFormatAsBoxesAtTheirPlace) {
    // "Framed" 3 inches from the page's left and 5 from its top, 2 inches wide, with no text beside it.
    const struct {
        const char* Format;
        TDocumentModel Model;
    } cases[] = {
        {"docx",
         ReadDocx(AsBytes(Docx("<w:p>" + TextRun("Before") +
                               "</w:p><w:p><w:pPr><w:framePr w:w='2880' w:wrap='none' w:hAnchor='page' w:x='4320' "
                               "w:vAnchor='page' w:y='7200'/></w:pPr>" +
                               TextRun("Framed") + "</w:p>")))},
        {"rtf", ReadRtf(AsBytes(R"({\rtf1 Before\par\pard\phpg\posx4320\pvpg\posy7200\absw2880\nowrap Framed\par})"))},
        {"doc", ReadDoc(AsBytes(WordDocument(QStringLiteral("Before\rFramed\r"), 7,
                                             QByteArray::fromHex("1B2690 1884E010 1984211C 1A84400B 232403"))))},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(c.Model.Body.size(), 2u) << c.Format;
        const TStoryTable* box = c.Model.Body[1].Table();
        ASSERT_TRUE(box) << c.Format;
        EXPECT_EQ(box->Float, TFloat::Over) << c.Format;
        EXPECT_EQ(std::tuple(box->Place.Across, box->Place.Down),
                  std::tuple(TBoxPlace::TFrom::Page, TBoxPlace::TFrom::Page))
            << c.Format;
        EXPECT_NEAR(box->Place.Offset.x(), 4320, 1) << c.Format;
        EXPECT_NEAR(box->Place.Offset.y(), 7200, 1) << c.Format;
        EXPECT_EQ(box->Rows.at(0).Cells.at(0).Width, 2880) << c.Format;
        EXPECT_EQ(StoryText(box->Rows[0].Cells[0].Content), "Framed") << c.Format;
    }
    // A page number framed at the right of a footer, as wide as its text, lies over the footer's text.
    const TDocumentModel footer =
        ReadRtf(AsBytes(R"({\rtf1{\footer\pard\phmrg\posxr\pvpara\posy0 7\par\pard\par}x\par})"));
    const TStoryTable* number = footer.Page.Footer.at(0).Table();
    ASSERT_TRUE(number);
    EXPECT_EQ(number->Float, TFloat::Over);
    EXPECT_TRUE(number->Place.Alignment & Qt::AlignRight);
    EXPECT_EQ(std::tuple(number->Place.Across, number->Place.Down),
              std::tuple(TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Anchor));
    EXPECT_TRUE(number->Place.FitsWidth);
    EXPECT_EQ(StoryText(number->Rows.at(0).Cells.at(0).Content), "7");
}

TEST(Documents, WidenTheLettersOfARunByItsScale) {
    const struct {
        QByteArray File;
        int Scale;
    } cases[] = {
        {Docx("<w:p>" + TextRun("wide", "<w:w w:val='200'/>") + "</w:p>"), 200},
        {Docx("<w:p>" + TextRun("wide", "<w:w w:val='80%'/>") + "</w:p>"), 80}, // the strict form
        {Docx("<w:p>" + TextRun("wide", "<w:w w:val='9000'/>") + "</w:p>"), 600},
        {Docx("<w:p>" + TextRun("wide", "<w:w w:val='0'/>") + "</w:p>"), 100},
        {"{\\rtf1\\f0 {\\charscalex200 wide}\\par}", 200},
        {"{\\rtf1\\f0 {\\charscalex0 wide}\\par}", 100},
        {WordDocument(QStringLiteral("wide\r"), 0, QByteArray::fromHex("5248C800")), 200},
    };
    const auto width = [](const QFont& font) {
        return QFontMetricsF(font, TRichDocument::LayoutDevice()).horizontalAdvance(QStringLiteral("wide"));
    };
    for (const auto& c : cases) {
        const auto document = Open(c.File);
        const QFont font = document->begin().begin().fragment().charFormat().font();
        QFont plain = font;
        plain.setStretch(QFont::AnyStretch);
        EXPECT_NEAR(width(font), width(plain) * c.Scale / 100, width(plain) * 0.03) << &c - cases;
    }
}

TEST(Documents, RaiseAndLowerTextByItsOwnAmount) {
    // In half-points; RTF's words without a number move text by 3 points. Raised text is no superscript.
    const struct {
        QByteArray File;
        int Raise;
    } cases[] = {
        {Docx("<w:p>" + TextRun("moved", "<w:position w:val='6'/>") + "</w:p>"), 60},
        {Docx("<w:p>" + TextRun("moved", "<w:position w:val='-9'/>") + "</w:p>"), -90},
        {Docx("<w:p>" + TextRun("moved", "<w:position w:val='99999'/>") + "</w:p>"), MaxRaise},
        {Docx("<w:p>" + TextRun("moved", "<w:rStyle w:val='up'/>") + "</w:p>",
              {{"styles", "<w:style w:type='character' w:styleId='up'><w:rPr><w:position w:val='4'/></w:rPr>"
                          "</w:style>"}}),
         40},
        {"{\\rtf1\\f0 {\\up6 moved}\\par}", 60},
        {"{\\rtf1\\f0 {\\dn moved}\\par}", -60},
        {"{\\rtf1\\f0 {\\up6\\dn8 moved}\\par}", -80},
        {"{\\rtf1\\f0 {\\up6\\up0 moved}\\par}", 0},
        {WordDocument(QStringLiteral("moved\r"), 0, QByteArray::fromHex("4548F6FF")), -100},
    };
    for (const auto& c : cases) {
        const TCharStyle style = StyleOf(Open(c.File)->Model().Body, "moved");
        EXPECT_EQ(style.Raise, c.Raise) << c.File.right(120).constData();
        EXPECT_EQ(style.Script, TScript::Normal) << c.File.right(120).constData();
    }
}

TEST(Documents, SetRightToLeftTextInItsOwnFont) {
    const QByteArray fonts = "<w:rFonts w:ascii='Arial' w:cs='Courier New'/>";
    const QByteArray theme = "<a:themeElements><a:fontScheme><a:minorFont><a:latin typeface='Arial'/>"
                             "<a:cs typeface='Courier New'/></a:minorFont></a:fontScheme></a:themeElements>";
    const struct {
        QByteArray File;
        const char* Font;
    } cases[] = {
        {Docx("<w:p>" + TextRun("rtl", fonts + "<w:rtl/>") + TextRun("ltr", fonts) + "</w:p>"), "Courier New"},
        {Docx("<w:p>" + TextRun("rtl", "<w:rFonts w:ascii='Arial' w:cstheme='minorBidi'/><w:cs/>") +
                  TextRun("ltr", "<w:rFonts w:ascii='Arial' w:cstheme='minorBidi'/>") + "</w:p>",
              {{"theme", theme}}),
         "Courier New"},
        // A theme that names no font for complex scripts leaves them the run's own.
        {Docx("<w:p>" + TextRun("rtl", "<w:rFonts w:ascii='Arial' w:cstheme='minorBidi'/><w:rtl/>") +
              TextRun("ltr", "<w:rFonts w:ascii='Arial'/><w:u w:val='single'/>") + "</w:p>"),
         "Arial"},
        {"{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\af1 {\\rtlch rtl}{\\ltrch ltr}\\par}", "Courier New"},
    };
    for (const auto& c : cases) {
        const TStory story = Open(c.File)->Model().Body;
        EXPECT_EQ(StyleOf(story, "rtl").Font, c.Font) << c.File.right(150).constData();
        EXPECT_EQ(StyleOf(story, "ltr").Font, "Arial") << c.File.right(150).constData();
    }
    // The font of a binary document's right-to-left text is the second of its font table.
    const TStory doc =
        Open(WordDocument(QStringLiteral("rtl\r"), 0, QByteArray::fromHex("5A0801 5E4A0100")))->Model().Body;
    EXPECT_EQ(StyleOf(doc, "rtl").Font, "Courier New");
}

TEST(Documents, SetAFontThatIsNotInstalledInTheOneThatTheirFontTableGivesInItsPlace) {
    using enum TFontFamily;
    const QByteArray fontTable = "<w:font w:name='inherit'><w:altName w:val='Times New Roman'/>"
                                 "<w:family w:val='roman'/><w:pitch w:val='default'/></w:font>"
                                 "<w:font w:name='Nobody'><w:family w:val='swiss'/><w:pitch w:val='fixed'/></w:font>"
                                 // The Latin letters of a Japanese font are of a fixed pitch.
                                 "<w:font w:name='Nobody Japanese'><w:charset w:val='80'/><w:family w:val='modern'/>"
                                 "<w:pitch w:val='fixed'/></w:font>";
    const struct {
        QByteArray File;
        const char* Font;
        TFontFallback Fallback;
        const char* Face;
    } cases[] = {
        {Docx("<w:p>" + TextRun("x", "<w:rFonts w:ascii='inherit' w:hAnsi='inherit'/>") + "</w:p>",
              {{"fontTable", fontTable}}),
         "inherit",
         {"Times New Roman", Roman},
         "Liberation Serif"},
        {Docx("<w:p>" + TextRun("x", "<w:rFonts w:ascii='Nobody'/>") + "</w:p>", {{"fontTable", fontTable}}),
         "Nobody",
         {{}, Swiss, true},
         "Liberation Mono"},
        {Docx("<w:p>" + TextRun("x", "<w:rFonts w:ascii='Nobody Japanese'/>") + "</w:p>", {{"fontTable", fontTable}}),
         "Nobody Japanese",
         {},
         "Liberation Sans"},
        {R"({\rtf1{\fonttbl{\f0\fmodern\fcharset128\fprq1 Nobody;}}\f0 x\par})", "Nobody", {}, "Liberation Sans"},
        {R"({\rtf1{\fonttbl{\f0\froman\fprq2 inherit{\*\falt Times New Roman};}}\f0 x\par})",
         "inherit",
         {"Times New Roman", Roman},
         "Liberation Serif"},
        // The old form of the alternative, with no star; the name stays the font's own.
        {R"({\rtf1{\fonttbl{\f0\fswiss Nobody{\falt Courier New};}{\f1\fmodern Other;}}\f0 x\par})",
         "Nobody",
         {"Courier New", Swiss},
         "Liberation Mono"},
        {R"({\rtf1{\fonttbl{\f0\fnil\fprq1{\*\panose 02000000000000000000}Nobody;}}\f0 x\par})",
         "Nobody",
         {{}, Unknown, true},
         "Liberation Mono"},
    };
    for (const auto& c : cases) {
        const TCharStyle style = StyleOf(Open(c.File)->Model().Body, "x");
        EXPECT_EQ(style.Font, c.Font);
        EXPECT_EQ(style.Fallback, c.Fallback) << c.File.right(150).constData();
        EXPECT_EQ(QFontInfo(ToFormat(style).font()).family(), c.Face) << c.File.right(150).constData();
        // The text keeps it while it is edited, until another font is chosen for it.
        QTextCharFormat edited = ToFormat(style);
        EXPECT_EQ(ToStyle(edited, {}).Fallback, c.Fallback);
        edited.setFontFamilies(FontFamilies("Arial"));
        EXPECT_EQ(ToStyle(edited, {}).Fallback, TFontFallback());
    }
}

TEST(Docx, KeepsTrackedChangesWithTheirAuthorsAndTimes) {
    const auto change = [](const char* kind, const char* author, const QByteArray& runs) {
        return "<w:" + QByteArray(kind) + " w:id='1' w:author='" + author + "' w:date='2024-05-06T07:08:09Z'>" + runs +
               "</w:" + kind + '>';
    };
    const QByteArray deletedMark = "<w:pPr><w:rPr><w:del w:id='2' w:author='Bob'/></w:rPr></w:pPr>";
    const auto TextRun = [](const QByteArray& text) {
        return "<w:r><w:t xml:space='preserve'>" + text + "</w:t></w:r>";
    };
    const QByteArray body =
        "<w:p>" + TextRun("kept ") + change("ins", "Ann", TextRun("new")) +
        change("del", "Bob", "<w:r><w:delText>old</w:delText></w:r>") + change("moveFrom", "Ann", TextRun("away")) +
        change("moveTo", "Ann", TextRun(" here")) + "</w:p><w:p>" + deletedMark + TextRun("one") +
        change("del", "Bob", "<w:r><w:delText>gone</w:delText></w:r>") + "</w:p><w:p>" + deletedMark +
        change("del", "Bob", "<w:r><w:delText>all</w:delText></w:r>") + "</w:p><w:p>" + TextRun("last") + "</w:p>";
    // Shown as if the changes were accepted.
    const auto document = Open(Docx(body, {{"settings", "<w:revisionView w:markup='0'/>"}}));
    EXPECT_EQ(document->PlainText(), "kept new here\none\nlast");
    const TDocumentModel model = document->Model();
    EXPECT_EQ(model.Authors, (std::vector<QString>{"Ann", "Bob"}));
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone::utc());
    const struct {
        const char* Text;
        TRevisionMark Revision;
    } cases[] = {{"kept ", {}},
                 {"new", {TRevision::Inserted, 0, time}},
                 {"old", {TRevision::Deleted, 1, time}},
                 // A move without the marks of its range is kept as a move all the same.
                 {"away", {TRevision::Deleted, 0, time, 1}},
                 {" here", {TRevision::Inserted, 0, time, 1}},
                 {"gone", {TRevision::Deleted, 1, time}},
                 {"all", {TRevision::Deleted, 1, time}}};
    for (const auto& c : cases)
        EXPECT_EQ(StyleOf(model.Body, c.Text).Revision, c.Revision) << c.Text;
    EXPECT_EQ(ParagraphWith(model.Body, "all").MarkStyle.Revision, (TRevisionMark{TRevision::Deleted, 1}));
    EXPECT_EQ(ParagraphWith(model.Body, "one").MarkStyle.Revision.Kind, TRevision::Deleted);
    EXPECT_EQ(ParagraphWith(model.Body, "last").MarkStyle.Revision.Kind, TRevision::None);
    // The paragraph of deleted text takes no room on the page.
    std::vector<double> tops;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        if (block.isVisible())
            tops.push_back(document->documentLayout()->blockBoundingRect(block).top());
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_NEAR(tops[2] - tops[1], tops[1] - tops[0], 0.01);
}

TEST(TrackedChanges, AreShownMarkedWhereTheDocumentAsksAndLeftOutWhereItDoesNot) {
    const QByteArray body = "<w:p><w:r><w:t xml:space='preserve'>kept </w:t></w:r><w:ins w:author='Ann'>" +
                            TextRun("new") + "</w:ins><w:del w:author='Bob'><w:r><w:rPr><w:u w:val='single'/>" +
                            "</w:rPr><w:delText>old</w:delText></w:r></w:del></w:p>";
    const struct {
        const char* Name;
        QByteArray File;
        bool Shows;
    } cases[] = {
        {"docx without settings", Docx(body), true},
        {"docx showing", Docx(body, {{"settings", "<w:revisionView w:formatting='0'/>"}}), true},
        {"docx not showing", Docx(body, {{"settings", "<w:revisionView w:markup='0'/>"}}), false},
        {"docx without deletions", Docx(body, {{"settings", "<w:revisionView w:insDel='false'/>"}}), false},
        {"rtf", R"({\rtf1{\*\revtbl{Ann;}{Bob;}}kept {\revised\revauth0 new}{\deleted\revauthdel1\ul old}\par})", true},
    };
    for (const auto& c : cases) {
        const auto original = Open(c.File);
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const std::unique_ptr<TRichDocument> saved = Open(WriteDocument(*original, format));
            for (const TRichDocument* document : {original.get(), saved.get()}) {
                const std::string name = c.Name + std::string(document == saved.get() ? " saved" : "");
                // What is copied, searched and extracted is the text without its deletions.
                EXPECT_EQ(document->PlainText(), "kept new") << name;
                const bool shows = c.Shows || (document == saved.get() && format == TDocumentFormat::Rtf);
                EXPECT_EQ(document->toPlainText(), shows ? "kept newold" : "kept new") << name;
                const QTextBlock block = document->begin();
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    const QTextCharFormat look = fragment.charFormat();
                    const QString text = fragment.text();
                    EXPECT_EQ(look.fontUnderline(), (text == "new" && shows) || text == "old") << name << text;
                    EXPECT_EQ(look.fontStrikeOut(), text == "old") << name << text;
                    if (text != "kept " && shows) {
                        EXPECT_EQ(look.foreground().color(), RevisionColor(text == "new" ? 0 : 1)) << name << text;
                    }
                }
                // The marks are only shown: the text keeps its own look.
                const TDocumentModel model = document->Model();
                EXPECT_EQ(model.Page.ShowsRevisions, shows) << name;
                EXPECT_FALSE(StyleOf(model.Body, "new").Underline) << name;
                EXPECT_TRUE(StyleOf(model.Body, "old").Underline) << name;
                EXPECT_FALSE(StyleOf(model.Body, "old").Strike) << name;
                EXPECT_FALSE(StyleOf(model.Body, "old").Color.isValid()) << name;
            }
        }
    }
}

TEST(TrackedChanges, AreKeptOnceWhereTheLayoutSplitsTheirParagraph) {
    // The space above the first paragraph of a page is kept by a line of its own before it.
    const auto document = Open(Docx("<w:p><w:pPr><w:spacing w:before='480'/></w:pPr>" + TextRun("kept") +
                                        "<w:del w:author='Bob'><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>",
                                    {{"settings", "<w:revisionView w:markup='0'/>"}}));
    ASSERT_TRUE(WritePdf(*document, {}));
    const TStory body = document->Model().Body;
    ASSERT_EQ(body.size(), 1u);
    const std::vector<TStoryRun>& runs = body[0].Paragraph()->Runs;
    EXPECT_EQ(std::ranges::count(runs, QStringLiteral("gone"), &TStoryRun::Text), 1);
    EXPECT_EQ(StoryText(body), "kept");
}

TEST(TrackedChanges, KeepChangesOfLookWithTheLookBefore) {
    // Made bold where it was italic, and centred where it was aligned right, by Ann on 2024-05-06 at 07:08.
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc());
    const QByteArray change = " w:author='Ann' w:date='2024-05-06T07:08:00Z'";
    const auto TextRun = [](const QByteArray& text, const QByteArray& properties = {}) {
        return "<w:r><w:rPr>" + properties + "</w:rPr><w:t xml:space='preserve'>" + text + "</w:t></w:r>";
    };
    const QByteArray docx = Docx(
        "<w:p><w:pPr><w:jc w:val='center'/><w:pPrChange w:id='1'" + change +
        "><w:pPr><w:jc w:val='right'/></w:pPr></w:pPrChange></w:pPr>" + TextRun("same ") +
        TextRun("changed", "<w:b/><w:rPrChange w:id='2'" + change + "><w:rPr><w:i/></w:rPr></w:rPrChange>") + "</w:p>");
    const QByteArray rtf = R"({\rtf1{\*\revtbl{Unknown;}{Ann;}}\pard\qc\prauth1\prdate667234760{\*\oldpprops\pard\qr})"
                           R"(same {\b\crauth1\crdate667234760{\*\oldcprops\i}changed}\par})";
    // [MS-DOC] sprmCPropRMark and sprmPPropRMark after bold and centred: on, author 1, the time. The format keeps no
    // look before.
    const QByteArray mark = QByteArray::fromHex("07 01 0100") + TByteWriter().U32(ToDttm(time)).Take();
    const QByteArray doc =
        WordDocument(QStringLiteral("same changed\r"), 5,
                     QByteArray::fromHex("350801 612401 89CA") + mark + QByteArray::fromHex("3FC6") + mark);
    const struct {
        const char* Name;
        QByteArray File;
        bool KeepsLookBefore;
    } cases[] = {{"docx", docx, true}, {"rtf", rtf, true}, {"doc", doc, false}};
    for (const auto& c : cases) {
        const auto original = Open(c.File);
        for (const auto& [format, name] : {std::pair(std::optional<TDocumentFormat>(), "read"),
                                           std::pair(std::optional(TDocumentFormat::Docx), "saved as docx"),
                                           std::pair(std::optional(TDocumentFormat::Rtf), "saved as rtf"),
                                           std::pair(std::optional(TDocumentFormat::Doc), "saved as doc")}) {
            const std::string where = c.Name + std::string(" ") + name;
            const auto document = format ? Open(WriteDocument(*original, *format)) : Open(c.File);
            const TDocumentModel model = document->Model();
            const auto authorOf = [&](int index) {
                return size_t(index) < model.Authors.size() ? model.Authors[index] : QString::number(index);
            };
            const TCharStyle changed = StyleOf(model.Body, "changed");
            EXPECT_FALSE(StyleOf(model.Body, "same ").LookChange.IsOn) << where;
            ASSERT_TRUE(changed.LookChange.IsOn) << where;
            EXPECT_TRUE(changed.Bold) << where;
            EXPECT_EQ(changed.LookChange.Time, time) << where;
            const TParagraph& paragraph = ParagraphWith(model.Body, "changed");
            EXPECT_EQ(paragraph.Style.Alignment, TAlignment::Center) << where;
            ASSERT_TRUE(paragraph.Style.LookChange.IsOn) << where;
            EXPECT_EQ(paragraph.Style.LookChange.Time, time) << where;
            if (c.File != doc) {
                EXPECT_EQ(authorOf(changed.LookChange.Author), "Ann") << where;
                EXPECT_EQ(authorOf(paragraph.Style.LookChange.Author), "Ann") << where;
            }
            // Saved as DOCX, a change without the look before says that there was none of its own.
            if (!c.KeepsLookBefore && !format) {
                EXPECT_FALSE(changed.LookChange.Before) << where;
                EXPECT_FALSE(paragraph.Style.LookChange.Before) << where;
            }
            if (c.KeepsLookBefore && format != TDocumentFormat::Doc) {
                ASSERT_TRUE(changed.LookChange.Before) << where;
                ASSERT_TRUE(paragraph.Style.LookChange.Before) << where;
                EXPECT_TRUE(changed.LookChange.Before->Italic) << where;
                EXPECT_FALSE(changed.LookChange.Before->Bold) << where;
                EXPECT_EQ(paragraph.Style.LookChange.Before->Alignment, TAlignment::Right) << where;
            }
        }
    }
    // A look before that holds more of them, as a damaged file may, is read without going deeper.
    constexpr int Depth = 100000;
    const QByteArray deep = R"({\rtf1{\b\crauth0)" + QByteArray(R"({\*\oldcprops\i )").repeated(Depth) +
                            QByteArray("}").repeated(Depth) + R"(deep}\par})";
    EXPECT_EQ(Open(deep)->PlainText(), "deep");
}

TEST(TrackedChanges, KeepATableDeletedWholeThatIsNotShown) {
    const QByteArray bob = " w:author='Bob' w:date='2024-05-06T07:08:00Z'";
    QByteArray rows;
    for (const char* text : {"gone", "lost"})
        rows += "<w:tr><w:trPr><w:del w:id='1'" + bob + "/></w:trPr><w:tc><w:p><w:pPr><w:rPr><w:del w:id='2'" + bob +
                "/></w:rPr></w:pPr><w:del w:id='3'" + bob + "><w:r><w:delText>" + text +
                "</w:delText></w:r></w:del></w:p></w:tc></w:tr>";
    const QByteArray body = "<w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol w:w='3000'/>"
                            "</w:tblGrid>" +
                            rows + "</w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>";
    // Each row's text, and whether the row is deleted.
    const auto rowsOf = [](const TDocumentModel& model) {
        QStringList rows;
        for (const TStoryBlock& block : model.Body)
            if (const TStoryTable* table = block.Table())
                for (const TStoryRow& row : table->Rows) {
                    QString text;
                    for (const TStoryBlock& inner : row.Cells.at(0).Content)
                        for (const TStoryRun& run : inner.Paragraph()->Runs)
                            text += run.Text;
                    rows << text + (row.Revision.Kind == TRevision::Deleted ? ":deleted" : ":kept");
                }
        return rows;
    };
    const QStringList deleted = {"gone:deleted", "lost:deleted"};
    // Shown as if the changes were accepted, the table is not shown, but its rows stay for saving, still deleted: in
    // the window's model, and in each format saved from it, also when that is saved again.
    const auto accepted = Open(Docx(body, {{"settings", "<w:revisionView w:markup='0'/>"}}));
    EXPECT_EQ(accepted->PlainText(), "before\nafter");
    EXPECT_FALSE(accepted->toPlainText().contains("gone"));
    EXPECT_EQ(rowsOf(accepted->Model()), deleted);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
        const auto saved = Open(WriteDocument(*accepted, format));
        EXPECT_EQ(saved->PlainText(), "before\nafter") << int(format);
        EXPECT_EQ(rowsOf(saved->Model()), deleted) << int(format);
        EXPECT_EQ(rowsOf(Open(WriteDocument(*saved, format))->Model()), deleted) << int(format);
    }
    // Read by another reader: two rows marked deleted, holding their deleted text.
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "d = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "print('|'.join(''.join(t.text for t in r.iter(w + 'delText')) + ':' + "
                         "str(r.find(w + 'trPr/' + w + 'del') is not None) for r in d.iter(w + 'tr')))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*accepted, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "gone:True|lost:True");
}

TEST(TrackedChanges, KeepChangesOfCellsAndOfTheirTablesProperties) {
    const QByteArray ann = " w:author='Ann' w:date='2024-05-06T07:08:00Z'";
    const auto cell = [](const QByteArray& properties, const QByteArray& text) {
        return "<w:tc><w:tcPr><w:tcW w:w='2000' w:type='dxa'/>" + properties + "</w:tcPr><w:p><w:r><w:t>" + text +
               "</w:t></w:r></w:p></w:tc>";
    };
    const QByteArray body = "<w:tbl><w:tblPr><w:jc w:val='center'/><w:tblPrChange w:id='1'" + ann +
                            "><w:tblPr><w:jc w:val='right'/></w:tblPr></w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol "
                            "w:w='2000'/><w:gridCol w:w='2000'/></w:tblGrid>"
                            "<w:tr><w:trPr><w:cantSplit/><w:trPrChange w:id='2'" +
                            ann + "><w:trPr><w:trHeight w:val='500'/></w:trPr></w:trPrChange></w:trPr>" +
                            cell("<w:cellIns w:id='3'" + ann + "/>", "added") +
                            cell("<w:cellDel w:id='4'" + ann + "/>", "removed") + "</w:tr><w:tr>" +
                            cell("<w:shd w:val='clear' w:fill='FFFF00'/><w:tcPrChange w:id='5'" + ann +
                                     "><w:tcPr><w:shd w:val='clear' w:fill='00FF00'/></w:tcPr></w:tcPrChange>",
                                 "shaded") +
                            cell("<w:cellMerge w:id='6' w:vMerge='rest'" + ann + "/>", "split") +
                            "</w:tr></w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>";
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc());
    const auto check = [&](const TDocumentModel& model, const char* where) {
        ASSERT_FALSE(model.Body.empty()) << where;
        const TStoryTable* table = model.Body.front().Table();
        ASSERT_TRUE(table && table->Rows.size() == 2 && table->Rows[0].Cells.size() == 2 &&
                    table->Rows[1].Cells.size() == 2)
            << where;
        const auto isAnns = [&](const TPropertyChange& change) {
            return change.IsOn && change.Time == time && model.Authors.at(change.Author) == "Ann";
        };
        EXPECT_TRUE(isAnns(table->LookChange)) << where;
        ASSERT_TRUE(table->LookChange.TableBefore) << where;
        EXPECT_EQ(std::pair(table->LookChange.TableBefore->Alignment, table->Alignment),
                  std::pair(TAlignment::Right, TAlignment::Center))
            << where;
        EXPECT_TRUE(isAnns(table->Rows[0].LookChange)) << where;
        // With the properties before the change.
        const auto& rowBefore = table->Rows[0].LookChange.RowBefore;
        ASSERT_TRUE(rowBefore) << where;
        EXPECT_EQ(std::tuple(rowBefore->Height, rowBefore->KeepsTogether, table->Rows[0].KeepsTogether),
                  std::tuple(500, false, true))
            << where;
        EXPECT_FALSE(table->Rows[1].LookChange.IsOn) << where;
        const TStoryRow& first = table->Rows[0];
        EXPECT_EQ(first.Cells[0].Revision.Kind, TRevision::Inserted) << where;
        EXPECT_EQ(first.Cells[1].Revision.Kind, TRevision::Deleted) << where;
        EXPECT_EQ(model.Authors.at(first.Cells[1].Revision.Author), "Ann") << where;
        EXPECT_EQ(first.Cells[1].Revision.Time, time) << where;
        // The text of a cell inserted or deleted is inserted or deleted with it.
        EXPECT_EQ(StyleOf(model.Body, "added").Revision.Kind, TRevision::Inserted) << where;
        EXPECT_EQ(StyleOf(model.Body, "removed").Revision.Kind, TRevision::Deleted) << where;
        const TStoryRow& second = table->Rows[1];
        EXPECT_TRUE(isAnns(second.Cells[0].LookChange)) << where;
        ASSERT_TRUE(second.Cells[0].LookChange.CellBefore) << where;
        EXPECT_EQ(second.Cells[0].LookChange.CellBefore->Background, QColor(0x00, 0xFF, 0x00)) << where;
        EXPECT_EQ(second.Cells[0].Background, QColor(0xFF, 0xFF, 0x00)) << where;
        EXPECT_FALSE(second.Cells[1].LookChange.IsOn) << where;
        EXPECT_EQ(second.Cells[1].Merge, TMergeChange::Split) << where;
        EXPECT_TRUE(isAnns(second.Cells[1].MergeChange)) << where;
        EXPECT_EQ(second.Cells[0].Revision.Kind, TRevision::None) << where;
    };
    for (const bool shows : {true, false}) {
        const auto document =
            Open(Docx(body, {{"settings", shows ? QByteArray() : QByteArray("<w:revisionView w:markup='0'/>")}}));
        const char* where = shows ? "shown" : "accepted";
        check(document->Model(), where);
        EXPECT_EQ(document->PlainText(), "added\nshaded\tsplit\nafter") << where;
        // Shown as if the changes were accepted, the deleted cell is left out of its row, but kept for saving.
        QTextFrame::iterator first = document->rootFrame()->begin();
        while (!first.atEnd() && !first.currentFrame())
            ++first;
        const auto* laid = qobject_cast<const QTextTable*>(first.currentFrame());
        ASSERT_TRUE(laid) << where;
        EXPECT_EQ(laid->cellAt(0, 1).format().boolProperty(TextProperty::IsFillerCell), !shows) << where;
        check(Open(WriteDocument(*document, TDocumentFormat::Docx))->Model(), where);
        // Shown marked as the rows' are: the inserted cell's text underlined, the deleted one's struck through.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QString text = it.fragment().text();
                const QTextCharFormat look = it.fragment().charFormat();
                if (text == "added") {
                    EXPECT_EQ(look.fontUnderline(), shows);
                }
                if (text == "removed") {
                    EXPECT_TRUE(shows && look.fontStrikeOut());
                }
            }
    }
    // Read by another reader: each change in the place that the format gives it, with its author.
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "d = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "f = lambda p: [e.get(w + 'author') for e in d.iterfind('.//' + w + p)]\n"
                         "print(f('tblPr/' + w + 'tblPrChange'), f('trPr/' + w + 'trPrChange'), f('tcPr/' + w + "
                         "'cellIns'), f('tcPr/' + w + 'cellDel'), f('tcPr/' + w + 'tcPrChange'), [e.get(w + "
                         "'vMerge') for e in d.iterfind('.//' + w + 'tcPr/' + w + 'cellMerge')])\n"
                         "print([e.get(w + 'val') for e in d.iterfind('.//' + w + 'trPrChange/' + w + 'trPr/' + w + "
                         "'trHeight')], [e.get(w + 'fill') for e in d.iterfind('.//' + w + 'tcPrChange/' + w + 'tcPr/' "
                         "+ w + 'shd')], len(list(d.iterfind('.//' + w + 'trPrChange/' + w + 'trPr/' + w + "
                         "'cantSplit'))), [e.get(w + 'val') for e in d.iterfind('.//' + w + 'tblPrChange/' + w + "
                         "'tblPr/' + w + 'jc')])";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*Open(Docx(body)), TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(),
              "['Ann'] ['Ann'] ['Ann'] ['Ann'] ['Ann'] ['rest']\n['500'] ['00FF00'] 0 ['right']");
}

TEST(TrackedChanges, KeepRowsInsertedOrDeletedWholeAndMovesAsMoves) {
    const auto cell = [](const QByteArray& content) { return "<w:tc><w:p>" + content + "</w:p></w:tc>"; };
    const QByteArray bob = " w:author='Bob' w:date='2024-05-06T07:08:00Z'";
    const auto TextRun = [](const QByteArray& text) {
        return "<w:r><w:t xml:space='preserve'>" + text + "</w:t></w:r>";
    };
    // The rows' own marks say what became of them; Word marks their text too, which the inserted row leaves out.
    const QByteArray table = "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/></w:tblGrid><w:tr>" +
                             cell(TextRun("kept")) + cell({}) + "</w:tr><w:tr><w:trPr><w:del w:id='1'" + bob +
                             "/></w:trPr>" +
                             cell("<w:del w:id='2'" + bob + "><w:r><w:delText>gone</w:delText></w:r></w:del>") +
                             cell({}) + "</w:tr><w:tr><w:trPr><w:ins w:id='3'" + bob + "/></w:trPr>" +
                             cell(TextRun("new")) + cell({}) + "</w:tr></w:tbl>";
    // Two moves, whose places pair by the names of their ranges, not by their order.
    const auto move = [&](const char* kind, const char* name, const QByteArray& text) {
        return "<w:" + QByteArray(kind) + "RangeStart w:id='9' w:name='" + name + "'/><w:" + kind + " w:id='10'" + bob +
               '>' + TextRun(text) + "</w:" + kind + "><w:" + kind + "RangeEnd w:id='9'/>";
    };
    const QByteArray body = table + "<w:p>" + move("moveFrom", "second", "two ") + move("moveFrom", "first", "one ") +
                            TextRun("stays ") + move("moveTo", "first", "one ") + move("moveTo", "second", "two") +
                            "</w:p>";
    const auto rowKinds = [](const TDocumentModel& model) {
        std::vector<TRevision> kinds;
        for (const TStoryRow& row : model.Body.at(0).Table()->Rows)
            kinds.push_back(row.Revision.Kind);
        return kinds;
    };
    const std::vector<TRevision> rows = {TRevision::None, TRevision::Deleted, TRevision::Inserted};
    const auto original = Open(Docx(body));
    EXPECT_EQ(original->PlainText(), "kept\t\nnew\t\nstays one two");
    // Shown marked: the text of a deleted row struck through, of an inserted one underlined, in Bob's colour.
    for (QTextBlock block = original->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QString text = it.fragment().text();
            const QTextCharFormat look = it.fragment().charFormat();
            if (text == "gone" || text == "new") {
                EXPECT_EQ(look.fontStrikeOut(), text == "gone") << text.toStdString();
                EXPECT_EQ(look.fontUnderline(), text == "new") << text.toStdString();
                EXPECT_EQ(look.foreground().color(), RevisionColor(0)) << text.toStdString();
            }
        }
    // Shown as if the changes were accepted, the deleted row is left out, but kept for saving.
    const auto accepted = Open(Docx(body, {{"settings", "<w:revisionView w:markup='0'/>"}}));
    EXPECT_FALSE(accepted->toPlainText().contains("gone"));
    EXPECT_EQ(rowKinds(accepted->Model()), rows);
    EXPECT_EQ(rowKinds(Open(WriteDocument(*accepted, TDocumentFormat::Docx))->Model()), rows);
    for (const auto& [format, where] :
         {std::pair(std::optional<TDocumentFormat>(), "read"), std::pair(std::optional(TDocumentFormat::Docx), "docx"),
          std::pair(std::optional(TDocumentFormat::Rtf), "rtf"),
          std::pair(std::optional(TDocumentFormat::Doc), "doc")}) {
        const auto document = format ? Open(WriteDocument(*original, *format)) : Open(Docx(body));
        const TDocumentModel model = document->Model();
        EXPECT_EQ(rowKinds(model), rows) << where;
        EXPECT_EQ(StyleOf(model.Body, "new").Revision.Kind, TRevision::Inserted) << where;
        EXPECT_EQ(document->PlainText(), "kept\t\nnew\t\nstays one two") << where;
        // The binary and RTF formats have no moves: there they are a deletion and an insertion, as Word keeps them.
        const bool keepsMoves = !format || format == TDocumentFormat::Docx;
        const std::vector<TStoryRun>& runs = ParagraphWith(model.Body, "stays ").Runs;
        QString deleted, inserted;
        for (const TStoryRun& run : runs) {
            (run.Style.Revision.Kind == TRevision::Deleted ? deleted : inserted) += run.Text;
            if (!keepsMoves) {
                EXPECT_EQ(run.Style.Revision.Move, 0) << where << ' ' << run.Text.toStdString();
            }
        }
        EXPECT_EQ(deleted, "two one ") << where;
        EXPECT_EQ(inserted, "stays one two") << where;
        if (keepsMoves) {
            ASSERT_EQ(runs.size(), 5u) << where;
            const auto moveOf = [&](size_t run) { return runs[run].Style.Revision.Move; };
            EXPECT_NE(moveOf(0), 0) << where;
            EXPECT_EQ(moveOf(0), moveOf(4)) << where;
            EXPECT_EQ(moveOf(1), moveOf(3)) << where;
            EXPECT_NE(moveOf(0), moveOf(1)) << where;
        }
    }
    // A web page holds the rows that are left, without the deleted one.
    const QByteArray html = WriteDocument(*original, TDocumentFormat::Html);
    EXPECT_EQ(html.count("<tr"), 2);
    EXPECT_FALSE(html.contains("gone"));
    // Word's names: a row's mark in its properties, a move's ranges named alike at its two places.
    const QByteArray saved = WriteDocument(*original, TDocumentFormat::Docx);
    TZipReader zip(AsBytes(saved));
    const QString xml = QString::fromUtf8(zip.Read("word/document.xml"));
    EXPECT_TRUE(xml.contains(QRegularExpression("<w:trPr>[^/]*<w:del [^>]*w:author=\"Bob\"")));
    EXPECT_TRUE(xml.contains(QRegularExpression("<w:trPr>[^/]*<w:ins ")));
    QStringList names;
    for (const auto& found : QRegularExpression("<w:move(From|To)RangeStart [^>]*w:name=\"([^\"]+)\"").globalMatch(xml))
        names << found.captured(2);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0], names[3]);
    EXPECT_EQ(names[1], names[2]);
    EXPECT_NE(names[0], names[1]);
}

TEST(TextBoxes, DrawTheirShapeAndFillBehindTheirText) {
    constexpr uint16_t Ellipse = 3;
    constexpr int NoWrapping = 3;
    const auto anchored = [](const QByteArray& properties, const QByteArray& style = {},
                             const QByteArray& wrap = "<wp:wrapNone/>") {
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>635000"
               "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset>"
               "</wp:positionV><wp:extent cx='1270000' cy='1270000'/>" +
               wrap +
               "<a:graphic><a:graphicData><wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='1270000' "
               "cy='1270000'/></a:xfrm>" +
               properties + "</wps:spPr>" + style +
               "<wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></wps:txbx>"
               "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
               "<w:r><w:t>text</w:t></w:r></w:p>";
    };
    const QByteArray noLine = "<a:ln><a:noFill/></a:ln>";
    const QByteArray whiteText = "<wps:style><a:lnRef idx='0'/><a:fillRef idx='1'><a:schemeClr val='accent1'>"
                                 "<a:shade val='50000'/></a:schemeClr></a:fillRef><a:fontRef idx='minor'>"
                                 "<a:schemeClr val='lt1'/></a:fontRef></wps:style>";
    const QByteArray theme = "<a:themeElements><a:clrScheme><a:lt1><a:srgbClr val='FFFFFF'/></a:lt1><a:accent1>"
                             "<a:srgbClr val='C00000'/></a:accent1></a:clrScheme></a:themeElements>";
    const auto docx = [&](const QByteArray& body) { return ReadDocx(AsBytes(Docx(body, {{"theme", theme}}))).Body; };
    const auto vml = [](const QByteArray& shape, const QByteArray& attributes) {
        return "<w:p><w:r><w:pict><v:" + shape +
               " style='position:absolute;margin-left:0;margin-top:0;width:100pt;height:100pt;z-index:1' " +
               attributes + "><v:textbox><w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent>" +
               "</v:textbox></v:" + shape + "></w:pict></w:r><w:r><w:t>text</w:t></w:r></w:p>";
    };
    const auto rtf = [](const QByteArray& properties) {
        QByteArray sp;
        for (const QByteArray& property : properties.split('|')) {
            const QList<QByteArray> parts = property.split('=');
            sp += "{\\sp{\\sn " + parts[0] + "}{\\sv " + parts.value(1) + "}}";
        }
        return ReadRtf(AsBytes("{\\rtf1{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2000\\shpbottom2000\\shpwr3" +
                               sp + "{\\shptxt inside\\par}}}text\\par}"))
            .Body;
    };
    const QString docText = QStringLiteral("\x08Text\r");
    const QByteArray redWithoutLine = TByteWriter().U16(0x181).U32(0x0000FF).U16(0x1FF).U32(0x00080000).Take();
    const struct {
        const char* Name;
        TStory Body;
        std::vector<TShapePoint> Points; ///< Of the box's drawing behind its text; none where it has none.
        QColor Background;               ///< Of the box's cell.
        QColor Text;                     ///< Of its text.
    } cases[] = {
        {"ellipse",
         docx(anchored("<a:prstGeom prst='ellipse'/><a:solidFill><a:srgbClr val='0000FF'/></a:solidFill>" + noLine)),
         {{50, 50, Qt::blue}, {3, 3, {}}}},
        // The style's fill, and its text colour, which is meant for that fill.
        {"theme colours of the style",
         docx(anchored("<a:prstGeom prst='roundRect'/>", whiteText)),
         {{50, 50, QColor(0x600000)}, {1, 1, {}}},
         {},
         Qt::white},
        // Without a fill its text stays as dark as on the page.
        {"style's text colour without a fill",
         docx(anchored("<a:prstGeom prst='rect'/><a:noFill/>" + noLine,
                       QByteArray(whiteText).replace("idx='1'", "idx='0'"))),
         {}},
        {"box beside the text",
         docx(anchored("<a:prstGeom prst='rect'/><a:solidFill><a:srgbClr val='0000FF'/></a:solidFill>", {},
                       "<wp:wrapSquare wrapText='bothSides'/>")),
         {},
         Qt::blue},
        {"VML rounded rectangle",
         docx(vml("roundrect", "arcsize='0.5' fillcolor='red' stroked='f'")),
         {{50, 50, Qt::red}, {2, 2, {}}}},
        {"VML rectangle of no fill", docx(vml("rect", "stroked='f'")), {}},
        {"RTF ellipse", rtf("shapeType=3|fillColor=255|fLine=0"), {{50, 50, Qt::red}, {3, 3, {}}}},
        {"RTF text box of no fill", rtf("shapeType=202"), {}},
        {"DOC ellipse",
         ReadDoc(AsBytes(WordDocument(docText, docText.size(), {}, QStringLiteral("Inside"), redWithoutLine, NoWrapping,
                                      0, {}, Ellipse)))
             .Body,
         {{50, 50, Qt::red}, {3, 3, {}}}},
    };
    for (const auto& c : cases) {
        const auto found = std::ranges::find_if(
            c.Body, [](const TStoryBlock& block) { return block.Table() && block.Table()->Float != TFloat::None; });
        ASSERT_NE(found, c.Body.end()) << c.Name;
        const TStoryTable& box = *found->Table();
        const TStoryCell& cell = box.Rows.at(0).Cells.at(0);
        EXPECT_TRUE(StoryText(cell.Content).contains(u"nside")) << c.Name;
        ASSERT_EQ(box.Backdrop != nullptr, !c.Points.empty()) << c.Name;
        EXPECT_EQ(cell.Background, c.Background) << c.Name;
        EXPECT_EQ(cell.Content.at(0).Paragraph()->Runs.at(0).Style.Color, c.Text) << c.Name;
        if (!box.Backdrop)
            continue;
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        box.Backdrop->Paint(painter, image.rect());
        painter.end();
        ExpectPoints(image, c.Points, c.Name);
    }
}
