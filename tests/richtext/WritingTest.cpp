#include "base/ByteWriter.h"
#include "base/CompoundWriter.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "richtext/doc/DocFile.h"
#include "richtext/doc/DocReader.h"
#include "richtext/doc/DocWriter.h"
#include "richtext/doc/Sprms.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/docx/DocxReader.h"
#include "richtext/docx/DocxWriter.h"
#include "richtext/model/Drawing.h"
#include "richtext/model/Lists.h"
#include "richtext/model/ObjectStorage.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfReader.h"
#include "richtext/rtf/RtfWriter.h"
#include "tests/richtext/Documents.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <QXmlStreamReader>

namespace {

/// A PNG picture of one colour.
QByteArray Png(int width, int height, const QColor& colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QBuffer png;
    image.save(&png, "png");
    return png.data();
}

QByteArray Sample() {
    QByteArray rtf = R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green10\blue20;}
        {\*\listtable{\list{\listlevel\levelnfc3\levelstartat2{\leveltext\'02\'00);}}\listid7}}{\*\listoverridetable{\listoverride\listid7\ls1}}
        \paperw16000\paperh9000\margl700\deftab360{\footer foot}
        \pard\qr\li500\fi-200\sb60\sl300\tqc\tldot\tx4000{\b\i\ul\cf1\fs30 <rich>}{\super\charscalex150 \{\u1046?&\}}\par
        \pard\ls1 item\par\pard{\field{\*\fldinst HYPERLINK "http://a.example/?a&b"}{\fldrslt link}}
        {\pict\pngblip\picwgoal600\pichgoal300 )" +
                     Png(3, 2, Qt::green).toHex() + R"(}\par
        \trowd\clvmgf\clbrdrt\brdrs\brdrw20\clcbpat1\cellx1000\cellx2000\cellx3000\intbl tall\cell b\cell c\cell\row
        \trowd\clvmrg\cellx1000\cellx3000\intbl\cell\itap2 inner\nestcell{\*\nesttableprops\trowd\cellx900\nestrow}\itap1 wide\cell\row
        \pard\pagebb last\par})";
    return rtf.replace("\n        ", "");
}

/// A DOCX package of a body, its styles and its lists.
QByteArray DocxFile(const QByteArray& body, const QByteArray& styles, const QByteArray& numbering) {
    TZipWriter zip;
    QByteArray relationships;
    for (const auto& [name, content] : {std::pair("styles", styles), {"numbering", numbering}}) {
        zip.Add("word/" + QByteArray(name) + ".xml",
                "<w:" + QByteArray(name) + " xmlns:w='w'>" + content + "</w:" + name + '>');
        relationships +=
            "<Relationship Id='" + QByteArray(name) + "' Type='x/" + name + "' Target='" + name + ".xml'/>";
    }
    zip.Add("word/_rels/document.xml.rels", "<Relationships>" + relationships + "</Relationships>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w'><w:body>" + body + "</w:body></w:document>");
    return zip.Finish();
}

class Saving : public testing::TestWithParam<TDocumentFormat> {};

/// The first word of each page that the saved file prints on, and an empty one after the last page; none where it
/// does not print.
QStringList PageStarts(const QByteArray& file) {
    const std::optional<QByteArray> pdf = WritePdf(*Open(file), {});
    if (!pdf)
        return {};
    QStringList starts;
    for (const QString& page : QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf)).split(u'\f'))
        starts << page.simplified().section(u' ', 0, 0);
    return starts;
}

} // namespace

TEST_P(Saving, KeepsTextFormattingTablesAndThePage) {
    const auto original = Open(Sample());
    const QByteArray file = WriteDocument(*original, GetParam());
    ASSERT_EQ(DetectDocumentFormat(AsBytes(file)), GetParam());
    const auto saved = Open(file);
    EXPECT_EQ(saved->PlainText().simplified(), "<rich>{Ж&} B) item link tall b c inner wide last");
    const auto [page, body, properties, authors, customProperties, endnoteNumbers, fonts] = saved->Model();
    EXPECT_EQ(StyleOf(body, "<rich>"), (TCharStyle{.Font = "Arial",
                                                   .HalfPoints = 30,
                                                   .Bold = true,
                                                   .Italic = true,
                                                   .Underline = true,
                                                   .Color = QColor(200, 10, 20)}));
    EXPECT_EQ(StyleOf(body, "{Ж&}").Script, TScript::Super);
    EXPECT_EQ(StyleOf(body, "link").Link, "http://a.example/?a&b");
    EXPECT_TRUE(ParagraphWith(body, "last").Style.PageBreakBefore);

    const TParaStyle& first = ParagraphWith(body, "<rich>").Style;
    EXPECT_EQ(first.Alignment, TAlignment::Right);
    const TStoryRun& picture = ParagraphWith(body, "link").Runs.at(1);
    EXPECT_EQ(picture.PictureSize, QSize(600, 300));
    EXPECT_EQ(picture.Picture->Image().pixelColor(2, 1), Qt::green);

    const std::vector<TStoryRow>& rows = body.at(3).Table()->Rows;
    EXPECT_EQ(rows.at(0).Cells.at(0).Background, QColor(200, 10, 20));
    EXPECT_TRUE(rows.at(1).Cells.at(0).ContinuesAbove);
    EXPECT_TRUE(rows.at(1).Cells.at(1).Content.at(0).Table());
    if (GetParam() == TDocumentFormat::Html)
        return;
    EXPECT_EQ(std::tuple(first.LeftIndent, first.FirstIndent, first.SpaceBefore, first.LineSpacing),
              std::tuple(500, -200, 60, 300));
    EXPECT_EQ(first.Tabs, std::vector<TTabStop>({{4000, TTabKind::Center, TTabLeader::Dots}}));
    EXPECT_TRUE(ParagraphWith(body, "item").Style.List);
    EXPECT_EQ(StyleOf(body, "{Ж&}").Scale, 150);
    EXPECT_EQ(rows[0].Cells[0].Borders[TopSide].Width, 20);
    EXPECT_EQ(rows[1].Cells[1].Width, 2000);
    EXPECT_EQ(page.Size, QSize(16000, 9000));
    EXPECT_EQ(page.Margins.left(), 700);
    EXPECT_EQ(page.TabWidth, 360);
    EXPECT_EQ(StoryText(page.Footer), "foot");
}

INSTANTIATE_TEST_SUITE_P(EachFormat, Saving,
                         testing::Values(TDocumentFormat::Rtf, TDocumentFormat::Doc, TDocumentFormat::Docx,
                                         TDocumentFormat::Html));

TEST(SavedFiles, AreReadByOtherPrograms) {
    const TScratchFolder folder;
    const auto document = Open(Sample());
    const QString pdf = folder.Write("a.pdf", WriteDocument(*document, TDocumentFormat::Pdf));
    EXPECT_TRUE(RunProgram("pdfinfo", {pdf}).simplified().contains("Pages: 2 Encrypted: no Page size: 800 x 450 pts"));
    EXPECT_TRUE(RunProgram("pdftotext", {"-f", "2", pdf, "-"}).simplified() == "last foot");

    const char* script =
        "import sys, zipfile, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "parts = {n: x.fromstring(z.read(n)) for n in z.namelist() if not n.endswith('.png')}\n"
        "assert all(o.get('PartName')[1:] in z.namelist() for o in parts['[Content_Types].xml'] if o.get('PartName'))\n"
        "print(ascii(''.join(t.text for t in parts['word/document.xml'].iterfind('.//{*}t'))))";
    const QString docx = folder.Write("a.docx", WriteDocument(*document, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "'<rich>{\\u0416&}itemlinktallbcinnerwidelast'");
}

TEST(SavedDocx, KeepsPictureBulletsWhereWordFindsThem) {
    TDocumentModel model;
    const auto list = TStoryList::Uniform(TNumberFormat::Bullet);
    list->Levels[1].Picture = std::make_shared<TStoryPicture>(Png(4, 2, Qt::red));
    for (const int level : {1, 0}) {
        TParagraph& item = *model.Body.emplace_back(TParagraph()).Paragraph();
        item.Style.List = list;
        item.Style.ListLevel = level;
        item.AddText(u"item", {});
    }
    // The levels' picture ids, and each picture's shape size and pixel size, through the numbering's relationships.
    const char* script =
        "import sys, struct, zipfile, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "n = x.fromstring(z.read('word/numbering.xml'))\n"
        "r = {e.get('Id'): e.get('Target') for e in x.fromstring(z.read('word/_rels/numbering.xml.rels'))}\n"
        "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "print([l.find(w + 'lvlPicBulletId').get(w + 'val') for l in n.iter(w + 'lvl')"
        " if l.find(w + 'lvlPicBulletId') is not None])\n"
        "for b in n.iter(w + 'numPicBullet'):\n"
        "    s = b.find('.//{urn:schemas-microsoft-com:vml}shape')\n"
        "    d = s.find('{urn:schemas-microsoft-com:vml}imagedata')\n"
        "    png = z.read('word/' + r[d.get('{http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships}id')])\n"
        "    print(b.get(w + 'numPicBulletId'), s.get('style'), struct.unpack('>II', png[16:24]))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocx(model));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "['0']\n0 width:24.00pt;height:12pt (4, 2)");
}

TEST(SavedFiles, KeepTheDocumentsProperties) {
    const auto document =
        Open(R"({\rtf1{\info{\title T\u1046?tle}{\subject Sub}{\author Ann}{\operator Bob}{\keywords k1 k2})"
             R"({\doccomm Note}{\creatim\yr2021\mo3\dy4\hr5\min6}}body\par})");
    const struct {
        TDocumentFormat Format;
        const char* Extension;
        QStringList Tags; ///< As the other program names them in this format.
    } cases[] = {
        {TDocumentFormat::Rtf, "rtf", {"-Title", "-Subject", "-Author", "-Keywords", "-Comments", "-LastModifiedBy"}},
        {TDocumentFormat::Doc, "doc", {"-Title", "-Subject", "-Author", "-Keywords", "-Comments", "-LastModifiedBy"}},
        {TDocumentFormat::Docx,
         "docx",
         {"-Title", "-Subject", "-Creator", "-Keywords", "-Description", "-LastModifiedBy"}},
    };
    const TScratchFolder folder;
    for (const auto& c : cases) {
        const QByteArray file = WriteDocument(*document, c.Format);
        const QString path = folder.Write(QStringLiteral("saved.") + c.Extension, file);
        EXPECT_EQ(QString::fromUtf8(RunProgram("exiftool", QStringList{"-s3", "-charset", "UTF8", "-d", "%Y"} + c.Tags +
                                                               QStringList{"-CreateDate", path})),
                  "T\u0416tle\nSub\nAnn\nk1 k2\nNote\nBob\n2021\n")
            << c.Extension;
        EXPECT_EQ(Open(file)->Model().Properties.Author, "Ann") << c.Extension;
    }
}

TEST(SavedFiles, KeepTheDocumentsGrid) {
    // Lines only, lines and East Asian characters with cells widened by a quarter point, and every character.
    for (const char* words :
         {"\\sectspecifyl", "\\sectspecifycl\\sectexpand1024", "\\sectspecifycl\\sectspecifygen1\\sectexpand-2048"}) {
        const auto document = Open(QByteArray("{\\rtf1{\\stylesheet{\\fs21 Normal;}}\\sectd\\sectlinegrid312") + words +
                                   " \\pard \\u20013 ?\\par}");
        const TPageSetup& original = document->Model().Page;
        ASSERT_EQ(original.LinePitch, 312) << words;
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
            const TPageSetup saved = Open(WriteDocument(*document, format))->Model().Page;
            EXPECT_EQ(saved.LinePitch, 312) << words << int(format);
            EXPECT_EQ(saved.CharGrid, original.CharGrid) << words << int(format);
            EXPECT_NEAR(saved.CharPitch, original.CharPitch, 0.01) << words << int(format);
        }
    }
}

TEST(SavedFiles, KeepAFrameThatGrowsWithItsTextAtItsPlace) {
    // A frame 2000 twips wide at 5000 twips across the page, of no height of its own.
    const auto document = Open(QByteArray(R"({\rtf1\pard\phpg\posx5000\pvpg\posy3000\absw2000\wraparound )"
                                          R"(framed words\par\pard body\par})"));
    const auto framesOf = [](const TDocumentModel& model, bool withGrowth) {
        QStringList frames;
        for (const TStoryBlock& block : model.Body)
            if (const TStoryTable* box = block.Table())
                frames << QString("%1 %2%3")
                              .arg(box->Rows[0].Cells[0].Width)
                              .arg(StoryText(box->Rows[0].Cells[0].Content).simplified())
                              .arg(withGrowth ? QString(" grows %1").arg(box->Place.FitsHeight) : QString());
        return frames;
    };
    ASSERT_EQ(framesOf(document->Model(), true), QStringList{"2000 framed words grows 1"});
    // Each format keeps it as a box of no height, a text box shape that fits its text in DOC.
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(framesOf(Open(WriteDocument(*document, format))->Model(), true), framesOf(document->Model(), true))
            << int(format);
}

TEST(SavedFiles, KeepAFrameWithoutAWidthAsWideAsItsText) {
    const auto framesOf = [](const TDocumentModel& model) {
        QStringList frames;
        for (const TStoryBlock& block : model.Body)
            if (const TStoryTable* box = block.Table())
                frames << QString("follows %1 grows %2 at %3,%4 from %5,%6 align %7 height %8: %9")
                              .arg(box->Place.FitsWidth)
                              .arg(box->Place.FitsHeight)
                              .arg(box->Place.Offset.x())
                              .arg(box->Place.Offset.y())
                              .arg(int(box->Place.Across))
                              .arg(int(box->Place.Down))
                              .arg(int(box->Place.Alignment))
                              .arg(box->Rows[0].Height)
                              .arg(StoryText(box->Rows[0].Cells[0].Content).simplified());
        return frames;
    };
    const struct {
        const char* Rtf;
        const char* Frame;
    } cases[] = {
        // Two paragraphs in a frame of no width, at least 600 twips high, placed from the page.
        {R"({\rtf1\pard\phpg\posx3000\pvpg\posy2000\absh600 framed\par words\par\pard body\par})",
         "follows 1 grows 1 at 3000,2000 from 0,0 align 0 height 600: framed words"},
        // One exactly 400 twips high at the right and the bottom of the margins.
        {R"({\rtf1\pard\phmrg\posxr\pvmrg\posyb\absh-400 framed\par\pard body\par})",
         "follows 1 grows 0 at 0,0 from 1,1 align 66 height 400: framed"},
    };
    for (const auto& c : cases) {
        const auto document = Open(QByteArray(c.Rtf));
        ASSERT_EQ(framesOf(document->Model()), QStringList(c.Frame));
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf})
            EXPECT_EQ(framesOf(Open(WriteDocument(*document, format))->Model()), QStringList(c.Frame))
                << c.Rtf << " " << int(format);
    }
    // Word keeps it as framed paragraphs with no width, not as a shape, which has one.
    const QByteArray docx = WriteDocument(*Open(QByteArray(cases[0].Rtf)), TDocumentFormat::Docx);
    const QByteArray xml = TZipReader(AsBytes(docx)).Read("word/document.xml");
    EXPECT_EQ(xml.count("<w:framePr w:h=\"600\" w:hRule=\"atLeast\" w:hAnchor=\"page\" w:vAnchor=\"page\" "
                        "w:x=\"3000\" w:y=\"2000\"/>"),
              2);
    EXPECT_FALSE(xml.contains("txbxContent"));
}

TEST(SavedFiles, KeepATextBoxInTheLineAsATextBox) {
    // A DrawingML box in the line, and a VML group in the line whose shape holds text, 2 by 1 inches in a group of
    // 3 by 2.
    const QByteArray boxes[] = {
        "<wp:inline><wp:extent cx='1828800' cy='914400'/><a:graphic><a:graphicData><wps:wsp><wps:spPr><a:xfrm>"
        "<a:ext cx='1828800' cy='914400'/></a:xfrm></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>inside</w:t>"
        "</w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:inline>",
        "<v:group style='width:216pt;height:144pt' coordsize='3000,2000'><v:shape type='#_x0000_t202' "
        "style='position:absolute;left:500;top:500;width:2000;height:1000'><v:textbox><w:txbxContent><w:p><w:r>"
        "<w:t>inside</w:t></w:r></w:p></w:txbxContent></v:textbox></v:shape></v:group>"};
    const auto blocksOf = [](const TDocumentModel& model) {
        QStringList blocks;
        for (const TStoryBlock& block : model.Body) {
            const TStoryTable* box = block.Table();
            blocks << (box ? QString("box %1 %2 between %3 in line %4 %5x%6 %7")
                                 .arg(int(box->Float))
                                 .arg(int(box->Place.Down))
                                 .arg(box->Place.IsBetweenText)
                                 .arg(box->IsInLine)
                                 .arg(box->Rows[0].Cells[0].Width)
                                 .arg(box->Rows[0].Height)
                                 .arg(StoryText(box->Rows[0].Cells[0].Content).simplified())
                           : StoryText({block}).simplified());
        }
        return blocks;
    };
    for (const QByteArray& box : boxes) {
        const QByteArray run =
            box.startsWith("<wp:") ? "<w:drawing>" + box + "</w:drawing>" : "<w:pict>" + box + "</w:pict>";
        const auto document = Open(DocxFile("<w:p><w:r><w:t>before</w:t></w:r><w:r>" + run +
                                                "</w:r></w:p><w:p><w:r><w:t>after</w:t></w:r></w:p>",
                                            {}, {}));
        const QStringList inLine = {"before", "box 0 2 between 0 in line 1 2880x1440 inside", "after"};
        ASSERT_EQ(blocksOf(document->Model()), inLine) << box.toStdString();
        // Word keeps it in the line of the paragraph before it; the formats whose boxes all float set it at the left,
        // with the text above and below it, where it stood.
        const QByteArray docx = WriteDocument(*document, TDocumentFormat::Docx);
        const QByteArray xml = TZipReader(AsBytes(docx)).Read("word/document.xml");
        EXPECT_TRUE(QRegularExpression("<w:t[^>]*>before</w:t></w:r><w:r><w:drawing><wp:inline [^>]*><wp:extent "
                                       "cx=\"1828800\" cy=\"914400\"/>.*<w:txbxContent>.*inside")
                        .match(QString::fromUtf8(xml))
                        .hasMatch());
        EXPECT_EQ(blocksOf(Open(docx)->Model()), inLine);
        for (const TDocumentFormat format : {TDocumentFormat::Doc, TDocumentFormat::Rtf})
            EXPECT_EQ(blocksOf(Open(WriteDocument(*document, format))->Model()),
                      QStringList({"before", "box 1 2 between 1 in line 0 2880x1440 inside", "after"}))
                << int(format);
    }
}

TEST(SavedFiles, KeepTheFillAndOutlineOfATextBoxOverTheText) {
    // A box over the text, filled and outlined a point wide: a rectangle, and a hexagon, whose outline DOCX keeps as a
    // path and the binary formats as a rectangle.
    const auto boxOf = [](const char* geometry) {
        return DocxFile(
            "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>914400"
            "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>914400</wp:posOffset>"
            "</wp:positionV><wp:extent cx='1828800' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
            "<wps:spPr><a:xfrm><a:ext cx='1828800' cy='914400'/></a:xfrm><a:prstGeom prst='" +
                QByteArray(geometry) +
                "'/><a:solidFill><a:srgbClr val='CCDDEE'/></a:solidFill><a:ln w='12700'><a:solidFill><a:srgbClr "
                "val='112233'/></a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed</w:t>"
                "</w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
                "</w:r></w:p>",
            {}, {});
    };
    const auto lookOf = [](const TDocumentModel& model) {
        for (const TStoryBlock& block : model.Body)
            if (const TStoryTable* box = block.Table()) {
                const TBoxLook look = BoxLookOf(*box);
                // Whether a corner of its frame lies outside its outline, and how it lies among the text.
                const bool isCut = look.Shape && !look.Shape->Path.contains(QPointF(20, 20));
                return QString("%1 %2 %3 cut %4 float %5")
                    .arg(look.Fill.name(), look.Outline.Color.name())
                    .arg(look.Outline.Width)
                    .arg(isCut)
                    .arg(int(box->Float));
            }
        return QString();
    };
    for (const char* geometry : {"rect", "hexagon"}) {
        const auto document = Open(boxOf(geometry));
        const QString look = lookOf(document->Model());
        ASSERT_EQ(look, QString("#ccddee #112233 20 cut %1 float 3").arg(geometry == std::string_view("hexagon")));
        EXPECT_EQ(lookOf(Open(WriteDocument(*document, TDocumentFormat::Docx))->Model()), look) << geometry;
        for (const TDocumentFormat format : {TDocumentFormat::Doc, TDocumentFormat::Rtf})
            EXPECT_EQ(lookOf(Open(WriteDocument(*document, format))->Model()), "#ccddee #112233 20 cut 0 float 3")
                << geometry << " " << int(format);
    }
}

TEST(SavedFiles, KeepTheInsetsOfATextBox) {
    // Insets of 0, 0.25, 0.125 and 0.5 inches, stated as each format states them, and Word's own where none is.
    const QByteArray anchored =
        "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>914400"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>914400</wp:posOffset>"
        "</wp:positionV><wp:extent cx='1828800' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
        "<wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx>";
    const QByteArray ending = "</wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>";
    const QByteArray vml =
        "<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:72pt;margin-top:72pt;"
        "width:144pt;height:72pt'><v:textbox inset='0,18pt,.125in,36pt'><w:txbxContent><w:p>"
        "<w:r><w:t>boxed</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p>";
    const QByteArray rtf =
        R"({\rtf1 {\shp{\*\shpinst\shpleft1440\shptop1440\shpright4320\shpbottom2880\shpwr3)"
        R"({\sp{\sn shapeType}{\sv 202}}{\sp{\sn dxTextLeft}{\sv 0}}{\sp{\sn dyTextTop}{\sv 228600}})"
        R"({\sp{\sn dxTextRight}{\sv 114300}}{\sp{\sn dyTextBottom}{\sv 457200}})"
        R"({\shptxt boxed\par}}}\par})";
    const auto insetsOf = [](const TDocumentModel& model) {
        for (const TStoryBlock& block : model.Body)
            if (const TStoryTable* box = block.Table())
                return std::optional(InsetsOf(*box));
        return std::optional<TBoxInsets>();
    };
    const TBoxInsets stated = {0, 360, 180, 720};
    const struct {
        const char* Name;
        QByteArray File;
        TBoxInsets Insets;
    } cases[] = {
        {"DrawingML",
         DocxFile(anchored + "<wps:bodyPr lIns='0' tIns='228600' rIns='114300' bIns='457200'/>" + ending, {}, {}),
         stated},
        {"DrawingML of Word's own", DocxFile(anchored + "<wps:bodyPr/>" + ending, {}, {}), TBoxInsets()},
        {"VML", DocxFile(vml, {}, {}), stated},
        {"RTF", rtf, stated},
    };
    for (const auto& c : cases) {
        const auto document = Open(c.File);
        const std::optional<TBoxInsets> read = insetsOf(document->Model());
        ASSERT_TRUE(read) << c.Name;
        EXPECT_EQ(*read, c.Insets) << c.Name << ' ' << read->Left << ' ' << read->Top << ' ' << read->Right << ' '
                                   << read->Bottom;
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const std::optional<TBoxInsets> saved = insetsOf(Open(WriteDocument(*document, format))->Model());
            ASSERT_TRUE(saved) << c.Name << ' ' << int(format);
            EXPECT_EQ(*saved, c.Insets) << c.Name << ' ' << int(format) << ' ' << saved->Left << ' ' << saved->Top
                                        << ' ' << saved->Right << ' ' << saved->Bottom;
        }
    }
}

TEST(SavedFiles, KeepTheSections) {
    // A landscape section in two columns with a title page, and a continuous one after it in three.
    const auto document = Open(R"({\rtf1\paperw12240\paperh15840{\header Usual\par}one\par)"
                               R"(\sect\sectd\pgwsxn15840\pghsxn12240\marglsxn1000\margtsxn1100\headery500\footery600)"
                               R"(\cols2\colsx400\linebetcol\titlepg{\headerf Cover\par}two\par)"
                               R"(\sect\sectd\sbknone\pgwsxn15840\pghsxn12240\cols3 three\par})");
    const auto sectionsOf = [](const TDocumentModel& model) {
        QStringList found;
        for (const TSectionSetup& section : model.Page.LaterSections)
            found << QString("%1x%2 %3,%4 %5/%6 cols %7,%8,%9 title %10 %11")
                         .arg(section.Size.width())
                         .arg(section.Size.height())
                         .arg(section.Margins.left())
                         .arg(section.Margins.top())
                         .arg(section.HeaderDistance)
                         .arg(section.FooterDistance)
                         .arg(section.Columns.Count)
                         .arg(section.Columns.Spacing)
                         .arg(section.Columns.HasSeparator)
                         .arg(section.HasTitlePage)
                         .arg(StoryText(section.FirstHeader));
        for (const QString text : {"two", "three"}) {
            const TParaStyle& style = ParagraphWith(model.Body, text).Style;
            found << QString("%1 starts %2 page %3").arg(text).arg(style.StartsSection).arg(style.PageBreakBefore);
        }
        return found;
    };
    const TDocumentModel original = document->Model();
    ASSERT_EQ(original.Page.LaterSections.size(), 2u);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
        const QByteArray file = WriteDocument(*document, format);
        const TDocumentModel saved = Open(file)->Model();
        EXPECT_EQ(sectionsOf(saved), sectionsOf(original)) << int(format);
        EXPECT_EQ(StoryText(saved.Page.Header), "Usual") << int(format);
        if (format != TDocumentFormat::Docx)
            continue;
        // Each section's properties close it, as other programs look for them.
        QStringList sections;
        TZipReader zip(AsBytes(file));
        QXmlStreamReader xml(zip.Read("word/document.xml"));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (name == u"sectPr")
                sections << QString();
            else if (!sections.isEmpty() &&
                     (name == u"type" || name == u"pgSz" || name == u"cols" || name == u"titlePg"))
                sections.back() += name + '=' +
                                   (name == u"pgSz" ? attributes.value("w:orient")
                                                    : attributes.value(name == u"cols" ? "w:num" : "w:val"))
                                       .toString() +
                                   ' ';
        }
        EXPECT_EQ(sections, QStringList({"pgSz=portrait ",
                                         "pgSz=landscape cols=2 titlePg= ", "type=continuous pgSz=landscape cols=3 "}));
    }
}

TEST(SavedFiles, EndWithTheLastParagraphOfTheirLastSectionInColumns) {
    // Each time it is saved, a document whose text ends in columns must not gain an empty paragraph, which can
    // print on a page of its own.
    const QByteArray sources[] = {
        DocxFile("<w:p><w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p>"
                 "<w:sectPr><w:cols w:num='2' w:space='720'/></w:sectPr>",
                 {}, {}),
        R"({\rtf1\cols2 one\par two\par})",
    };
    for (const QByteArray& source : sources) {
        QByteArray file = source;
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
            const auto document = Open(file);
            const TStory body = document->Model().Body;
            ASSERT_EQ(body.size(), 2u) << source.left(20).data() << " then " << int(format);
            EXPECT_EQ(StoryText(body).trimmed(), "one\ntwo") << source.left(20).data() << " then " << int(format);
            file = WriteDocument(*document, format);
        }
    }
}

TEST(SavedFiles, KeepTheirParagraphsTogether) {
    // Lines of exactly 12 points, 54 on a page of Letter with margins of an inch. A heading at the foot of the first
    // page keeps with its text, a paragraph at the foot of the second keeps its lines together, and the last line of
    // one at the foot of the third would stand alone at the head of the fourth.
    const auto lines = [](const char* word, int count, const QByteArray& rules = {}) {
        QByteArray text = "\\pard\\sl-240\\slmult0" + rules + ' ';
        for (int i = 0; i < count; ++i)
            text += word + QByteArray::number(i) + (i + 1 < count ? "\\line " : "");
        return text + "\\par ";
    };
    const auto filled = [&](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += lines("fill", 1);
        return text;
    };
    const QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 " +
                           filled(53) + lines("heading", 1, "\\keepn") + lines("text", 1) + filled(50) +
                           lines("kept", 4, "\\keep") + filled(47) + lines("widow", 4, "\\widctlpar") + "}";
    const auto document = Open(rtf);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(PageStarts(WriteDocument(*document, format)),
                  QStringList({"fill0", "heading0", "kept0", "widow2", ""}))
            << int(format);
}

TEST(SavedFiles, KeepIndentsAndSpacesGivenInCharactersAndLinesWhereTheyStand) {
    // Two characters of 12 points left, one hanging, half a line before.
    const auto document = Open(QByteArray(R"({\rtf1\pard\fs24\culi200\li100\cufi-100\lisb50\sb10 Text\par})"));
    const auto placed = [](const TDocumentModel& model) {
        const TParaStyle& style = ParagraphWith(model.Body, "Text").Style;
        return std::tuple(style.LeftIndent, style.FirstIndent, style.SpaceBefore);
    };
    ASSERT_EQ(placed(document->Model()), std::tuple(480, -240, 120));
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(placed(Open(WriteDocument(*document, format))->Model()), std::tuple(480, -240, 120)) << int(format);
}

TEST(SavedFiles, KeepTheirTableRowsTogetherAndTheirHeaderRows) {
    // Lines of exactly 12 points, 54 on a page of Letter with margins of an inch. A row of four lines at the foot of
    // the first page may not break; the header row of a long table is shown again on the third page.
    const auto row = [](const QByteArray& word, int lines, const QByteArray& rules = {}) {
        QByteArray text = "\\trowd" + rules + "\\cellx4000\\pard\\intbl\\sl-240\\slmult0 ";
        for (int i = 0; i < lines; ++i)
            text += word + QByteArray::number(i) + (i + 1 < lines ? "\\line " : "");
        return text + "\\cell\\row ";
    };
    QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 ";
    for (int i = 0; i < 50; ++i)
        rtf += "\\pard\\sl-240\\slmult0 fill" + QByteArray::number(i) + "\\par ";
    rtf += row("a", 2) + row("kept", 4, "\\trkeep") + "\\pard\\sl-240\\slmult0\\page\\par " + row("head", 1, "\\trhdr");
    for (int i = 0; i < 60; ++i)
        rtf += row("r" + QByteArray::number(i) + "x", 1);
    const auto document = Open(rtf + "}");
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
        const QStringList starts = PageStarts(WriteDocument(*document, format));
        ASSERT_EQ(starts.size(), 5) << int(format) << starts.join(u' ').toStdString();
        EXPECT_EQ(starts.mid(0, 3), QStringList({"fill0", "kept0", "head0"})) << int(format);
        EXPECT_EQ(starts[3], "head0") << int(format);
    }
}

TEST(SavedFiles, KeepParagraphBorders) {
    // A box of two paragraphs, each side of its own kind, width, space and colour, with a line between them.
    const auto document = Open(R"({\rtf1{\colortbl;\red51\green102\blue153;\red200\green0\blue0;}plain\par)"
                               R"(\pard\brdrt\brdrdb\brdrw20\brsp40\brdrcf1\brdrl\brdrdot\brdrw10\brsp80\brdrcf2)"
                               R"(\brdrb\brdrdash\brdrw30\brsp20\brdrcf1\brdrr\brdrs\brdrw40\brsp100\brdrcf2)"
                               R"(\brdrbtw\brdrs\brdrw10\brdrcf1 one\par two\par})");
    const QColor blue(51, 102, 153), red(200, 0, 0);
    const std::tuple<int, TBorderStyle, int, QColor> expected[] = {{20, TBorderStyle::Double, 40, blue},
                                                                   {10, TBorderStyle::Dotted, 80, red},
                                                                   {30, TBorderStyle::Dashed, 20, blue},
                                                                   {40, TBorderStyle::Single, 100, red},
                                                                   {10, TBorderStyle::Single, 0, blue}};
    for (const auto& [format, extension] :
         {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
          std::pair(TDocumentFormat::Doc, "doc")}) {
        const QByteArray file = WriteDocument(*document, format);
        const TDocumentModel saved = Open(file)->Model();
        const TParaStyle& one = ParagraphWith(saved.Body, "one").Style;
        for (int side = 0; side <= BetweenSide; ++side) {
            const TStoryBorder& border = one.Borders[side];
            EXPECT_EQ(std::tuple(border.Width, border.Style, border.Space, border.Color), expected[side])
                << extension << " side " << side;
        }
        EXPECT_TRUE(SharesBorders(one, ParagraphWith(saved.Body, "two").Style)) << extension;
        EXPECT_FALSE(HasBorders(ParagraphWith(saved.Body, "plain").Style.Borders)) << extension;
    }
}

TEST(SavedFiles, KeepEveryBorderStyle) {
    // A paragraph's bottom border, a cell's top one and the page's left one of each style, saved in each format and
    // read back, where each format names it: a compound border stays compound.
    for (int style = 0; style < BorderStyleCount; ++style) {
        TDocumentModel model = ReadRtf(AsBytes(QByteArray(
            R"({\rtf1\pard\brdrb\brdrs\brdrw30 one\par\trowd\clbrdrt\brdrs\brdrw30\cellx2000\pard\intbl cell\cell\row})")));
        TStoryBorder border = TStoryBorder::FromEighths(12, Qt::blue);
        border.Style = TBorderStyle(style);
        for (TStoryBlock& block : model.Body) {
            if (TParagraph* paragraph = block.Paragraph();
                paragraph && !paragraph->Runs.empty() && paragraph->Runs[0].Text == "one")
                paragraph->Style.Borders[BottomSide] = border;
            if (auto* table = std::get_if<TStoryTable>(&block))
                table->Rows[0].Cells[0].Borders[TopSide] = border;
        }
        model.Page.PageBorders[LeftSide] = border;
        TRichDocument document;
        document.AppendModel(std::move(model));
        for (const auto& [format, extension] :
             {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
              std::pair(TDocumentFormat::Doc, "doc")}) {
            const TDocumentModel saved = Open(WriteDocument(document, format))->Model();
            EXPECT_EQ(ParagraphWith(saved.Body, "one").Style.Borders[BottomSide].Style, border.Style)
                << extension << ' ' << style;
            const TStoryTable* table = nullptr;
            for (const TStoryBlock& block : saved.Body)
                if (!table)
                    table = block.Table();
            ASSERT_TRUE(table) << extension;
            EXPECT_EQ(table->Rows[0].Cells[0].Borders[TopSide].Style, border.Style) << extension << ' ' << style;
            EXPECT_EQ(table->Rows[0].Cells[0].Borders[TopSide].Width, border.Width) << extension << ' ' << style;
            EXPECT_EQ(saved.Page.PageBorders[LeftSide].Style, border.Style) << extension << ' ' << style;
        }
        // A web page has fewer styles: each is written as the nearest of them.
        const QByteArray html = WriteDocument(document, TDocumentFormat::Html);
        const QRegularExpression rule(
            "border-bottom:[0-9.]+pt (solid|double|dotted|dashed|ridge|groove|inset|outset) ");
        EXPECT_TRUE(rule.match(QString::fromLatin1(html)).hasMatch()) << style;
    }
}

TEST(SavedFiles, KeepEachSectionsPageBorders) {
    // Two sections, the later one alone with borders on its first page.
    TDocumentModel model = ReadRtf(AsBytes(QByteArray(R"({\rtf1\sectd one\par\sect\sectd two\par})")));
    ASSERT_EQ(model.Page.LaterSections.size(), 1u);
    TSectionSetup& later = model.Page.LaterSections[0];
    later.PageBorders[TopSide] = TStoryBorder::FromEighths(24, Qt::red);
    later.PageBorders[TopSide].Style = TBorderStyle::ThickThinMediumGap;
    later.PageBorderSpaces[TopSide] = 10 * TwipsPerPoint;
    later.PageBorderPages = TBorderPages::First;
    TRichDocument document;
    document.AppendModel(std::move(model));
    for (const auto& [format, extension] :
         {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
          std::pair(TDocumentFormat::Doc, "doc")}) {
        const TPageSetup saved = Open(WriteDocument(document, format))->Model().Page;
        EXPECT_EQ(saved.PageBorders[TopSide].Width, 0) << extension;
        ASSERT_EQ(saved.LaterSections.size(), 1u) << extension;
        const TSectionSetup& section = saved.LaterSections[0];
        EXPECT_EQ(
            std::tuple(section.PageBorders[TopSide].Width, section.PageBorders[TopSide].Style,
                       section.PageBorderSpaces[TopSide], section.PageBorderPages),
            std::tuple(3 * TwipsPerPoint, TBorderStyle::ThickThinMediumGap, 10 * TwipsPerPoint, TBorderPages::First))
            << extension;
    }
}

TEST(SavedFiles, KeepThePagesBorders) {
    // Each side of its own width, colour and space, counted from the text or from the paper's edge, on the first page
    // alone or on all but the first.
    for (const bool fromEdge : {false, true}) {
        TDocumentModel model = ReadRtf(AsBytes(QByteArray(R"({\rtf1 Text\par})")));
        for (int side = 0; side < SideCount; ++side) {
            model.Page.PageBorders[side] = TStoryBorder::FromEighths(4 * (side + 1), QColor(0x20 * side, 0, 0x80));
            model.Page.PageBorderSpaces[side] = (4 + side) * TwipsPerPoint;
        }
        model.Page.PageBordersFromEdge = fromEdge;
        model.Page.PageBorderPages = fromEdge ? TBorderPages::AllButFirst : TBorderPages::First;
        const TPageSetup original = model.Page;
        TRichDocument document;
        document.AppendModel(std::move(model));
        for (const auto& [format, extension] :
             {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
              std::pair(TDocumentFormat::Doc, "doc")}) {
            const TPageSetup saved = Open(WriteDocument(document, format))->Model().Page;
            for (int side = 0; side < SideCount; ++side) {
                const TStoryBorder &border = saved.PageBorders[side], &was = original.PageBorders[side];
                EXPECT_EQ(std::tuple(border.Width, border.Style, border.Color, border.Space),
                          std::tuple(was.Width, was.Style, was.Color, was.Space))
                    << extension << fromEdge << " side " << side;
            }
            EXPECT_EQ(saved.PageBorderSpaces, original.PageBorderSpaces) << extension << fromEdge;
            EXPECT_EQ(saved.PageBordersFromEdge, fromEdge) << extension;
            EXPECT_EQ(saved.PageBorderPages, original.PageBorderPages) << extension;
        }
    }
}

TEST(SavedFiles, KeepTheColourOfThePaper) {
    TDocumentModel model = ReadRtf(AsBytes(QByteArray(R"({\rtf1 Text\par})")));
    model.Page.Background = QColor(0xFF, 0xEE, 0xCC);
    // Word shows the colour where the settings ask for it, before the default tab stops.
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "d = x.fromstring(z.read('word/document.xml'))\n"
                         "s = [e.tag[len(w):] for e in x.fromstring(z.read('word/settings.xml'))]\n"
                         "print(d[0].tag[len(w):], d[0].get(w + 'color'), s.index('displayBackgroundShape') < "
                         "s.index('defaultTabStop'))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocx(model));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "background FFEECC True");
    EXPECT_EQ(ReadDocx(AsBytes(WriteDocx(model))).Page.Background, model.Page.Background);
    EXPECT_EQ(ReadRtf(AsBytes(WriteRtf(model))).Page.Background, model.Page.Background);
    // As Word writes it, with a shape of its own properties too.
    EXPECT_EQ(ReadRtf(AsBytes(QByteArray(R"({\rtf1{\*\background{\shp{\*\shpinst\shpleft0{\sp{\sn fillColor})"
                                         R"({\sv 13421823}}{\sp{\sn fFilled}{\sv 1}}}}}x\par})")))
                  .Page.Background,
              QColor(0xFF, 0xCC, 0xCC));
    // A binary document fills its pages with its background shape where Dop2003's fDispBkSpSaved says so: Word
    // keeps an unfilled background shape in every drawing, shown or not.
    const auto showsBackground = [](const QByteArray& file) {
        const TDocFile parsed(AsBytes(file));
        const TBytes properties = parsed.Table(TWordTable::Properties);
        constexpr size_t BackgroundFlags = 598;
        return properties.size() > BackgroundFlags && (properties[BackgroundFlags] & 0x80) != 0;
    };
    const QByteArray doc = WriteDoc(model);
    EXPECT_TRUE(showsBackground(doc));
    EXPECT_EQ(ReadDoc(AsBytes(doc)).Page.Background, model.Page.Background);
    model.Page.Background = QColor();
    EXPECT_FALSE(showsBackground(WriteDoc(model)));
    EXPECT_FALSE(ReadDoc(AsBytes(WriteDoc(model))).Page.Background.isValid());
}

TEST(SavedFiles, KeepTheHeadersOfFirstEvenAndOddPages) {
    // Two sections with title pages, in a document whose even pages have headers and footers of their own.
    const auto document =
        Open(R"({\rtf1\facingp\titlepg{\headerf F1\par}{\headerl E1\par}{\headerr O1\par}{\footerf f1\par})"
             R"({\footerl e1\par}{\footerr o1\par}one\page two\page three\par\sect\sectd\titlepg{\headerf F2\par})"
             R"({\headerl E2\par}{\headerr O2\par}{\footerf f2\par}{\footerl e2\par}{\footerr o2\par})"
             R"(four\page five\page six\par})");
    const auto printedPages = [](const QByteArray& file) {
        const std::optional<QByteArray> pdf = WritePdf(*Open(file), {});
        QStringList pages = QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, pdf.value_or(""))).split(u'\f');
        pages.removeLast();
        for (QString& page : pages)
            page = page.simplified();
        return pages;
    };
    // The later section starts on an even page, which is its first.
    const QStringList pages = {"F1 one f1", "E1 two e1", "O1 three o1", "F2 four f2", "O2 five o2", "E2 six e2"};
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(printedPages(WriteDocument(*document, format)), pages) << int(format);

    // A later section without the header of the one before, which the formats would otherwise give it.
    TDocumentModel model;
    model.Page.Header.emplace_back(TParagraph());
    model.Page.Header[0].Paragraph()->AddText(u"Usual", {});
    model.Page.LaterSections.resize(1);
    for (const char16_t* text : {u"one", u"two"}) {
        model.Body.emplace_back(TParagraph());
        model.Body.back().Paragraph()->AddText(text, {});
    }
    TParaStyle& second = model.Body[1].Paragraph()->Style;
    second.StartsSection = second.PageBreakBefore = true;
    for (const auto write : {WriteDocx, WriteRtf, WriteDoc})
        EXPECT_EQ(printedPages(write(model)), QStringList({"Usual one", "two"}));
}

TEST(SavedFiles, KeepTextBoxesFloatingAtTheirPlace) {
    // A box at the right of its anchor's text, and one under the text, centred across the page, where the offset is
    // that of the alignment.
    const auto document = Open(
        R"({\rtf1{\shp{\*\shpinst\shpleft4000\shptop200\shpright7000\shpbottom1200\shpbxmargin\shpbypara\shpwr2)"
        R"(\shpz3{\shptxt beside\par}}}anchor\par after\par{\shp{\*\shpinst\shpleft0\shptop8000\shpright2880)"
        R"(\shpbottom9000\shpbxpage\shpbypage\shpwr3\shpfblwtxt1{\sp{\sn posh}{\sv 2}}{\shptxt under\par}}}last\par})");
    const auto blocksOf = [](const TDocumentModel& model) {
        QStringList blocks;
        for (const TStoryBlock& block : model.Body) {
            const TStoryTable* box = block.Table();
            if (!box) {
                blocks << StoryText({block});
                continue;
            }
            const TStoryCell& cell = box->Rows.at(0).Cells.at(0);
            blocks << QString("box %1 at %2,%3 from %4,%5 align %6 z %7 size %8x%9 %10")
                          .arg(int(box->Float))
                          .arg(box->Place.Offset.x())
                          .arg(box->Place.Offset.y())
                          .arg(int(box->Place.Across))
                          .arg(int(box->Place.Down))
                          .arg(int(box->Place.Alignment))
                          .arg(box->Place.ZOrder)
                          .arg(cell.Width)
                          .arg(box->Rows[0].Height)
                          .arg(StoryText(cell.Content));
        }
        return blocks;
    };
    const QStringList blocks = {"box 2 at 4000,200 from 1,2 align 0 z 3 size 3000x1000 beside", "anchor", "after",
                                "box 4 at 0,8000 from 0,0 align 4 z 0 size 2880x1000 under", "last"};
    ASSERT_EQ(blocksOf(document->Model()), blocks);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf})
        EXPECT_EQ(blocksOf(Open(WriteDocument(*document, format))->Model()), blocks) << int(format);
    // A Word 97 document keeps the places that the alignments of shapes give beside the alignments, and orders
    // them after the group of all its shapes.
    EXPECT_EQ(blocksOf(Open(WriteDocument(*document, TDocumentFormat::Doc))->Model()),
              QStringList({"box 2 at 4000,200 from 1,2 align 0 z 2 size 3000x1000 beside", "anchor", "after",
                           "box 4 at 4680,8000 from 0,0 align 4 z 1 size 2880x1000 under", "last"}));
}

TEST(SavedDoc, KeepsTheEmptyParagraphsThatEndATextBox) {
    // Word ends the text of each box with a paragraph mark that readers drop, so that its last paragraph may be empty.
    const auto document = Open(R"({\rtf1{\shp{\*\shpinst\shpleft0\shptop0\shpright3000\shpbottom1000\shpbxmargin)"
                               R"(\shpbypara\shpwr2{\shptxt one\par\par}}}anchor\par})");
    const auto boxParagraphs = [](const TDocumentModel& model) {
        const auto box = std::ranges::find_if(model.Body, [](const TStoryBlock& block) { return block.Table(); });
        return box == model.Body.end() ? -1 : int(box->Table()->Rows.at(0).Cells.at(0).Content.size());
    };
    ASSERT_EQ(boxParagraphs(document->Model()), 2);
    EXPECT_EQ(boxParagraphs(Open(WriteDocument(*document, TDocumentFormat::Doc))->Model()), 2);
}

TEST(SavedFiles, KeepTheLookThatSizesAParagraphOfSpacesOnly) {
    // A paragraph of large spaces in a style of small text is as high as the style's text, in a Word package and in
    // the binary format and RTF, whose Normal style takes the look; which is the default one where none is known.
    const QByteArray normal = "<w:style w:type='paragraph' w:default='1' w:styleId='Normal'><w:rPr>"
                              "<w:rFonts w:ascii='Arial' w:hAnsi='Arial'/><w:sz w:val='16'/></w:rPr></w:style>";
    const TDocumentModel original = ReadDocx(AsBytes(DocxFile("<w:p><w:r><w:rPr><w:sz w:val='48'/></w:rPr>"
                                                              "<w:t xml:space='preserve'>   </w:t></w:r></w:p>",
                                                              normal, {})));
    TDocumentModel unknown = original;
    unknown.Body.at(0).Paragraph()->StyleLook.reset();
    const struct {
        TDocumentModel Model;
        const char* Font;
        int HalfPoints;
    } cases[] = {{original, "Arial", 16},
                 {ReadDoc(AsBytes(WriteDoc(original))), "Arial", 16},
                 {ReadRtf(AsBytes(WriteRtf(original))), "Arial", 16},
                 {ReadDoc(AsBytes(WriteDoc(unknown))), "Times New Roman", 20},
                 {ReadRtf(AsBytes(WriteRtf(unknown))), "Times New Roman", 20}};
    for (const auto& c : cases) {
        const TParagraph* spaces = c.Model.Body.at(0).Paragraph();
        ASSERT_TRUE(spaces && spaces->StyleLook) << c.Font;
        EXPECT_EQ(spaces->StyleLook->Font, c.Font);
        EXPECT_EQ(spaces->StyleLook->HalfPoints, c.HalfPoints) << c.Font;
        EXPECT_EQ(spaces->Runs.at(0).Style.HalfPoints, 48);
    }
}

TEST(SavedFiles, KeepFloatingPicturesAndLinesAsShapesOfTheDrawing) {
    TDocumentModel model;
    TParagraph holder;
    holder.AddPicture(std::make_shared<TStoryPicture>(Png(4, 2, Qt::red)), {1440, 720}, {});
    TStory content = {std::move(holder)};
    TStoryTable picture = *TextBox(content, {1440, 720}, TFloat::Left, {.Offset = {300, 200}});
    picture.CellPadding = 0;
    // A line across the page under the text, and one down the page over it.
    const auto line = [](QSize size, TFloat side, int edge) {
        TStoryTable box = {
            .Float = side, .Place = {.Offset = {100, 900}, .Across = TBoxPlace::TFrom::Page}, .CellPadding = 0};
        TStoryRow row = {0, std::max(size.height(), 1)};
        TStoryCell& cell =
            row.Cells.emplace_back(TStoryCell{.Width = std::max(size.width(), 1), .Content = {TParagraph()}});
        cell.Borders[edge] = {30, Qt::blue};
        box.Rows.push_back(std::move(row));
        return box;
    };
    model.Body = {picture, TParagraph(), line({5000, 0}, TFloat::Under, TopSide),
                  line({0, 2000}, TFloat::Over, LeftSide), TParagraph()};
    model.Body[1].Paragraph()->AddText(u"anchor", {});
    model.Body[4].Paragraph()->AddText(u"last", {});

    const auto blocksOf = [](const TStory& body) {
        QStringList blocks;
        for (const TStoryBlock& block : body) {
            const TStoryTable* box = block.Table();
            if (!box) {
                blocks << StoryText({block});
                continue;
            }
            const TStoryCell& cell = box->Rows.at(0).Cells.at(0);
            const TParagraph* paragraph = cell.Content.at(0).Paragraph();
            const TStoryRun* run = paragraph && !paragraph->Runs.empty() ? &paragraph->Runs[0] : nullptr;
            const QColor colour = run && run->Picture ? run->Picture->Image().pixelColor(3, 1) : QColor();
            blocks << QString("box %1 at %2,%3 from %4 size %5x%6 picture %7 lines %8 %9 %10")
                          .arg(int(box->Float))
                          .arg(box->Place.Offset.x())
                          .arg(box->Place.Offset.y())
                          .arg(int(box->Place.Across))
                          .arg(cell.Width)
                          .arg(box->Rows[0].Height)
                          .arg(colour.name())
                          .arg(cell.Borders[TopSide].Width)
                          .arg(cell.Borders[LeftSide].Width)
                          .arg(cell.Borders[TopSide].Color.name() + cell.Borders[LeftSide].Color.name());
        }
        return blocks;
    };
    const QStringList blocks = {
        "box 1 at 300,200 from 1 size 1440x720 picture #ff0000 lines 0 0 #000000#000000", "anchor",
        "box 4 at 100,900 from 0 size 5000x1 picture #000000 lines 30 0 #0000ff#000000",
        "box 3 at 100,900 from 0 size 1x2000 picture #000000 lines 0 30 #000000#0000ff", "last"};
    const QByteArray file = WriteDoc(model);
    EXPECT_EQ(blocksOf(ReadDoc(AsBytes(file)).Body), blocks);
    // Saved again from the document as it is shown, in each format.
    for (const TDocumentFormat format : {TDocumentFormat::Doc, TDocumentFormat::Docx, TDocumentFormat::Rtf}) {
        const QByteArray saved = WriteDocument(*Open(file), format);
        EXPECT_EQ(blocksOf(Open(saved)->Model().Body), blocks) << int(format);
        // And once more, from what was read back.
        EXPECT_EQ(blocksOf(Open(WriteDocument(*Open(saved), format))->Model().Body), blocks) << int(format);
    }
}

TEST(SavedFiles, KeepTheBoxesOfHeadersAndFootersFloating) {
    TParagraph holder;
    holder.AddPicture(std::make_shared<TStoryPicture>(Png(4, 2, Qt::red)), {1440, 720}, {});
    TStory pictureContent = {std::move(holder)};
    TStoryTable picture = *TextBox(pictureContent, {1440, 720}, TFloat::Over, {.Offset = {300, 200}});
    picture.CellPadding = 0;
    TParagraph boxText;
    boxText.AddText(u"boxed", {});
    TStory boxContent = {std::move(boxText)};
    const TStoryTable box = *TextBox(boxContent, {2000, 500}, TFloat::Under, {.Offset = {4000, 100}});
    TDocumentModel model;
    model.Page.Header = {picture, TParagraph()};
    model.Page.Header[1].Paragraph()->AddText(u"head", {});
    model.Page.Footer = {box, TParagraph()};
    model.Page.Footer[1].Paragraph()->AddText(u"foot", {});
    // The main text has a box of its own, whose text stays apart from that of the footer's.
    model.Body = {box, TParagraph()};
    model.Body[1].Paragraph()->AddText(u"body", {});

    const auto blocksOf = [](const TStory& story) {
        QStringList blocks;
        for (const TStoryBlock& block : story) {
            const TStoryTable* table = block.Table();
            const QString text = StoryText({block});
            if (!table) {
                blocks << text;
                continue;
            }
            const TStoryCell& cell = table->Rows.at(0).Cells.at(0);
            const TParagraph* paragraph = cell.Content.at(0).Paragraph();
            const bool hasPicture = paragraph && !paragraph->Runs.empty() && paragraph->Runs[0].Picture;
            blocks << QString("box %1 at %2,%3 size %4x%5 %6")
                          .arg(int(table->Float))
                          .arg(table->Place.Offset.x())
                          .arg(table->Place.Offset.y())
                          .arg(cell.Width)
                          .arg(table->Rows[0].Height)
                          .arg(hasPicture ? QString("picture") : text);
        }
        return blocks;
    };
    const TDocumentModel saved = ReadDoc(AsBytes(WriteDoc(model)));
    EXPECT_EQ(blocksOf(saved.Page.Header), QStringList({"box 3 at 300,200 size 1440x720 picture", "head"}));
    EXPECT_EQ(blocksOf(saved.Page.Footer), QStringList({"box 4 at 4000,100 size 2000x500 boxed", "foot"}));
    EXPECT_EQ(blocksOf(saved.Body), QStringList({"box 4 at 4000,100 size 2000x500 boxed", "body"}));
}

TEST(SavedFiles, KeepWatermarksOfText) {
    const QByteArray rtf = "{\\rtf1{\\header{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright8000\\shpbottom2000"
                           "\\shpbxmargin\\shpbymargin\\shpwr3\\shpfblwtxt1{\\sp{\\sn shapeType}{\\sv 136}}"
                           "{\\sp{\\sn rotation}{\\sv 20643840}}{\\sp{\\sn posh}{\\sv 2}}{\\sp{\\sn posv}{\\sv 2}}"
                           "{\\sp{\\sn fillColor}{\\sv 255}}{\\sp{\\sn fillOpacity}{\\sv 32768}}"
                           "{\\sp{\\sn gtextFItalic}{\\sv 1}}{\\sp{\\sn gtextUNICODE}{\\sv \\u20445?\\u23494?}}"
                           "{\\sp{\\sn gtextFont}{\\sv Arial}}}}\\par}body\\par}";
    const TDocumentModel model = ReadRtf(AsBytes(rtf));
    const auto artOf = [](const TDocumentModel& saved) -> std::pair<const TStoryTable*, const TDrawnShape*> {
        for (const TStoryBlock& block : saved.Page.Header)
            if (const TStoryTable* box = block.Table())
                if (const TParagraph* only = box->Rows.at(0).Cells.at(0).Content.at(0).Paragraph();
                    only && !only->Runs.empty() && only->Runs[0].Picture)
                    return {box, TextArtOf(only->Runs[0].Picture->Drawing())};
        return {};
    };
    const auto [box, art] = artOf(model);
    ASSERT_TRUE(art);
    for (const auto& [name, saved] :
         {std::pair("docx", ReadDocx(AsBytes(WriteDocx(model)))), std::pair("doc", ReadDoc(AsBytes(WriteDoc(model)))),
          std::pair("rtf", ReadRtf(AsBytes(WriteRtf(model))))}) {
        const auto [savedBox, savedArt] = artOf(saved);
        ASSERT_TRUE(savedArt) << name;
        EXPECT_EQ(savedBox->Float, TFloat::Under) << name;
        EXPECT_EQ(savedBox->Place.Alignment, box->Place.Alignment) << name;
        EXPECT_EQ(savedArt->Text, QStringLiteral("保密")) << name;
        EXPECT_EQ(savedArt->Font, "Arial") << name;
        EXPECT_TRUE(savedArt->Italic && !savedArt->Bold) << name;
        EXPECT_EQ(savedArt->Fill.rgb(), QColor(Qt::red).rgb()) << name;
        EXPECT_NEAR(savedArt->Fill.alphaF(), 0.5, 0.01) << name;
        const TTextArtFrame frame = TextArtFrame(*art), savedFrame = TextArtFrame(*savedArt);
        EXPECT_NEAR(savedFrame.Degrees, 315, 0.1) << name;
        EXPECT_NEAR(savedFrame.Size.width(), frame.Size.width(), 20) << name;
        EXPECT_NEAR(savedFrame.Size.height(), frame.Size.height(), 20) << name;
    }
}

TEST(SavedFiles, KeepTablesBesideTheTextAtTheirPlace) {
    // A table at an offset from the margin and its paragraph, one at the bottom right of the page, and one centred
    // across, which stays in the flow as text cannot pass at both its sides.
    const auto document =
        Open(R"({\rtf1\trowd\tphmrg\tpvpara\tposx3000\tposnegy-200\cellx1500\cellx3000)"
             R"(\intbl a\cell b\cell\row\pard beside\par)"
             R"(\trowd\tphpg\tpvpg\tposxr\tposyb\cellx1000\cellx2000\intbl c\cell d\cell\row\pard between\par)"
             R"(\trowd\tposxc\tposy100\cellx1000\cellx2000\intbl e\cell f\cell\row\pard last\par})");
    const auto blocksOf = [](const TDocumentModel& model) {
        QStringList blocks;
        for (const TStoryBlock& block : model.Body) {
            const TStoryTable* table = block.Table();
            if (!table) {
                blocks << StoryText({block});
                continue;
            }
            blocks << QString("table %1 at %2,%3 from %4,%5 align %6 centred %7 %8")
                          .arg(int(table->Float))
                          .arg(table->Place.Offset.x())
                          .arg(table->Place.Offset.y())
                          .arg(int(table->Place.Across))
                          .arg(int(table->Place.Down))
                          .arg(int(table->Place.Alignment))
                          .arg(table->Alignment == TAlignment::Center)
                          .arg(StoryText({block}).simplified());
        }
        return blocks;
    };
    const QStringList blocks = {"table 1 at 3000,-200 from 1,2 align 0 centred 0 a b", "beside",
                                "table 2 at 0,0 from 0,0 align 66 centred 0 c d",      "between",
                                "table 0 at 0,0 from 1,2 align 0 centred 1 e f",       "last"};
    ASSERT_EQ(blocksOf(document->Model()), blocks);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(blocksOf(Open(WriteDocument(*document, format))->Model()), blocks) << int(format);
}

TEST(SavedFiles, KeepTheDistanceOfATableBesideTheTextFromTheText) {
    const auto document = Open(R"({\rtf1\trowd\tphmrg\tpvpara\tposx3000\tposy100\tdfrmtxtLeft100\tdfrmtxtTop50)"
                               R"(\tdfrmtxtRight300\tdfrmtxtBottom200\cellx1500\cellx3000)"
                               R"(\intbl a\cell b\cell\row\pard beside\par})");
    const auto distanceOf = [](const TDocumentModel& model) {
        const TStoryTable* table = model.Body.at(0).Table();
        return table ? table->Place.FromText : QMargins(-1, -1, -1, -1);
    };
    ASSERT_EQ(distanceOf(document->Model()), QMargins(100, 50, 300, 200));
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(distanceOf(Open(WriteDocument(*document, format))->Model()), QMargins(100, 50, 300, 200))
            << int(format);
}

TEST(SavedFiles, CountTheDocumentAsItIsLaidOut) {
    // Each ideograph is a word; spaces, pictures and paragraph marks are no characters.
    const auto document = Open("{\\rtf1 one two\\par three\\page four \\u19977?\\u22235?\\par}");
    const struct {
        TDocumentFormat Format;
        const char* Extension;
        const char* Counts; ///< Pages, words, characters, and more where the format keeps them.
    } cases[] = {
        {TDocumentFormat::Rtf, "rtf", "2\n6\n17\n19\n"},
        {TDocumentFormat::Doc, "doc", "2\n6\n17\n3\n3\n"},
        {TDocumentFormat::Docx, "docx", "2\n6\n17\n19\n3\n3\n"},
    };
    const TScratchFolder folder;
    for (const auto& c : cases) {
        const QString path = folder.Write(QStringLiteral("saved.") + c.Extension, WriteDocument(*document, c.Format));
        EXPECT_EQ(RunProgram("exiftool", {"-s3", "-Pages", "-Words", "-Characters", "-CharactersWithSpaces", "-Lines",
                                          "-Paragraphs", path}),
                  c.Counts)
            << c.Extension;
    }
}

TEST(SavedDoc, GivesEachParagraphMarkARunOfItsOwn) {
    // Other readers lose the formatting of a paragraph before a table when its mark continues the run of its text.
    const QByteArray file =
        WriteDocument(*Open(R"({\rtf1\fs24 ab\par cd\par\trowd\cellx900\intbl e\cell\row})"), TDocumentFormat::Doc);
    const TDocFile doc(AsBytes(file));
    const TFormattingPages runs(doc, TWordTable::CharacterPages);
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(doc.MainStream.constData()) + doc.Fib.TextStart / 2,
                           (doc.Fib.TextEnd - doc.Fib.TextStart) / 2);
    ASSERT_TRUE(text.startsWith("ab\rcd\re\a"));
    for (const qsizetype mark : {2, 5, 7}) {
        const uint32_t offset = doc.Fib.TextStart + 2 * mark;
        EXPECT_EQ(std::pair(runs.At(offset).Start, runs.At(offset).End), std::pair(offset, offset + 2)) << mark;
        EXPECT_EQ(runs.At(offset + 2).Start, offset + 2) << mark;
    }
}

TEST(SavedPdf, KeepsItsPagesWhileTheViewIsResizedAndCanBeCancelled) {
    const auto document = Open(Sample());
    const auto resizeView = [&](int) {
        document->LayOut(300);
        return true;
    };
    const TScratchFolder folder;
    const QString pdf = folder.Write("a.pdf", WritePdf(*document, resizeView).value());
    EXPECT_TRUE(RunProgram("pdftotext", {"-f", "2", pdf, "-"}).simplified() == "last foot");
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_FALSE(WritePdf(*document, [](int) { return false; }));
}

TEST(SavedHtml, HoldsNoScriptLinks) {
    const auto document = Open(R"({\rtf1{\field{\*\fldinst HYPERLINK "javascript:run"}{\fldrslt x}}})");
    EXPECT_FALSE(WriteDocument(*document, TDocumentFormat::Html).contains("javascript"));
}

TEST(SavedPdf, KeepsTheBoxesOfAnEditedDocumentWithFootnotesAtTheirPlace) {
    // Pages of a document that the user has changed are printed from its content, as a file would be saved.
    const auto document = Open(R"({\rtf1 text\chftn{\footnote\pard\chftn  Note.\par}\par)"
                               R"({\shp{\*\shpinst\shpleft0\shptop8000\shpright2880\shpbottom9000\shpbxpage\shpbypage)"
                               R"(\shpwr3{\shptxt over\par}}}after\par})");
    document->setUndoRedoEnabled(true);
    QTextCursor(document.get()).insertText("more ");
    ASSERT_TRUE(document->isUndoAvailable());
    const QString words =
        QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, WritePdf(*document, {}).value_or("")));
    const QRegularExpression over(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>over</word>)re");
    const QRegularExpressionMatch match = over.match(words);
    ASSERT_TRUE(match.hasMatch()) << words.toStdString();
    EXPECT_NEAR(match.captured(2).toDouble(), 400, 1);
}

TEST(SavedFiles, KeepTurnedCellsTheirOwnPaddingsAndTheSpacingBetweenCells) {
    const auto document = Open("{\\rtf1\\trowd\\trspdl90\\trspdfl3\\clpadt720\\clpadft3\\clpadl120\\clpadfl3\\clpadr360"
                               "\\clpadfr3\\cltxbtlr\\cellx3000\\cltxtbrl\\clvertalc\\cellx6000\\pard\\intbl up\\cell "
                               "down\\cell\\row}");
    const auto cellsOf = [](const TDocumentModel& model) {
        QStringList found;
        if (model.Body.empty() || !model.Body[0].Table())
            return found;
        const TStoryTable& table = *model.Body[0].Table();
        found << QString("spacing %1").arg(table.CellSpacing);
        for (const TStoryCell& cell : table.Rows.at(0).Cells)
            found << QString("%1 flow %2 align %3 padding %4,%5,%6")
                         .arg(StoryText(cell.Content))
                         .arg(int(cell.Flow))
                         .arg(int(cell.Alignment))
                         .arg(cell.Padding)
                         .arg(cell.PaddingAbove)
                         .arg(cell.PaddingRight);
        return found;
    };
    const QStringList expected = {"spacing 180", "up flow 1 align 0 padding 720,120,360",
                                  "down flow 2 align 1 padding -1,-1,-1"};
    ASSERT_EQ(cellsOf(document->Model()), expected);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(cellsOf(Open(WriteDocument(*document, format))->Model()), expected) << int(format);
    // The names that Word gives them in its XML.
    const QByteArray docx = WriteDocument(*document, TDocumentFormat::Docx);
    TZipReader zip(AsBytes(docx));
    const QByteArray xml = zip.Read("word/document.xml");
    for (const char* part : {"<w:tblCellSpacing w:w=\"90\"", "<w:textDirection w:val=\"btLr\"/>",
                             "<w:textDirection w:val=\"tbRl\"/>", "<w:left w:w=\"720\""})
        EXPECT_TRUE(xml.contains(part)) << part;
}

TEST(SavedFiles, KeepRowsOfExactHeightAndWhatTheirCellsHoldBeyondThem) {
    // A row of 18 points cuts the picture of an inch and the paragraph after it; the next row is at least as high.
    const auto document =
        Open("{\\rtf1\\trowd\\trrh-360\\cellx3000\\pard\\intbl{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " +
             Png(4, 4, Qt::blue).toHex() +
             "}\\par cut\\cell\\row\\trowd\\trrh360\\cellx3000\\pard\\intbl grows\\cell\\row}");
    const auto rowsOf = [](const TDocumentModel& model) {
        QStringList found;
        if (model.Body.empty() || !model.Body[0].Table())
            return found;
        for (const TStoryRow& row : model.Body[0].Table()->Rows) {
            const TStory& content = row.Cells.at(0).Content;
            const TParagraph* first = content.empty() ? nullptr : content[0].Paragraph();
            const bool hasPicture = first && !first->Runs.empty() && first->Runs[0].Picture;
            found << QString("%1 %2 %3 %4")
                         .arg(row.Height)
                         .arg(row.IsExactHeight ? "exact" : "least")
                         .arg(StoryText(content).simplified())
                         .arg(hasPicture ? QString("picture %1 high, %2 pixels")
                                               .arg(first->Runs[0].PictureSize.height())
                                               .arg(first->Runs[0].Picture->Image().height())
                                         : QString());
        }
        return found;
    };
    const QStringList expected = {"360 exact cut picture 1440 high, 4 pixels", "360 least grows "};
    ASSERT_EQ(rowsOf(document->Model()), expected);
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc})
        EXPECT_EQ(rowsOf(Open(WriteDocument(*document, format))->Model()), expected) << int(format);
}

TEST(SavedFiles, KeepTrackedChangesWithTheirAuthorsAndTimes) {
    // Word's time of a change: 2024-05-06, a Monday, at 07:08.
    const QDateTime time(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc());
    ASSERT_EQ(ToDttm(time), 667234760u);
    const auto original =
        Open(R"({\rtf1{\*\revtbl{Unknown;}{Ann;}{Bob;}}kept {\revised\revauth1\revdttm667234760 new})"
             R"({\deleted\revauthdel2\revdttmdel667234760 old}\par one{\deleted\revauthdel2 gone\par})"
             R"({\deleted\revauthdel2 all\par}last\par})");
    const std::vector<QString> authors = {"Unknown", "Ann", "Bob"};
    const auto check = [&](const TRichDocument& document, const char* format) {
        EXPECT_EQ(document.PlainText(), "kept new\none\nlast") << format;
        const TDocumentModel model = document.Model();
        const auto author = [&](const QString& text) {
            const int index = StyleOf(model.Body, text).Revision.Author;
            return index >= 0 && size_t(index) < model.Authors.size() ? model.Authors[index] : QString();
        };
        const struct {
            const char* Text;
            TRevision Kind;
            QString Author;
            QDateTime Time;
        } cases[] = {{"kept ", TRevision::None, "Unknown", {}},
                     {"new", TRevision::Inserted, "Ann", time},
                     {"old", TRevision::Deleted, "Bob", time},
                     {"gone", TRevision::Deleted, "Bob", {}},
                     {"all", TRevision::Deleted, "Bob", {}}};
        for (const auto& c : cases) {
            EXPECT_EQ(StyleOf(model.Body, c.Text).Revision.Kind, c.Kind) << format << ' ' << c.Text;
            EXPECT_EQ(StyleOf(model.Body, c.Text).Revision.Time, c.Time) << format << ' ' << c.Text;
            if (c.Kind != TRevision::None) {
                EXPECT_EQ(author(c.Text), c.Author) << format << ' ' << c.Text;
            }
        }
        for (const char* text : {"one", "all"})
            EXPECT_EQ(ParagraphWith(model.Body, text).MarkStyle.Revision.Kind, TRevision::Deleted) << format << text;
        EXPECT_EQ(ParagraphWith(model.Body, "last").MarkStyle.Revision.Kind, TRevision::None) << format;
    };
    check(*original, "rtf read");
    EXPECT_EQ(original->Model().Authors, authors);
    // A web page holds the document's text, without what was deleted.
    EXPECT_EQ(Open(WriteDocument(*original, TDocumentFormat::Html))->PlainText().trimmed(), "kept new\none\nlast");
    for (const auto& [format, name] : {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
                                       std::pair(TDocumentFormat::Doc, "doc")}) {
        const auto saved = Open(WriteDocument(*original, format));
        check(*saved, name);
        // Saved again, nothing is lost or added.
        check(*Open(WriteDocument(*saved, format)), name);
    }
}

TEST(SavedFiles, KeepRaisedAndLoweredText) {
    // Raised by 3 points and lowered by 4.5: the formats count half-points.
    const auto original = Open("{\\rtf1\\f0 plain {\\up6 up} {\\dn9 down}\\par}");
    for (const auto& [format, name] : {std::pair(TDocumentFormat::Docx, "docx"), std::pair(TDocumentFormat::Rtf, "rtf"),
                                       std::pair(TDocumentFormat::Doc, "doc")}) {
        const auto saved = Open(WriteDocument(*original, format));
        EXPECT_EQ(saved->PlainText(), "plain up down") << name;
        const TStory body = saved->Model().Body;
        EXPECT_EQ(std::tuple(StyleOf(body, "plain ").Raise, StyleOf(body, "up").Raise, StyleOf(body, "down").Raise),
                  std::tuple(0, 60, -90))
            << name;
    }
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "d = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "p = lambda r: r.find(w + 'rPr/' + w + 'position')\n"
                         "print('|'.join(r.find(w + 't').text + ':' + (p(r).get(w + 'val') if p(r) is not None else "
                         "'0') for r in d.iter(w + 'r') if r.find(w + 't') is not None))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "plain :0|up:6| :0|down:-9");
    const QString rtf = QString::fromLatin1(WriteDocument(*original, TDocumentFormat::Rtf));
    EXPECT_TRUE(rtf.contains(QRegularExpression(R"(\\up6\b[^{}]* up\})"))) << rtf.toStdString();
    EXPECT_TRUE(rtf.contains(QRegularExpression(R"(\\dn9\b[^{}]* down\})"))) << rtf.toStdString();
}

TEST(SavedFiles, LeaveOutTheSpaceThatParagraphsOfOneStyleOrListLeaveOutBetweenThem) {
    // Items of one style that leave out the space towards each other; and Word's automatic space, which items of one
    // list leave out between them.
    const auto document = Open(DocxFile(
        "<w:p><w:pPr><w:pStyle w:val='Item'/></w:pPr><w:r><w:t>one</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val='Item'/></w:pPr><w:r><w:t>two</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:spacing w:before='100' w:after='400'/></w:pPr><w:r><w:t>three</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr><w:spacing w:beforeAutospacing='1' "
        "w:afterAutospacing='1'/></w:pPr><w:r><w:t>four</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr><w:spacing w:beforeAutospacing='1' "
        "w:afterAutospacing='1'/></w:pPr><w:r><w:t>five</w:t></w:r></w:p>",
        "<w:style w:type='paragraph' w:styleId='Item'><w:pPr><w:spacing w:before='200' w:after='300'/>"
        "<w:contextualSpacing/></w:pPr></w:style>",
        "<w:abstractNum w:abstractNumId='0'><w:lvl w:ilvl='0'><w:numFmt w:val='bullet'/><w:lvlText w:val='-'/>"
        "</w:lvl></w:abstractNum><w:num w:numId='1'><w:abstractNumId w:val='0'/></w:num>"));
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "d = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "for p in d.iter(w + 'p'):\n"
                         "    s = p.find(w + 'pPr/' + w + 'spacing')\n"
                         "    if p.find('.//' + w + 't') is not None:\n"
                         "        print(p.find('.//' + w + 't').text, s.get(w + 'before'), s.get(w + 'after'))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*document, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "one 200 0\ntwo 0 300\nthree 100 400\nfour 280 0\nfive 0 280\n");
    for (const TDocumentFormat format : {TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
        const TStory saved = Open(WriteDocument(*document, format))->Model().Body;
        EXPECT_EQ(ParagraphWith(saved, "one").Style.SpaceAfter, 0) << int(format);
        EXPECT_EQ(ParagraphWith(saved, "two").Style.SpaceBefore, 0) << int(format);
        EXPECT_EQ(ParagraphWith(saved, "two").Style.SpaceAfter, 300) << int(format);
        EXPECT_EQ(ParagraphWith(saved, "five").Style.SpaceBefore, 0) << int(format);
    }
}

TEST(SavedFiles, KeepTheSpacingOfLettersAndTheirKerning) {
    TDocumentModel model;
    model.Body.emplace_back(TParagraph());
    for (const TCharStyle& style :
         {TCharStyle{.Spacing = 40, .KernsFrom = 24, .Scale = 150, .Raise = 60}, TCharStyle{.Spacing = -20}})
        model.Body[0].Paragraph()->AddText(style.Spacing > 0 ? u"wide" : u"tight", style);
    // Each run's properties in the order that the schema demands, which Word insists on.
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "d = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "for r in d.iter(w + 'r'):\n"
                         "    print(r.find(w + 't').text, *(e.tag[len(w):] + '=' + e.get(w + 'val', '') for e in "
                         "r.find(w + 'rPr') if e.tag[len(w):] in ('spacing', 'w', 'kern', 'position', 'sz')))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocx(model));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "wide spacing=40 w=150 kern=24 position=6 sz=20\ntight spacing=-20 sz=20\n");
    for (const auto read : {&ReadDocx, &ReadRtf, &ReadDoc}) {
        const TStory saved = read(AsBytes(read == &ReadDocx  ? WriteDocx(model)
                                          : read == &ReadRtf ? WriteRtf(model)
                                                             : WriteDoc(model)))
                                 .Body;
        EXPECT_EQ(StyleOf(saved, "wide").Spacing, 40);
        EXPECT_EQ(StyleOf(saved, "wide").KernsFrom, 24);
        EXPECT_EQ(StyleOf(saved, "tight").Spacing, -20);
    }
}

TEST(SavedFiles, KeepWhatStandsInForAFontThatIsNotInstalled) {
    TDocumentModel model;
    TCharStyle style;
    for (const auto& [font, fallback] : {std::pair("inherit", TFontFallback{"Times New Roman", TFontFamily::Roman}),
                                         std::pair("Nobody", TFontFallback{{}, TFontFamily::Swiss, true})}) {
        style.Font = font;
        style.Fallback = fallback;
        model.Body.emplace_back(TParagraph());
        model.Body.back().Paragraph()->AddText(QString::fromUtf8(font), style);
    }
    for (const auto& [write, read] :
         {std::pair(&WriteRtf, &ReadRtf), std::pair(&WriteDoc, &ReadDoc), std::pair(&WriteDocx, &ReadDocx)}) {
        const TStory saved = read(AsBytes(write(model))).Body;
        for (const TStoryBlock& block : model.Body) {
            const TStoryRun& run = block.Paragraph()->Runs.front();
            EXPECT_EQ(StyleOf(saved, run.Text).Fallback, run.Style.Fallback) << run.Text.toStdString();
        }
    }
    // The package's font table, as another program reads it: name, alternative, family and pitch of each font.
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "rels = z.read('word/_rels/document.xml.rels').decode()\n"
                         "assert 'relationships/fontTable\" Target=\"fontTable.xml' in rels\n"
                         "for f in x.fromstring(z.read('word/fontTable.xml')).iter(w + 'font'):\n"
                         "    v = lambda n: getattr(f.find(w + n), 'attrib', {}).get(w + 'val', '')\n"
                         "    print(f.get(w + 'name'), v('altName'), v('family'), v('pitch'), sep='|')";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocx(model));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "Nobody||swiss|fixed\nTimes New Roman||auto|default\ninherit|Times New Roman|roman|variable\n");
}

TEST(SavedFiles, KeepWhatStandsInForAFontThatPlainTextNamesFirst) {
    // Text of the default style, which knows nothing of its font, comes before text that knows the same font.
    TDocumentModel model;
    model.Body.emplace_back(TParagraph());
    model.Body.back().Paragraph()->AddText(u"plain", TCharStyle());
    TCharStyle known;
    known.Fallback = {{}, TFontFamily::Roman};
    model.Body.emplace_back(TParagraph());
    model.Body.back().Paragraph()->AddText(u"known", known);
    for (const auto& [write, read] : {std::pair(&WriteRtf, &ReadRtf), std::pair(&WriteDoc, &ReadDoc)})
        EXPECT_EQ(StyleOf(read(AsBytes(write(model))).Body, "known").Fallback, known.Fallback);
}

TEST(SavedFiles, KeepFootnotesAtTheirReferences) {
    // Two notes, the second of two paragraphs, and one referred to from a table's cell.
    const auto document =
        Open(R"({\rtf1 body{\super\chftn}{\footnote\pard{\super\chftn} first note\par} text)"
             R"({\super\chftn}{\footnote\pard{\super\chftn} second\par\pard again\par}\par)"
             R"(\trowd\cellx2000\intbl cell{\super\chftn}{\footnote\pard{\super\chftn} third\par}\cell\row)"
             R"(\pard after\par})");
    ASSERT_EQ(ParagraphWith(document->Model().Body, "again").Style.Footnote, 2);
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "text = lambda e: ''.join(t.text for t in e.iter(w + 't')).strip()\n"
                         "body = x.fromstring(z.read('word/document.xml'))\n"
                         "print([text(p) for p in body.iter(w + 'p')])\n"
                         "print([r.get(w + 'id') for r in body.iter(w + 'footnoteReference')])\n"
                         "for n in x.fromstring(z.read('word/footnotes.xml')).iter(w + 'footnote'):\n"
                         "    if n.get(w + 'type') is None:\n"
                         "        print(n.get(w + 'id'), len(list(n.iter(w + 'footnoteRef'))), text(n))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*document, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "['body text', 'cell', 'after']\n['1', '2', '3']\n1 1 first note\n2 1 secondagain\n3 1 third\n");
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
        const TStory saved = Open(WriteDocument(*document, format))->Model().Body;
        EXPECT_EQ(StoryText(saved).simplified(), StoryText(document->Model().Body).simplified()) << int(format);
        for (const auto& [reference, note, number] :
             {std::tuple("body", " first note", 1), {" text", "again", 2}, {"cell", " third", 3}}) {
            const TParagraph& referring = ParagraphWith(saved, reference);
            EXPECT_EQ(
                std::ranges::count(referring.Runs, number, [](const TStoryRun& run) { return run.Style.Footnote; }), 1)
                << note << int(format);
            EXPECT_EQ(ParagraphWith(saved, note).Style.Footnote, number) << note << int(format);
        }
    }
}

TEST(SavedFiles, KeepEndnotesAsNotesWithTheirNumbering) {
    // Two endnotes, the second of two paragraphs, beside a footnote, numbered in capital letters.
    const auto document =
        Open(R"({\rtf1\aftnnauc body{\super\chftn}{\footnote\ftnalt\pard{\super\chftn} first end\par} text)"
             R"({\super\chftn}{\footnote\pard{\super\chftn} a footnote\par})"
             R"({\super\chftn}{\footnote\ftnalt\pard{\super\chftn} second end\par\pard again\par}\par)"
             R"(\pard after\par})");
    ASSERT_EQ(document->Model().EndnoteNumbers, TNumberFormat::UpperLetter);
    ASSERT_EQ(ParagraphWith(document->Model().Body, "again").Style.Endnote, 2);
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "text = lambda e: ''.join(t.text for t in e.iter(w + 't')).strip()\n"
                         "body = x.fromstring(z.read('word/document.xml'))\n"
                         "print([text(p) for p in body.iter(w + 'p')])\n"
                         "print([r.get(w + 'id') for r in body.iter(w + 'endnoteReference')])\n"
                         "for n in x.fromstring(z.read('word/endnotes.xml')).iter(w + 'endnote'):\n"
                         "    if n.get(w + 'type') is None:\n"
                         "        print(n.get(w + 'id'), len(list(n.iter(w + 'endnoteRef'))), text(n))\n"
                         "s = x.fromstring(z.read('word/settings.xml'))\n"
                         "print(s.find(w + 'endnotePr').find(w + 'numFmt').get(w + 'val'))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*document, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "['body text', 'after']\n['1', '2']\n1 1 first end\n2 1 second endagain\nupperLetter\n");
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
        const TDocumentModel saved = Open(WriteDocument(*document, format))->Model();
        EXPECT_EQ(StoryText(saved.Body).simplified(), StoryText(document->Model().Body).simplified()) << int(format);
        const TParagraph& referring = ParagraphWith(saved.Body, "body");
        EXPECT_EQ(std::ranges::count_if(referring.Runs, [](const TStoryRun& run) { return run.Style.Endnote > 0; }), 2)
            << int(format);
        EXPECT_EQ(std::ranges::count_if(referring.Runs, [](const TStoryRun& run) { return run.Style.Footnote > 0; }), 1)
            << int(format);
        EXPECT_EQ(ParagraphWith(saved.Body, " first end").Style.Endnote, 1) << int(format);
        EXPECT_EQ(ParagraphWith(saved.Body, "again").Style.Endnote, 2) << int(format);
        EXPECT_EQ(ParagraphWith(saved.Body, " a footnote").Style.Footnote, 1) << int(format);
        EXPECT_EQ(saved.EndnoteNumbers, TNumberFormat::UpperLetter) << int(format);
    }
}

TEST(SavedFiles, KeepTheTextOfAFootnoteThatATextBoxRefersTo) {
    // Word keeps no footnotes in text boxes: the note stays text after the body.
    TDocumentModel model;
    TParagraph inBox;
    inBox.AddText(u"boxed", {});
    inBox.AddText(u"1", {.Footnote = 1});
    TStory content = {std::move(inBox)};
    TParagraph anchor;
    anchor.AddText(u"anchor", {});
    TParagraph note;
    note.AddText(u"the note", {});
    model.Body = {*TextBox(content, {2000, 1000}, TFloat::Left, {.Offset = {100, 100}}), std::move(anchor)};
    model.AppendNotes({}, {std::move(note)});
    model.Body.back().Paragraph()->Style.Footnote = 1;
    for (const auto read : {&ReadDocx, &ReadRtf, &ReadDoc}) {
        const QByteArray file = read == &ReadDocx  ? WriteDocx(model)
                                : read == &ReadRtf ? WriteRtf(model)
                                                   : WriteDoc(model);
        EXPECT_TRUE(StoryText(read(AsBytes(file)).Body).contains(u"the note"));
    }
}

TEST(SavedFiles, GiveAFloatingPictureThatGrowsWithItTheSizeOfThePicture) {
    TDocumentModel model;
    TParagraph holder;
    holder.AddPicture(std::make_shared<TStoryPicture>(Png(4, 2, Qt::red)), {1440, 720}, {});
    TStory content = {std::move(holder)};
    TStoryTable picture = *TextBox(content, {1440, 0}, TFloat::Left, {.Offset = {300, 200}});
    picture.CellPadding = 0;
    model.Body = {picture, TParagraph()};
    model.Body[1].Paragraph()->AddText(u"anchor", {});
    const char* script = "import sys, zipfile, re\n"
                         "print(re.findall(r'<wp:extent cx=\"(\\d+)\" cy=\"(\\d+)\"', "
                         "zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode()))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocx(model));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).trimmed(), "[('914400', '457200')]");
    const QString rtf = QString::fromLatin1(WriteRtf(model));
    EXPECT_TRUE(rtf.contains(QRegularExpression(R"(\\shptop200 \\shpright1740 \\shpbottom920 .*\\pichgoal720 )")))
        << rtf.toStdString();
}

namespace {

/// A package of a body and the parts beside it, each a name, a relationship type and content.
QByteArray DocxWithParts(const QByteArray& body,
                         const std::vector<std::tuple<QByteArray, QByteArray, QByteArray>>& parts,
                         const std::vector<std::pair<QByteArray, QByteArray>>& files = {}) {
    TZipWriter zip;
    QByteArray relationships;
    for (const auto& [name, type, content] : parts) {
        zip.Add("word/" + name, content);
        relationships += "<Relationship Id='" + type + "' Type='x/" + type + "' Target='" + name + "'/>";
    }
    for (const auto& [name, content] : files)
        zip.Add(name, content);
    zip.Add("word/_rels/document.xml.rels", "<Relationships>" + relationships + "</Relationships>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w'><w:body>" + body + "</w:body></w:document>");
    return zip.Finish();
}

/// A bookmark and a comment on "Seen", a cross-reference and a page reference to the bookmark, a content control,
/// a table of contents over two paragraphs, a sequence number that shows nothing and an empty bookmark at the end.
QByteArray MarkedDocx() {
    const QByteArray body =
        "<w:p><w:bookmarkStart w:id='1' w:name='intro'/><w:commentRangeStart w:id='7'/><w:r><w:t>Seen</w:t></w:r>"
        "<w:bookmarkEnd w:id='1'/><w:commentRangeEnd w:id='7'/><w:r><w:commentReference w:id='7'/></w:r>"
        "<w:r><w:t xml:space='preserve'> see </w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText> REF intro \\h </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType='separate'/></w:r><w:r><w:t>the intro</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType='end'/></w:r><w:r><w:t xml:space='preserve'> on page </w:t></w:r>"
        "<w:fldSimple w:instr=' PAGEREF intro '><w:r><w:t>4</w:t></w:r></w:fldSimple>"
        "<w:sdt><w:sdtPr><w:alias w:val='Title'/><w:tag w:val='a&amp;b'/><w:id w:val='9'/></w:sdtPr>"
        "<w:sdtContent><w:r><w:t>Controlled</w:t></w:r></w:sdtContent></w:sdt>"
        "<w:bookmarkStart w:id='2' w:name='spot'/><w:bookmarkEnd w:id='2'/></w:p>"
        "<w:p><w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText>TOC \\o</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType='separate'/></w:r><w:r><w:t>One</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Two</w:t></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r></w:p>"
        "<w:p><w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText>SEQ Table \\h</w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType='end'/></w:r><w:r><w:t>After</w:t></w:r></w:p>";
    const QByteArray comments = "<w:comments xmlns:w='w'><w:comment w:id='7' w:author='Ann &amp; Bob' "
                                "w:date='2024-05-06T07:08:00Z' w:initials='AB'><w:p><w:r><w:t>Check this</w:t>"
                                "</w:r></w:p></w:comment></w:comments>";
    return DocxWithParts(body, {{"comments.xml", "comments", comments}});
}

const TTextMark* MarkOf(const TCharStyle& style, TTextMark::TKind kind) {
    const auto mark = std::ranges::find(style.Marks, kind, [](const auto& mark) { return mark->Kind; });
    return mark == style.Marks.end() ? nullptr : mark->get();
}

QStringList InstructionsOf(const TCharStyle& style) {
    QStringList instructions;
    for (const auto& field : style.Fields)
        instructions << field->Instruction;
    return instructions;
}

} // namespace

TEST(Docx, PlacesACommentOnceThoughARangeOfItsOwnStartsAfterItsReference) {
    const QByteArray body = "<w:p><w:r><w:t>Before</w:t></w:r><w:r><w:commentReference w:id='1'/></w:r>"
                            "<w:commentRangeStart w:id='1'/><w:commentRangeStart w:id='2'/><w:r><w:t>Marked</w:t></w:r>"
                            "<w:r><w:commentReference w:id='3'/></w:r><w:commentRangeEnd w:id='1'/>"
                            "<w:commentRangeEnd w:id='2'/><w:r><w:commentReference w:id='2'/></w:r></w:p>";
    QByteArray comments = "<w:comments xmlns:w='w'>";
    for (const char* id : {"1", "2", "3"})
        comments += "<w:comment w:id='" + QByteArray(id) + "' w:author='A'><w:p><w:r><w:t>" + id +
                    "</w:t></w:r></w:p>"
                    "</w:comment>";
    const TStory story =
        Open(DocxWithParts(body, {{"comments.xml", "comments", comments + "</w:comments>"}}))->Model().Body;
    std::set<const TTextMark*> marks;
    for (const TStoryRun& run : story.front().Paragraph()->Runs)
        for (const auto& mark : run.Style.Marks)
            marks.insert(mark.get());
    for (const auto& mark : story.front().Paragraph()->MarkStyle.Marks)
        marks.insert(mark.get());
    QStringList placed;
    for (const TTextMark* mark : marks)
        if (mark->Kind == TTextMark::TKind::Comment)
            placed << StoryText(mark->Comment->Content).trimmed() + (mark->IsPoint ? " at a point" : " on a range");
    placed.sort();
    EXPECT_EQ(placed, QStringList({"1 at a point", "2 on a range", "3 at a point"}));
}

TEST(SavedFiles, KeepCommentsBookmarksFieldsAndContentControls) {
    const auto original = Open(MarkedDocx());
    // What the model holds, read from a file, through the window's document.
    const auto check = [](const TRichDocument& document, TDocumentFormat format) {
        const TDocumentModel model = document.Model();
        const TCharStyle seen = StyleOf(model.Body, "Seen");
        const TTextMark* bookmark = MarkOf(seen, TTextMark::TKind::Bookmark);
        ASSERT_TRUE(bookmark) << int(format);
        EXPECT_EQ(bookmark->Name, "intro");
        EXPECT_FALSE(bookmark->IsPoint);
        EXPECT_FALSE(MarkOf(StyleOf(model.Body, " see "), TTextMark::TKind::Bookmark)) << int(format);
        const TTextMark* comment = MarkOf(seen, TTextMark::TKind::Comment);
        ASSERT_TRUE(comment && comment->Comment) << int(format);
        EXPECT_EQ(comment->Comment->Author, "Ann & Bob");
        EXPECT_EQ(comment->Comment->Initials, "AB");
        EXPECT_EQ(comment->Comment->Time, QDateTime(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc()));
        EXPECT_EQ(StoryText(comment->Comment->Content).trimmed(), "Check this");
        const struct {
            const char* Text;
            QStringList Instructions;
        } fields[] = {{"the intro", {"REF intro \\h"}}, {"4", {"PAGEREF intro"}}, {" see ", {}}};
        for (const auto& field : fields)
            EXPECT_EQ(InstructionsOf(StyleOf(model.Body, field.Text)), field.Instructions) << field.Text << int(format);
        // One field over two paragraphs.
        const TCharStyle one = StyleOf(model.Body, "One");
        ASSERT_EQ(InstructionsOf(one), QStringList("TOC \\o")) << int(format);
        EXPECT_EQ(StyleOf(model.Body, "Two").Fields, one.Fields) << int(format);
        const TTextMark* sequence = MarkOf(StyleOf(model.Body, "After"), TTextMark::TKind::EmptyField);
        ASSERT_TRUE(sequence) << int(format);
        EXPECT_EQ(sequence->Name, "SEQ Table \\h");
        const auto spot = std::ranges::find(ParagraphWith(model.Body, "Seen").MarkStyle.Marks, QStringLiteral("spot"),
                                            [](const auto& mark) { return mark->Name; });
        EXPECT_TRUE(spot != ParagraphWith(model.Body, "Seen").MarkStyle.Marks.end() && (*spot)->IsPoint) << int(format);
    };
    check(*original, TDocumentFormat::Docx);
    const TTextMark* control = MarkOf(StyleOf(original->Model().Body, "Controlled"), TTextMark::TKind::Control);
    ASSERT_TRUE(control);
    EXPECT_EQ(control->ControlProperties, "<w:alias w:val=\"Title\"/><w:tag w:val=\"a&amp;b\"/>");

    // As another program reads the saved package: each mark, field and text in the order of the body.
    const char* script =
        "import sys, zipfile, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "shown = []\n"
        "for e in x.fromstring(z.read('word/document.xml')).iter():\n"
        "    tag = e.tag.replace(w, '')\n"
        "    if tag in ('bookmarkStart', 'bookmarkEnd', 'commentRangeStart', 'commentRangeEnd', 'commentReference'):\n"
        "        shown.append(tag + (':' + e.get(w + 'name') if e.get(w + 'name') else ''))\n"
        "    elif tag == 'fldChar': shown.append(e.get(w + 'fldCharType'))\n"
        "    elif tag in ('t', 'instrText'): shown.append(e.text.strip())\n"
        "    elif tag == 'alias': shown.append('control:' + e.get(w + 'val'))\n"
        "print(' '.join(shown))\n"
        "for c in x.fromstring(z.read('word/comments.xml')):\n"
        "    print(c.get(w + 'author'), c.get(w + 'initials'), c.get(w + 'date'), ''.join(c.itertext()))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "bookmarkStart:intro commentRangeStart Seen bookmarkEnd commentRangeEnd commentReference see begin "
              "REF intro \\h separate the intro end on page begin PAGEREF intro separate 4 end control:Title "
              "Controlled bookmarkStart:spot bookmarkEnd begin TOC \\o separate One Two end begin SEQ Table \\h end "
              "After\nAnn & Bob AB 2024-05-06T07:08:00Z Check this\n");
    check(*Open(WriteDocument(*Open(WriteDocument(*original, TDocumentFormat::Docx)), TDocumentFormat::Docx)),
          TDocumentFormat::Docx);
    // RTF has bookmarks, annotations and fields; the binary format here keeps the fields, bookmarks and comments.
    check(*Open(WriteDocument(*original, TDocumentFormat::Rtf)), TDocumentFormat::Rtf);
    const TDocumentModel doc = Open(WriteDocument(*original, TDocumentFormat::Doc))->Model();
    const TTextMark* comment = MarkOf(StyleOf(doc.Body, "Seen"), TTextMark::TKind::Comment);
    ASSERT_TRUE(comment && comment->Comment);
    EXPECT_EQ(comment->Comment->Author, "Ann & Bob");
    EXPECT_EQ(StoryText(comment->Comment->Content).trimmed(), "Check this");
    EXPECT_FALSE(MarkOf(StyleOf(doc.Body, " see "), TTextMark::TKind::Comment));
    EXPECT_EQ(InstructionsOf(StyleOf(doc.Body, "the intro")), QStringList("REF intro \\h"));
    EXPECT_EQ(InstructionsOf(StyleOf(doc.Body, "Two")), QStringList("TOC \\o"));
    EXPECT_TRUE(MarkOf(StyleOf(doc.Body, "After"), TTextMark::TKind::EmptyField));
    const TTextMark* bookmark = MarkOf(StyleOf(doc.Body, "Seen"), TTextMark::TKind::Bookmark);
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->Name, "intro");
    EXPECT_FALSE(MarkOf(StyleOf(doc.Body, " see "), TTextMark::TKind::Bookmark));
    const TTextMark* spot = MarkOf(ParagraphWith(doc.Body, "Seen").MarkStyle, TTextMark::TKind::Bookmark);
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->Name, "spot");
}

TEST(SavedDoc, KeepsAnEmptyBookmarkBeforeAField) {
    // The bookmark stands before the field's instruction, which shows nothing: the field's result holds it.
    const auto original = Open(R"({\rtf1 {\*\bkmkstart top}{\*\bkmkend top}{\field{\*\fldinst HYPERLINK \\l "x"})"
                               R"({\fldrslt CAL}}{\field{\*\fldinst HYPERLINK \\l "x"}{\fldrslt L FOR}}\par})");
    const auto saved = Open(WriteDocument(*original, TDocumentFormat::Doc));
    for (const TRichDocument* document : {original.get(), saved.get()}) {
        const TDocumentModel model = document->Model();
        const TParagraph& paragraph = ParagraphWith(model.Body, "CAL");
        const TTextMark* bookmark = MarkOf(paragraph.Runs.at(0).Style, TTextMark::TKind::Bookmark);
        ASSERT_TRUE(bookmark);
        EXPECT_EQ(bookmark->Name, "top");
        EXPECT_TRUE(bookmark->IsPoint);
        // The two links stay two.
        EXPECT_EQ(paragraph.Runs.size(), 2);
    }
}

TEST(SavedFiles, NameWhatTheirFormatHasNoFormFor) {
    const TDocumentModel model = Open(MarkedDocx())->Model();
    using enum TDocumentFeature;
    const struct {
        TDocumentFormat Format;
        std::vector<TDocumentFeature> Lost;
    } cases[] = {{TDocumentFormat::Docx, {}},
                 {TDocumentFormat::Pdf, {}},
                 {TDocumentFormat::Rtf, {ContentControls}},
                 {TDocumentFormat::Doc, {ContentControls}},
                 {TDocumentFormat::Text, {Comments, Bookmarks, Fields, ContentControls}}};
    for (const auto& c : cases)
        EXPECT_EQ(LostOnSaving(model, c.Format), c.Lost) << int(c.Format);
    EXPECT_TRUE(LostOnSaving(Open("{\\rtf1 plain\\par}")->Model(), TDocumentFormat::Text).empty());
    // The binary format keeps the comments of the main text only.
    const TDocumentModel inNote = Open(R"({\rtf1 Text{\super\chftn}{\footnote {\super\chftn} Note)"
                                       R"({\*\atnid A}{\*\atnauthor Ann}\chatn {\*\annotation Why?} here}\par})")
                                      ->Model();
    EXPECT_EQ(LostOnSaving(inNote, TDocumentFormat::Doc), std::vector{Comments});
    EXPECT_TRUE(LostOnSaving(inNote, TDocumentFormat::Rtf).empty());
    // A comment at the end of a paragraph stands at its mark.
    EXPECT_EQ(
        LostOnSaving(Open(R"({\rtf1 Text{\*\atnid A}{\*\atnauthor Ann}\chatn {\*\annotation Why?}\par})")->Model(),
                     TDocumentFormat::Text),
        std::vector{Comments});
}

TEST(SavedDoc, KeepsCommentsWithTheirAuthorsDatesTextsAndRanges) {
    // One comment on "marked", of two paragraphs; one on no range before "Point", by another author, and a reply to
    // it at the same place, with an empty bookmark.
    const auto original =
        Open(R"({\rtf1 Before {\*\atrfstart 1}marked{\*\atrfend 1}{\*\atnid AL}{\*\atnauthor Ann Lee}\chatn )"
             R"({\*\annotation{\*\atnref 1}{\*\atndate 667234760}First\par Second} after\par )"
             R"({\*\atnid B}{\*\atnauthor Bob}\chatn {\*\annotation{\*\atndate 129044676}Here})"
             R"({\*\atnid C}{\*\atnauthor Cy}\chatn {\*\annotation Reply})"
             R"({\*\bkmkstart spot}{\*\bkmkend spot}Point\par})");
    const TDocumentModel before = original->Model();
    const QByteArray saved = WriteDocument(*original, TDocumentFormat::Doc);

    // As the format lays them out: a reference mark after the range and one before the text of the other comment,
    // the authors once each, and the range's tag in the first record only.
    const TDocFile file(AsBytes(saved));
    const TWordText text(file.Fib, AsBytes(file.MainStream), AsBytes(file.TableStream), 1252);
    EXPECT_EQ(text.Story(TWordStory::Main), u"Before marked\x05 after\r\x05\x05Point\r");
    EXPECT_EQ(text.Story(TWordStory::Annotations), u"\x05"
                                                   u"First\rSecond\r\x05Here\r\x05Reply\r\r");
    const QByteArray authors = TByteWriter().U16(7).Utf16(u"Ann Lee").U16(3).Utf16(u"Bob").U16(2).Utf16(u"Cy").Take();
    EXPECT_TRUE(std::ranges::equal(file.Table(TWordTable::AnnotationAuthors), AsBytes(authors)));
    const TPlex references(file.Table(TWordTable::AnnotationReferences), 30);
    ASSERT_EQ(references.Count(), 3u);
    const int32_t tags[] = {0, -1, -1};
    for (size_t i = 0; i < std::size(tags); ++i)
        EXPECT_EQ(references.Entry(i).At(26).I32(), tags[i]) << i;

    const TDocumentModel after = Open(saved)->Model();
    const struct {
        const char* Text;
        bool IsPoint;
    } cases[] = {{"marked", false}, {"Point", true}};
    for (const auto& c : cases) {
        const TTextMark* written = MarkOf(StyleOf(before.Body, c.Text), TTextMark::TKind::Comment);
        const TTextMark* read = MarkOf(StyleOf(after.Body, c.Text), TTextMark::TKind::Comment);
        ASSERT_TRUE(written && read && read->Comment) << c.Text;
        EXPECT_EQ(read->IsPoint, c.IsPoint) << c.Text;
        EXPECT_EQ(read->Comment->Author, written->Comment->Author) << c.Text;
        EXPECT_EQ(read->Comment->Initials, written->Comment->Initials) << c.Text;
        EXPECT_TRUE(read->Comment->Time.isValid()) << c.Text;
        EXPECT_EQ(read->Comment->Time, written->Comment->Time) << c.Text;
        EXPECT_EQ(StoryText(read->Comment->Content), StoryText(written->Comment->Content)) << c.Text;
    }
    EXPECT_EQ(MarkOf(StyleOf(after.Body, "marked"), TTextMark::TKind::Comment)->Comment->Content.size(), 2u);
    QStringList pointAuthors;
    for (const auto& mark : StyleOf(after.Body, "Point").Marks)
        if (mark->Kind == TTextMark::TKind::Comment)
            pointAuthors << (mark->IsPoint ? mark->Comment->Author : QString());
    EXPECT_EQ(pointAuthors, QStringList({"Bob", "Cy"}));
    EXPECT_TRUE(MarkOf(StyleOf(after.Body, "Point"), TTextMark::TKind::Bookmark));
    for (const char* unmarked : {"Before ", " after"})
        EXPECT_FALSE(MarkOf(StyleOf(after.Body, unmarked), TTextMark::TKind::Comment)) << unmarked;
    EXPECT_TRUE(LostOnSaving(after, TDocumentFormat::Doc).empty());
}

TEST(ReadRtf, KeepsOnlyAnEmbeddedObjectWhoseDataIsWhole) {
    // The data of an object: its version, its kind, its class, topic and item, then its native data.
    const auto data = [](uint32_t kind, const QByteArray& native, uint32_t statedSize) {
        TByteWriter out;
        out.U32(0x0501).U32(kind).U32(6).Bytes(QByteArray("Thing\0", 6)).U32(0).U32(0).U32(statedSize).Bytes(native);
        return out.Take().toHex();
    };
    TCompoundStorage root;
    root.AddStream(QStringLiteral("Contents"), "own bytes");
    const QByteArray storage = WriteCompoundFile(root);
    const QByteArray picture =
        "{\\result{\\pict\\pngblip\\picwgoal600\\pichgoal300 " + Png(2, 2, Qt::green).toHex() + "}}";
    const struct {
        QByteArray Object;
        bool IsKept;
    } cases[] = {
        {"\\objemb{\\*\\objdata " + data(2, storage, uint32_t(storage.size())) + "}", true},
        // Native data that is no compound file is kept as an object of the older kind.
        {"\\objemb{\\*\\objdata " + data(2, "older", 5) + "}", true},
        {"\\objemb{\\*\\objdata " + data(2, storage, uint32_t(storage.size()) + 1) + "}", false},
        {"\\objemb{\\*\\objdata " + data(2, storage, uint32_t(storage.size())).left(40) + "}", false},
        {"\\objemb{\\*\\objdata " + data(2, storage, 0xFFFFFFFF) + "}", false},
        {"\\objlink{\\*\\objdata " + data(1, storage, uint32_t(storage.size())) + "}", false},
        {"\\objemb", false},
    };
    for (const auto& c : cases) {
        const auto document =
            Open("{\\rtf1 a{\\object" + c.Object + "{\\*\\objclass Thing}\\objw600\\objh300" + picture + "}b\\par}");
        const TDocumentModel model = document->Model();
        const auto& runs = model.Body.front().Paragraph()->Runs;
        ASSERT_EQ(runs.size(), 3u) << c.Object.toStdString();
        ASSERT_TRUE(runs[1].Picture);
        EXPECT_EQ(runs[1].Picture->Image().pixel(0, 0), QColor(Qt::green).rgb());
        EXPECT_EQ(runs[1].PictureSize, QSize(600, 300));
        EXPECT_EQ(runs[1].Picture->Object() != nullptr, c.IsKept) << c.Object.toStdString();
    }
}

TEST(ReadRtf, BookmarksAndAnnotationsWithTheirRanges) {
    // As Word writes them: the annotation follows the end of its range, and names it.
    const auto document =
        Open(R"({\rtf1 {\*\bkmkstart b1}marked{\*\bkmkend b1} {\*\atrfstart 3}noted{\*\atrfend 3}{\*\atnid AB})"
             R"({\*\atnauthor Ann}\chatn {\*\annotation{\*\atnref 3}{\*\atndate 667234760}Why?} plain\par})");
    const TDocumentModel model = document->Model();
    EXPECT_EQ(StoryText(model.Body).trimmed(), "marked noted plain");
    const TTextMark* bookmark = MarkOf(StyleOf(model.Body, "marked"), TTextMark::TKind::Bookmark);
    ASSERT_TRUE(bookmark);
    EXPECT_EQ(bookmark->Name, "b1");
    const TTextMark* comment = MarkOf(StyleOf(model.Body, "noted"), TTextMark::TKind::Comment);
    ASSERT_TRUE(comment && comment->Comment);
    EXPECT_EQ(comment->Comment->Author, "Ann");
    EXPECT_EQ(comment->Comment->Initials, "AB");
    EXPECT_EQ(comment->Comment->Time, QDateTime(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc()));
    EXPECT_EQ(StoryText(comment->Comment->Content).trimmed(), "Why?");
    EXPECT_TRUE(StyleOf(model.Body, " plain").Marks.empty());
}

TEST(SavedDocx, KeepsAChartAndItsWorkbookAsTheyWere) {
    const QByteArray chart = "<c:chartSpace xmlns:c='c'><c:chart/></c:chartSpace>";
    const QByteArray workbook = Png(2, 2, Qt::red); // Any bytes: they are not read.
    const QByteArray body = "<w:p><w:r><w:drawing><wp:inline xmlns:wp='wp'><wp:extent cx='3175000' cy='1905000'/>"
                            "<a:graphic xmlns:a='a'><a:graphicData><c:chart xmlns:c='c' r:id='chart' xmlns:r='r'/>"
                            "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    const QByteArray types = "<Types><Override PartName='/word/charts/chart1.xml' ContentType='chart/type'/>"
                             "<Default Extension='xlsx' ContentType='book/type'/></Types>";
    const QByteArray rels = "<Relationships><Relationship Id='rId1' Type='x/package' "
                            "Target='../embeddings/Book1.xlsx'/></Relationships>";
    const auto document = Open(DocxWithParts(body, {{"charts/chart1.xml", "chart", chart}},
                                             {{"[Content_Types].xml", types},
                                              {"word/charts/_rels/chart1.xml.rels", rels},
                                              {"word/embeddings/Book1.xlsx", workbook}}));
    const TScratchFolder folder;
    const QByteArray saved = WriteDocument(*document, TDocumentFormat::Docx);
    const QString docx = folder.Write("a.docx", saved);
    const char* script =
        "import sys, zipfile, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "rels = {r.get('Id'): r.get('Target') for r in x.fromstring(z.read('word/_rels/document.xml.rels'))}\n"
        "c = '{http://schemas.openxmlformats.org/drawingml/2006/chart}chart'\n"
        "r = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
        "chart = next(x.fromstring(z.read('word/document.xml')).iter(c))\n"
        "types = {o.get('PartName'): o.get('ContentType') for o in x.fromstring(z.read('[Content_Types].xml'))}\n"
        "print(rels[chart.get(r)], types['/word/charts/chart1.xml'], types['/word/embeddings/Book1.xlsx'])\n"
        "sys.stdout.buffer.write(z.read('word/charts/chart1.xml') + z.read('word/charts/_rels/chart1.xml.rels'))";
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}), "charts/chart1.xml chart/type book/type\n" + chart + rels);
    TZipReader zip(AsBytes(saved));
    EXPECT_EQ(zip.Read("word/embeddings/Book1.xlsx"), workbook);
}

TEST(SavedFiles, KeepThePropertiesThatTheAuthorNamed) {
    const QByteArray custom =
        "<Properties xmlns:vt='vt'><property pid='2' name='Client'><vt:lpwstr>Ann &amp; Co</vt:lpwstr></property>"
        "<property pid='3' name='Pages'><vt:i4>12</vt:i4></property><property pid='4' name='Rate'><vt:r8>0.25</vt:r8>"
        "</property><property pid='5' name='Signed'><vt:bool>true</vt:bool></property><property pid='6' "
        "name='Due'><vt:filetime>2024-05-06T07:08:00Z</vt:filetime></property></Properties>";
    TZipWriter zip;
    zip.Add("_rels/.rels", "<Relationships><Relationship Id='a' Type='x/officeDocument' Target='word/document.xml'/>"
                           "<Relationship Id='b' Type='x/custom-properties' Target='docProps/custom.xml'/>"
                           "</Relationships>");
    zip.Add("docProps/custom.xml", custom);
    zip.Add("word/document.xml", "<w:document xmlns:w='w'><w:body><w:p><w:r><w:t>text</w:t></w:r></w:p></w:body>"
                                 "</w:document>");
    const auto original = Open(zip.Finish());
    const std::vector<TCustomProperty> expected = {
        {"Client", QStringLiteral("Ann & Co")},
        {"Pages", qint64(12)},
        {"Rate", 0.25},
        {"Signed", true},
        {"Due", QDateTime(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc())}};
    EXPECT_EQ(original->Model().CustomProperties, expected);
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "z = zipfile.ZipFile(sys.argv[1])\n"
                         "for p in x.fromstring(z.read('docProps/custom.xml')):\n"
                         "    print(p.get('name'), p[0].tag.split('}')[1], p[0].text)";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    EXPECT_EQ(
        RunProgram("python3", {"-c", script, docx}),
        "Client lpwstr Ann & Co\nPages i4 12\nRate r8 0.25\nSigned bool true\nDue filetime 2024-05-06T07:08:00Z\n");
    EXPECT_EQ(Open(WriteDocument(*original, TDocumentFormat::Rtf))->Model().CustomProperties, expected);
    EXPECT_EQ(Open(WriteDocument(*original, TDocumentFormat::Doc))->Model().CustomProperties, expected);
    EXPECT_TRUE(LostOnSaving(original->Model(), TDocumentFormat::Doc).empty());
    // Names and texts beyond Windows-1252, and a number beyond 32 bits, which the binary format keeps as a real one.
    TDocumentModel wide;
    wide.CustomProperties = {{"Заказчик", QStringLiteral("Анна")}, {"Big", qint64(1) << 40}};
    const std::vector<TCustomProperty> read = ReadDoc(AsBytes(WriteDoc(wide))).CustomProperties;
    EXPECT_EQ(read, (std::vector<TCustomProperty>{{"Заказчик", QStringLiteral("Анна")}, {"Big", double(1LL << 40)}}));
}

TEST(SavedFiles, KeepHowEachSectionWritesItsPageNumbers) {
    const auto original = Open(DocxFile("<w:p><w:pPr><w:sectPr><w:pgNumType w:fmt='lowerRoman'/></w:sectPr></w:pPr>"
                                        "<w:r><w:t>front</w:t></w:r></w:p><w:p><w:r><w:t>body</w:t></w:r></w:p>"
                                        "<w:sectPr><w:pgNumType w:fmt='upperLetter' w:start='3'/></w:sectPr>",
                                        {}, {}));
    const auto check = [](const TPageSetup& page, TDocumentFormat format) {
        EXPECT_EQ(page.PageNumbers, TNumberFormat::LowerRoman) << int(format);
        ASSERT_EQ(page.LaterSections.size(), 1u) << int(format);
        EXPECT_EQ(page.LaterSections[0].PageNumbers, TNumberFormat::UpperLetter) << int(format);
        EXPECT_EQ(page.LaterSections[0].FirstPageNumber, 3) << int(format);
    };
    check(original->Page(), TDocumentFormat::Docx);
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "body = x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))\n"
                         "print([(n.get(w + 'fmt'), n.get(w + 'start')) for n in body.iter(w + 'pgNumType')])";
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}), "[('lowerRoman', None), ('upperLetter', '3')]\n");
    for (const TDocumentFormat format : {TDocumentFormat::Rtf, TDocumentFormat::Doc})
        check(Open(WriteDocument(*original, format))->Page(), format);
}

TEST(SavedDocx, KeepsWhatTheFontTableSaysOfEachFont) {
    // A font of East Asian letters, whose family and pitch do not stand in for it, and one that names no family.
    const QByteArray fonts =
        "<w:fonts xmlns:w='w'><w:font w:name='MS Mincho'><w:altName w:val='ＭＳ 明朝'/>"
        "<w:panose1 w:val='02020609040205080304'/><w:charset w:val='80'/><w:family w:val='modern'/>"
        "<w:pitch w:val='fixed'/><w:sig w:usb0='E00002FF' w:usb1='6AC7FDFB' w:usb2='00000012' w:usb3='0' "
        "w:csb0='0002009F' w:csb1='00000000'/></w:font><w:font w:name='Arial'><w:pitch w:val='variable'/></w:font>"
        "<w:font w:name='Unused'><w:family w:val='script'/></w:font></w:fonts>";
    const QByteArray body = "<w:p><w:r><w:rPr><w:rFonts w:ascii='MS Mincho'/></w:rPr><w:t>mincho</w:t></w:r>"
                            "<w:r><w:rPr><w:rFonts w:ascii='Arial'/></w:rPr><w:t>arial</w:t></w:r></w:p>";
    const TScratchFolder folder;
    const auto original = Open(DocxWithParts(body, {{"fontTable.xml", "fontTable", fonts}}));
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "for f in x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/fontTable.xml')):\n"
                         "    facts = [f.get(w + 'name')]\n"
                         "    for e in f:\n"
                         "        facts += [e.tag.replace(w, '')] + [e.get(w + a) for a in ('val', 'usb0', 'csb0') "
                         "if e.get(w + a)]\n"
                         "    print(*facts)";
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}),
              "Arial family auto pitch variable\n"
              "MS Mincho altName ＭＳ 明朝 panose1 02020609040205080304 charset 80 family modern pitch fixed sig "
              "E00002FF 0002009F\n"
              "Times New Roman family auto pitch default\n"
              "Unused family script pitch default\n");
    // The other formats keep what they have a form for of the fonts that the text names: RTF no signature.
    const struct {
        TDocumentFormat Format;
        const char* Fonts;
    } copies[] = {{TDocumentFormat::Rtf, "Arial charset 00 family auto pitch variable\n"
                                         "MS Mincho altName ＭＳ 明朝 panose1 02020609040205080304 charset 80 family "
                                         "modern pitch fixed\n"
                                         "Times New Roman charset 00 family auto pitch default\n"},
                  {TDocumentFormat::Doc, "Arial charset 00 family auto pitch variable\n"
                                         "MS Mincho altName ＭＳ 明朝 panose1 02020609040205080304 charset 80 family "
                                         "modern pitch fixed sig E00002FF 0002009F\n"
                                         "Times New Roman charset 00 family auto pitch default\n"}};
    for (const auto& copy : copies) {
        const QByteArray again = WriteDocument(*Open(WriteDocument(*original, copy.Format)), TDocumentFormat::Docx);
        EXPECT_EQ(RunProgram("python3", {"-c", script, folder.Write("b.docx", again)}), copy.Fonts) << int(copy.Format);
    }
}

TEST(SavedDocx, KeepsTheFieldsOfAFormWithTheirData) {
    // A check box that is checked, a list that shows its second entry, a text field, and a linked picture, whose
    // result the reader makes of its own.
    const QByteArray body =
        "<w:p><w:r><w:fldChar w:fldCharType='begin'><w:ffData><w:name w:val='Box'/><w:enabled/>"
        "<w:checkBox><w:sizeAuto/><w:default w:val='0'/><w:checked/></w:checkBox></w:ffData></w:fldChar></w:r>"
        "<w:r><w:instrText> FORMCHECKBOX </w:instrText></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r>"
        "<w:r><w:fldChar w:fldCharType='begin'><w:ffData><w:name w:val='List'/><w:ddList><w:result w:val='1'/>"
        "<w:listEntry w:val='A'/><w:listEntry w:val='B'/></w:ddList></w:ffData></w:fldChar></w:r>"
        "<w:r><w:instrText> FORMDROPDOWN </w:instrText></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r>"
        "<w:r><w:fldChar w:fldCharType='begin'><w:ffData><w:name w:val='Line'/><w:textInput><w:maxLength "
        "w:val='9'/></w:textInput></w:ffData></w:fldChar></w:r><w:r><w:instrText> FORMTEXT </w:instrText></w:r>"
        "<w:r><w:fldChar w:fldCharType='separate'/></w:r><w:r><w:t>typed</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType='end'/></w:r>"
        "<w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText> INCLUDEPICTURE \"a.png\" </w:instrText>"
        "</w:r><w:r><w:fldChar w:fldCharType='separate'/></w:r><w:r><w:t>picture</w:t></w:r>"
        "<w:r><w:fldChar w:fldCharType='end'/></w:r></w:p>";
    const auto original = Open(DocxFile(body, {}, {}));
    EXPECT_EQ(StoryText(original->Model().Body).trimmed(), "☒Btypedpicture");
    const QByteArray saved = WriteDocument(*original, TDocumentFormat::Docx);
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "shown = []\n"
                         "for e in x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml')).iter():\n"
                         "    tag = e.tag.replace(w, '')\n"
                         "    if tag == 'fldChar': shown.append(e.get(w + 'fldCharType'))\n"
                         "    elif tag in ('t', 'instrText'): shown.append(e.text.strip())\n"
                         "    elif tag in ('name', 'checked', 'result', 'maxLength'):\n"
                         "        shown.append(tag + ':' + (e.get(w + 'val') or ''))\n"
                         "print(' '.join(shown))";
    const TScratchFolder folder;
    EXPECT_EQ(RunProgram("python3", {"-c", script, folder.Write("a.docx", saved)}),
              "begin name:Box checked: FORMCHECKBOX end begin name:List result:1 FORMDROPDOWN end begin name:Line "
              "maxLength:9 FORMTEXT separate typed end begin INCLUDEPICTURE \"a.png\" separate picture end\n");
    EXPECT_EQ(StoryText(Open(saved)->Model().Body).trimmed(), "☒Btypedpicture");
}

TEST(SavedDocx, KeepsEmbeddedObjectsWithTheirPartsAsTheyWere) {
    // An object with its preview, and one with none, whose data is that of the first.
    const QByteArray preview = Png(4, 2, Qt::blue);
    const QByteArray data = "\xD0\xCF\x11\xE0 any bytes";
    const QByteArray object =
        "<w:object w:dxaOrig='1200' w:dyaOrig='600'><v:shape id='s1' style='width:60pt;height:30pt'>"
        "<v:imagedata r:id='rIdPicture' o:title=''/></v:shape>"
        "<o:OLEObject Type='Embed' ProgID='Equation.3' ShapeID='s1' r:id='rIdData'/></w:object>";
    const QByteArray bare = "<w:object w:dxaOrig='300' w:dyaOrig='200'><o:OLEObject Type='Embed' r:id='rIdData'/>"
                            "</w:object>";
    TZipWriter zip;
    zip.Add("[Content_Types].xml", "<Types><Default Extension='bin' ContentType='ole/type'/>"
                                   "<Default Extension='png' ContentType='image/png'/></Types>");
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='rIdPicture' Type='x/image' Target='media/image1.png'/>"
            "<Relationship Id='rIdData' Type='x/oleObject' Target='embeddings/oleObject1.bin'/></Relationships>");
    zip.Add("word/media/image1.png", preview);
    zip.Add("word/embeddings/oleObject1.bin", data);
    zip.Add("word/document.xml", "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
                                 "xmlns:v='urn:schemas-microsoft-com:vml' "
                                 "xmlns:o='urn:schemas-microsoft-com:office:office' "
                                 "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
                                 "<w:body><w:p><w:r><w:t>a</w:t></w:r><w:r>" +
                                     object + "</w:r><w:r><w:t>b</w:t></w:r><w:r>" + bare +
                                     "</w:r></w:p></w:body></w:document>");
    const auto original = Open(zip.Finish());
    const TDocumentModel model = original->Model();
    const auto& runs = model.Body.front().Paragraph()->Runs;
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].Picture->Data(), preview);
    EXPECT_EQ(runs[1].PictureSize, QSize(1200, 600));
    EXPECT_TRUE(runs[1].Picture->Object());
    EXPECT_EQ(runs[3].PictureSize, QSize(300, 200));
    EXPECT_TRUE(runs[3].Picture->Object());
    using enum TDocumentFeature;
    for (const auto& [format, lost] : {std::pair(TDocumentFormat::Docx, std::vector<TDocumentFeature>()),
                                       std::pair(TDocumentFormat::Rtf, std::vector<TDocumentFeature>()),
                                       std::pair(TDocumentFormat::Doc, std::vector<TDocumentFeature>())})
        EXPECT_EQ(LostOnSaving(model, format), lost) << int(format);

    // As another program reads the saved package: each object's attributes, and where its relationships lead.
    const char* script =
        "import sys, zipfile, hashlib, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "r = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
        "rels = {e.get('Id'): e for e in x.fromstring(z.read('word/_rels/document.xml.rels'))}\n"
        "types = {o.get('PartName'): o.get('ContentType') for o in x.fromstring(z.read('[Content_Types].xml'))}\n"
        "body = x.fromstring(z.read('word/document.xml'))\n"
        "for o in body.iter('{http://schemas.openxmlformats.org/wordprocessingml/2006/main}object'):\n"
        "    for e in o.iter():\n"
        "        if e.get(r):\n"
        "            rel = rels[e.get(r)]\n"
        "            name = 'word/' + rel.get('Target')\n"
        "            print(e.tag.split('}')[1], e.get('ProgID'), rel.get('Type'), types['/' + name],\n"
        "                  hashlib.md5(z.read(name)).hexdigest())\n";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*original, TDocumentFormat::Docx));
    const auto md5 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
    };
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}).toStdString(),
              "imagedata None x/image image/png " + md5(preview) + "\nOLEObject Equation.3 x/oleObject ole/type " +
                  md5(data) + "\nOLEObject None x/oleObject ole/type " + md5(data) + "\n");
}

TEST(SavedRtf, KeepsEmbeddedObjectsWithTheirDataAsTheyWere) {
    // An object whose data is a compound file, one whose data is a workbook's package, and a linked one, which RTF
    // cannot keep but as its picture.
    TCompoundStorage root;
    root.AddStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    root.AddStorage(QStringLiteral("Inner")).AddStream(QStringLiteral("Contents"), "equation bytes");
    const QByteArray storage = WriteCompoundFile(root);
    const QByteArray workbook = "PK\x03\x04 a workbook";
    const QByteArray preview = Png(4, 2, Qt::red);
    const auto object = [](const char* kind, const char* data, const char* progId) {
        return "<w:r><w:object w:dxaOrig='1200' w:dyaOrig='600'><v:shape id='s1' style='width:60pt;height:30pt'>"
               "<v:imagedata r:id='rIdPicture' o:title=''/></v:shape><o:OLEObject Type='" +
               QByteArray(kind) + "' ProgID='" + progId + "' ShapeID='s1' r:id='" + data + "'/></w:object></w:r>";
    };
    TZipWriter zip;
    zip.Add("[Content_Types].xml", "<Types><Default Extension='png' ContentType='image/png'/>"
                                   "<Default Extension='bin' ContentType='ole/type'/></Types>");
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='rIdPicture' Type='x/image' Target='media/image1.png'/>"
            "<Relationship Id='rIdData' Type='x/oleObject' Target='embeddings/oleObject1.bin'/>"
            "<Relationship Id='rIdBook' Type='x/package' Target='embeddings/Book.xlsx'/>"
            "<Relationship Id='rIdLink' Type='x/oleObject' Target='file:///book.xls' TargetMode='External'/>"
            "</Relationships>");
    zip.Add("word/media/image1.png", preview);
    zip.Add("word/embeddings/oleObject1.bin", storage);
    zip.Add("word/embeddings/Book.xlsx", workbook);
    const QByteArray body = "<w:p>" + object("Embed", "rIdData", "Equation.3") +
                            object("Embed", "rIdBook", "Excel.Sheet.12") + "<w:r><w:t>between</w:t></w:r>" +
                            object("Link", "rIdLink", "Excel.Sheet.8") + "</w:p>";
    zip.Add("word/document.xml", "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
                                 "xmlns:v='urn:schemas-microsoft-com:vml' "
                                 "xmlns:o='urn:schemas-microsoft-com:office:office' "
                                 "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
                                 "<w:body>" +
                                     body + "</w:body></w:document>");
    const auto original = Open(zip.Finish());
    using enum TDocumentFeature;
    EXPECT_EQ(LostOnSaving(original->Model(), TDocumentFormat::Rtf), std::vector{EmbeddedObjects});
    const QByteArray rtf = WriteDocument(*original, TDocumentFormat::Rtf);
    EXPECT_EQ(rtf.count("{\\object\\objemb"), 2) << rtf.toStdString();

    const auto again = Open(rtf);
    const TDocumentModel read = again->Model();
    const auto& runs = read.Body.front().Paragraph()->Runs;
    ASSERT_EQ(runs.size(), 4u);
    for (const size_t i : {0, 1}) {
        EXPECT_TRUE(runs[i].Picture->Object()) << i;
        EXPECT_EQ(runs[i].PictureSize, QSize(1200, 600)) << i;
        EXPECT_EQ(runs[i].Picture->Image().pixel(0, 0), QColor(Qt::red).rgb()) << i;
    }
    EXPECT_FALSE(runs[3].Picture->Object());
    EXPECT_TRUE(LostOnSaving(again->Model(), TDocumentFormat::Rtf).empty());

    // As another program reads the package saved from the RTF: each object's class, and its data as it was.
    const char* script =
        "import sys, zipfile, hashlib, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "r = '{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id'\n"
        "rels = {e.get('Id'): e for e in x.fromstring(z.read('word/_rels/document.xml.rels'))}\n"
        "types = {o.get('PartName'): o.get('ContentType') for o in x.fromstring(z.read('[Content_Types].xml'))}\n"
        "for e in x.fromstring(z.read('word/document.xml')).iter():\n"
        "    if e.get(r):\n"
        "        rel = rels[e.get(r)]\n"
        "        name = 'word/' + rel.get('Target')\n"
        "        print(e.tag.split('}')[1], e.get('ProgID'), rel.get('Type').split('/')[-1], types['/' + name],\n"
        "              hashlib.md5(z.read(name)).hexdigest())\n";
    const auto md5 = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toStdString();
    };
    const TScratchFolder folder;
    const std::string image = "imagedata None image image/png " + md5(preview) + "\n";
    EXPECT_EQ(
        RunProgram("python3", {"-c", script, folder.Write("a.docx", WriteDocument(*again, TDocumentFormat::Docx))})
            .toStdString(),
        image + "OLEObject Equation.3 oleObject application/vnd.openxmlformats-officedocument.oleObject " +
            md5(storage) + "\n" + image +
            "OLEObject Excel.Sheet.12 package application/vnd.openxmlformats-officedocument.spreadsheetml.sheet " +
            md5(workbook) + "\n");
}

TEST(SavedDoc, KeepsEmbeddedObjectsWithPicturesOfEveryKind) {
    // A Windows metafile that fills its extents black, as the picture of an object whose data is a compound file;
    // then objects whose pictures are an enhanced metafile and a PNG image, which stand in the data stream.
    TByteWriter records;
    const auto record = [&](uint16_t function, std::initializer_list<int16_t> parameters) {
        records.U32(3 + parameters.size()).U16(function);
        for (const int16_t parameter : parameters)
            records.I16(parameter);
    };
    record(0x020C, {50, 100});
    record(0x041B, {50, 100, 0, 0});
    record(0, {});
    const QByteArray metafile =
        TByteWriter().U16(1).U16(9).U16(0x300).U32(9 + records.Size() / 2).U16(1).U32(5).U16(0).Take() + records.Take();
    constexpr uint32_t EmfHeaderSize = 88;
    constexpr uint32_t EmfEndSize = 20;
    TByteWriter enhanced;
    enhanced.U32(1).U32(EmfHeaderSize).I32(0).I32(0).I32(49).I32(99).I32(0).I32(0).I32(1000).I32(2000);
    enhanced.U32(0x464D4520).U32(0x10000).U32(EmfHeaderSize + EmfEndSize).U32(2).U16(1).U16(0).U32(0).U32(0).U32(0);
    enhanced.I32(1024).I32(768).I32(320).I32(240);
    enhanced.U32(14).U32(EmfEndSize).U32(0).U32(16).U32(EmfEndSize);
    const QByteArray emf = enhanced.Take();
    const QByteArray png = Png(4, 2, Qt::red);
    TCompoundStorage root;
    // The class stream: its header, the name shown, no clipboard format, and the class's name.
    root.AddStream(
        QStringLiteral("\x01"
                       "CompObj"),
        TByteWriter().Fill(28).U32(9).Bytes("Equation").U8(0).U32(0).U32(11).Bytes("Equation.3").U8(0).Take());
    root.AddStream(QStringLiteral("\x01Ole"), QByteArray(20, '\0'));
    root.AddStream(QStringLiteral("\x03ObjInfo"), QByteArray(6, '\0'));
    root.AddStorage(QStringLiteral("Inner")).AddStream(QStringLiteral("Contents"), "equation bytes");
    const QByteArray storage = WriteCompoundFile(root);
    const auto object = [](const char* picture) {
        return "<w:r><w:object w:dxaOrig='1200' w:dyaOrig='600'><v:shape id='s1' style='width:60pt;height:30pt'>"
               "<v:imagedata r:id='" +
               QByteArray(picture) +
               "' o:title=''/></v:shape><o:OLEObject Type='Embed' ProgID='Equation.3' ShapeID='s1' r:id='rIdData'/>"
               "</w:object></w:r>";
    };
    TZipWriter zip;
    zip.Add("[Content_Types].xml", "<Types><Default Extension='png' ContentType='image/png'/>"
                                   "<Default Extension='wmf' ContentType='image/x-wmf'/>"
                                   "<Default Extension='emf' ContentType='image/x-emf'/>"
                                   "<Default Extension='bin' ContentType='ole/type'/></Types>");
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='rIdMeta' Type='x/image' Target='media/image1.wmf'/>"
            "<Relationship Id='rIdPng' Type='x/image' Target='media/image2.png'/>"
            "<Relationship Id='rIdEmf' Type='x/image' Target='media/image3.emf'/>"
            "<Relationship Id='rIdData' Type='x/oleObject' Target='embeddings/oleObject1.bin'/></Relationships>");
    zip.Add("word/media/image1.wmf", metafile);
    zip.Add("word/media/image2.png", png);
    zip.Add("word/media/image3.emf", emf);
    zip.Add("word/embeddings/oleObject1.bin", storage);
    zip.Add("word/document.xml", "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
                                 "xmlns:v='urn:schemas-microsoft-com:vml' "
                                 "xmlns:o='urn:schemas-microsoft-com:office:office' "
                                 "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>"
                                 "<w:body><w:p>" +
                                     object("rIdMeta") + "<w:r><w:t>between</w:t></w:r>" + object("rIdPng") +
                                     object("rIdEmf") + "</w:p></w:body></w:document>");
    const auto original = Open(zip.Finish());
    using enum TDocumentFeature;
    EXPECT_TRUE(LostOnSaving(original->Model(), TDocumentFormat::Doc).empty());

    const auto again = Open(WriteDocument(*original, TDocumentFormat::Doc));
    const TDocumentModel read = again->Model();
    const auto& runs = read.Body.front().Paragraph()->Runs;
    ASSERT_EQ(runs.size(), 4u);
    for (const auto& [index, kind, picture] :
         {std::tuple{0, TPictureKind::Wmf, metafile}, {2, TPictureKind::Png, png}, {3, TPictureKind::Emf, emf}}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(runs[index].Picture->Object());
        EXPECT_TRUE(runs[index].Style.Fields.empty());
        EXPECT_EQ(runs[index].PictureSize, QSize(1200, 600));
        EXPECT_EQ(runs[index].Picture->Kind(), kind);
        EXPECT_EQ(runs[index].Picture->Data(), picture);
    }
    EXPECT_TRUE(LostOnSaving(again->Model(), TDocumentFormat::Doc).empty());
    // Where the EMBED field names no class, the storage's class stream does.
    QByteArray unnamed = WriteDocument(*original, TDocumentFormat::Doc);
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const QString named = QStringLiteral(" EMBED Equation.3 "), blank = QStringLiteral(" EMBED            ");
    unnamed.replace(named.toLatin1(), blank.toLatin1()).replace(utf16(named), utf16(blank));
    ASSERT_FALSE(unnamed.contains("EMBED Equation"));
    const TDocumentModel unnamedRead = Open(unnamed)->Model();
    for (const auto& run : unnamedRead.Body.front().Paragraph()->Runs)
        if (run.Picture) {
            EXPECT_TRUE(run.Picture->Object() && ObjectStorageOf(*run.Picture->Object())->ClassName == "Equation.3");
        }

    // Saved again, the object has the same storage, and no second field.
    const auto twice = Open(WriteDocument(*again, TDocumentFormat::Doc));
    const TDocumentModel readTwice = twice->Model();
    for (const int index : {0, 2, 3}) {
        ASSERT_TRUE(readTwice.Body.front().Paragraph()->Runs[index].Picture->Object());
        EXPECT_TRUE(readTwice.Body.front().Paragraph()->Runs[index].Style.Fields.empty());
    }

    // As another program reads the package saved from the binary document.
    const char* script =
        "import sys, zipfile, hashlib, xml.etree.ElementTree as x\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "rels = {e.get('Id'): e for e in x.fromstring(z.read('word/_rels/document.xml.rels'))}\n"
        "for e in "
        "x.fromstring(z.read('word/document.xml')).iter('{urn:schemas-microsoft-com:office:office}OLEObject'):\n"
        "    rel = rels[e.get('{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id')]\n"
        "    print(e.get('ProgID'), hashlib.md5(z.read('word/' + rel.get('Target'))).hexdigest())\n";
    const TScratchFolder folder;
    EXPECT_EQ(
        RunProgram("python3", {"-c", script, folder.Write("a.docx", WriteDocument(*twice, TDocumentFormat::Docx))})
            .toStdString(),
        QString("Equation.3 %1\n")
            .arg(QCryptographicHash::hash(storage, QCryptographicHash::Md5).toHex())
            .repeated(3)
            .toStdString());
}

TEST(SavedDocx, KeepsAContentControlOverParagraphsWhole) {
    // A control over two paragraphs, the second of them empty, then one over a table, whose cell holds a control of
    // its own.
    const QByteArray body =
        "<w:sdt><w:sdtPr><w:alias w:val='Two'/></w:sdtPr><w:sdtContent><w:p><w:r><w:t>first</w:t></w:r></w:p>"
        "<w:p/></w:sdtContent></w:sdt><w:p><w:r><w:t>after</w:t></w:r></w:p>"
        "<w:sdt><w:sdtPr><w:alias w:val='Grid'/></w:sdtPr><w:sdtContent><w:tbl><w:tblGrid><w:gridCol w:w='2000'/>"
        "</w:tblGrid><w:tr><w:tc><w:sdt><w:sdtPr><w:alias w:val='Cell'/></w:sdtPr><w:sdtContent><w:p><w:r>"
        "<w:t>cell</w:t></w:r></w:p></w:sdtContent></w:sdt></w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>"
        "<w:p><w:r><w:t>end</w:t></w:r></w:p>";
    const char* script = "import sys, zipfile, xml.etree.ElementTree as x\n"
                         "w = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
                         "def walk(e):\n"
                         "    tag = e.tag.replace(w, '')\n"
                         "    if tag == 't': return [e.text]\n"
                         "    if tag == 'sdt': return ['[' + e.find(w + 'sdtPr').find(w + 'alias').get(w + 'val')] + "
                         "walk(e.find(w + 'sdtContent')) + [']']\n"
                         "    inner = [s for c in e for s in walk(c)]\n"
                         "    return ['<p'] + inner + ['>'] if tag == 'p' else inner\n"
                         "print(*walk(x.fromstring(zipfile.ZipFile(sys.argv[1]).read('word/document.xml'))))";
    const TScratchFolder folder;
    const QByteArray saved = WriteDocument(*Open(DocxFile(body, {}, {})), TDocumentFormat::Docx);
    EXPECT_EQ(RunProgram("python3", {"-c", script, folder.Write("a.docx", saved)}),
              "[Two <p first > <p > ] <p after > [Grid [Cell <p cell > ] ] <p end >\n");
    // And so again.
    EXPECT_EQ(RunProgram("python3",
                         {"-c", script, folder.Write("b.docx", WriteDocument(*Open(saved), TDocumentFormat::Docx))}),
              "[Two <p first > <p > ] <p after > [Grid [Cell <p cell > ] ] <p end >\n");
}

TEST(SavedDocx, KeepsABookmarkOverAFloatingBoxAlone) {
    const QByteArray body = "<w:p><w:bookmarkStart w:id='1' w:name='boxed'/><w:r><w:pict><v:shape xmlns:v='v' "
                            "style='position:absolute;margin-left:10pt;width:80pt;height:30pt'><v:textbox>"
                            "<w:txbxContent><w:p><w:r><w:t>inside</w:t></w:r></w:p></w:txbxContent></v:textbox>"
                            "</v:shape></w:pict></w:r><w:bookmarkEnd w:id='1'/><w:r><w:t>after</w:t></w:r></w:p>";
    const char* script = "import sys, zipfile, re\n"
                         "print(re.findall(r'<w:bookmarkStart [^>]*w:name=\"([^\"]*)\"',\n"
                         "                 zipfile.ZipFile(sys.argv[1]).read('word/document.xml').decode()))";
    const TScratchFolder folder;
    const QString docx = folder.Write("a.docx", WriteDocument(*Open(DocxFile(body, {}, {})), TDocumentFormat::Docx));
    EXPECT_EQ(RunProgram("python3", {"-c", script, docx}), "['boxed']\n");
}

TEST(SavedFiles, KeepBookmarksAndFieldsThatShowNothingInEveryStory) {
    // Each story holds a bookmark over its first word, and ends in a paragraph of a field that shows nothing alone.
    const auto story = [](const QString& word) {
        TParagraph marked;
        marked.AddText(word, {.Marks = {std::make_shared<const TTextMark>(
                                  TTextMark{TTextMark::TKind::Bookmark, word + "Mark", false, nullptr, {}})}});
        marked.AddText(u" rest", {});
        TParagraph field;
        field.MarkStyle.Marks = {std::make_shared<const TTextMark>(
            TTextMark{TTextMark::TKind::EmptyField, "TITLE \\* Lower", true, nullptr, {}})};
        return TStory{std::move(marked), std::move(field)};
    };
    TDocumentModel model;
    TStory boxed = story("boxed");
    TStory headerBoxed = story("headed");
    model.Page.Header = story("header");
    model.Page.Header.insert(model.Page.Header.begin(),
                             *TextBox(headerBoxed, {2000, 600}, TFloat::Under, {.Offset = {3000, 100}}));
    model.Body = story("main");
    model.Body.front().Paragraph()->AddText(u"1", {.Footnote = 1});
    model.Body.insert(model.Body.begin(), *TextBox(boxed, {2000, 600}, TFloat::Left, {.Offset = {100, 100}}));
    TStory note = story("noted");
    MarkFootnote(note, 1);
    model.AppendNotes({}, std::move(note));

    // Where each story's bookmarks and fields stand: the words that each bookmark holds, and the fields.
    const auto marksOf = [](const TStory& story) {
        QStringList marks;
        const auto add = [&](const TCharStyle& style, const QString& text) {
            for (const auto& mark : style.Marks)
                if (mark->Kind == TTextMark::TKind::Bookmark)
                    marks << text.trimmed() + ':' + mark->Name;
                else if (mark->Kind == TTextMark::TKind::EmptyField)
                    marks << "field:" + mark->Name;
        };
        for (const TStoryBlock& block : story)
            if (const TParagraph* paragraph = block.Paragraph()) {
                for (const TStoryRun& run : paragraph->Runs)
                    add(run.Style, run.Text);
                add(paragraph->MarkStyle, {});
            }
        return marks.join(u' ');
    };
    const auto storiesOf = [&](const TDocumentModel& model) {
        QStringList stories;
        for (const TStory* story : {&model.Body, &model.Page.Header}) {
            TStory text;
            TStory notes;
            for (const TStoryBlock& block : *story)
                if (const TStoryTable* box = block.Table())
                    stories << "box " + marksOf(box->Rows.at(0).Cells.at(0).Content);
                else
                    (block.Paragraph()->Style.Footnote == 0 ? text : notes).push_back(block);
            stories << marksOf(text);
            if (!notes.empty())
                stories << "note " + marksOf(notes);
        }
        return stories;
    };
    const QStringList expected = {"box boxed:boxedMark field:TITLE \\* Lower", "main:mainMark field:TITLE \\* Lower",
                                  "note noted:notedMark field:TITLE \\* Lower",
                                  "box headed:headedMark field:TITLE \\* Lower",
                                  "header:headerMark field:TITLE \\* Lower"};
    EXPECT_EQ(storiesOf(model), expected);
    for (const auto read : {&ReadDocx, &ReadRtf, &ReadDoc}) {
        const QByteArray file = read == &ReadDocx  ? WriteDocx(model)
                                : read == &ReadRtf ? WriteRtf(model)
                                                   : WriteDoc(model);
        const TDocumentModel saved = read(AsBytes(file));
        EXPECT_EQ(storiesOf(saved), expected) << (read == &ReadDocx ? "docx" : read == &ReadRtf ? "rtf" : "doc");
        EXPECT_EQ(ParagraphWith(saved.Body, "noted").Style.Footnote, 1);
    }
}
