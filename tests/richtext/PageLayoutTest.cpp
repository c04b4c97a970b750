#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "richtext/doc/DocFormatting.h"
#include "richtext/doc/DocWriter.h"
#include "richtext/document/StoryExtractor.h"
#include "richtext/document/StoryInserter.h"
#include "richtext/docx/DocxReader.h"
#include "richtext/docx/DocxWriter.h"
#include "richtext/model/Picture.h"
#include "richtext/rtf/RtfReader.h"
#include "richtext/rtf/RtfWriter.h"
#include "tests/richtext/Documents.h"

#include <QBuffer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QtEndian>

#include <functional>
#include <numeric>
#include <ranges>
#include <set>

namespace {

/// A table of an installed font file, read without Qt.
QByteArray FontTable(const QString& family, const char* tag) {
    const QString path = QString::fromUtf8(RunProgram("fc-match", {"-f", "%{file}", family})).trimmed();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray font = file.readAll();
    const auto u16 = [&](qsizetype at) { return qFromBigEndian<quint16>(font.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromBigEndian<quint32>(font.constData() + at); };
    for (int i = 0; i < u16(4); ++i) {
        const qsizetype record = 12 + 16 * i;
        if (font.mid(record, 4) == tag)
            return font.mid(u32(record + 8), u32(record + 12));
    }
    return {};
}

/// How far apart single-spaced lines are in a word processor, in ems: usWinAscent and usWinDescent, and the line gap
/// of 'hhea' where it leads beyond them.
double SingleLineEms(const QString& family) {
    const QByteArray head = FontTable(family, "head"), hhea = FontTable(family, "hhea"),
                     os2 = FontTable(family, "OS/2");
    const auto s16 = [](const QByteArray& table, int at) {
        return int(qFromBigEndian<qint16>(table.constData() + at));
    };
    const auto u16 = [](const QByteArray& table, int at) {
        return int(qFromBigEndian<quint16>(table.constData() + at));
    };
    const int windows = u16(os2, 74) + u16(os2, 76);
    const int header = s16(hhea, 4) - s16(hhea, 6) + s16(hhea, 8);
    return double(std::max(windows, header)) / u16(head, 18);
}

/// The distance in points from the first line of a document to the last, divided by the number of lines between.
double LinePitch(TRichDocument& document) {
    const TPagination pages(document);
    const QTextBlock first = document.begin(), last = document.lastBlock();
    const double distance = document.documentLayout()->blockBoundingRect(last).top() -
                            document.documentLayout()->blockBoundingRect(first).top();
    return distance / (document.blockCount() - 1) * TRichDocument::TwipsPerLayoutUnit / TwipsPerPoint;
}

QByteArray Lines(const QByteArray& paragraph, int count = 30) {
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += paragraph + " line " + QByteArray::number(i) + "\\par ";
    return lines;
}

QByteArray Docx(const QByteArray& body, const std::map<QByteArray, QByteArray>& parts) {
    TZipWriter zip;
    QByteArray relationships;
    for (const auto& [name, content] : parts) {
        zip.Add("word/" + name + ".xml", "<w:" + name + " xmlns:w='w'>" + content + "</w:" + name + '>');
        const QByteArray type = name.startsWith("header") ? "header" : name;
        relationships += "<Relationship Id='" + name + "' Type='x/" + type + "' Target='" + name + ".xml'/>";
    }
    zip.Add("word/_rels/document.xml.rels", "<Relationships>" + relationships + "</Relationships>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w' xmlns:r='r'><w:body>" + body + "</w:body></w:document>");
    return zip.Finish();
}

/// The text of each page of the document printed to PDF, as an independent reader finds it.
QStringList PrintedPages(const QByteArray& file) {
    const auto document = Open(file);
    const std::optional<QByteArray> pdf = WritePdf(*document, {});
    if (!pdf)
        return {};
    QString text = QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf));
    QStringList pages = text.split(u'\f');
    pages.removeLast();
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

/// Where each word of the printed document begins on its page, in points, as an independent reader finds it.
std::vector<std::pair<QString, QPointF>> PrintedWords(TRichDocument& document) {
    const std::optional<QByteArray> pdf = WritePdf(document, {});
    if (!pdf)
        return {};
    const QString words = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">(\S+)</word>)re");
    std::vector<std::pair<QString, QPointF>> found;
    for (const QRegularExpressionMatch& match : word.globalMatch(words))
        found.emplace_back(match.captured(3), QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    return found;
}

std::vector<std::pair<QString, QPointF>> PrintedWords(const QByteArray& file) {
    return PrintedWords(*Open(file));
}

/// Of each table of the story and of its cells, in order.
std::vector<TAlignment> Alignments(const TStory& story) {
    std::vector<TAlignment> found;
    for (const TStoryBlock& block : story) {
        const TStoryTable* table = block.Table();
        if (!table)
            continue;
        if (!table->IsColumnSet)
            found.push_back(table->Alignment);
        for (const TStoryRow& row : table->Rows)
            for (const TStoryCell& cell : row.Cells)
                std::ranges::copy(Alignments(cell.Content), std::back_inserter(found));
    }
    return found;
}

/// How the lines run of the cell or the box that holds the text; none where no cell holds it.
std::optional<TTextFlow> FlowOf(const TStory& story, const QString& text) {
    for (const TStoryBlock& block : story)
        if (const TStoryTable* table = block.Table())
            for (const TStoryRow& row : table->Rows)
                for (const TStoryCell& cell : row.Cells) {
                    if (const auto inner = FlowOf(cell.Content, text))
                        return inner;
                    if (std::ranges::any_of(cell.Content, [&](const TStoryBlock& inner) {
                            return inner.Paragraph() &&
                                   std::ranges::count(inner.Paragraph()->Runs, text, &TStoryRun::Text) > 0;
                        }))
                        return cell.Flow;
                }
    return std::nullopt;
}

} // namespace

TEST(PageLayout, SpacesLinesByTheMetricsOfTheirFont) {
    for (const QString family : {"Carlito", "Liberation Serif", "DejaVu Sans"}) {
        const double ems = SingleLineEms(family);
        ASSERT_GT(ems, 1) << family;
        for (const int points : {10, 11, 12}) {
            const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f1 " + family.toUtf8() + ";}}\\f1\\fs" +
                                   QByteArray::number(2 * points) + Lines("\\pard") + "}";
            EXPECT_NEAR(LinePitch(*Open(rtf)), ems * points, ems * points * 0.01) << family << ' ' << points;
        }
    }
    // A multiple and a least height count from the font's line as well; an exact height is kept.
    const double carlito = SingleLineEms("Carlito") * 11;
    const std::pair<const char*, double> spacings[] = {
        {"\\sl360\\slmult1", 1.5 * carlito}, {"\\sl200\\slmult0", carlito}, {"\\sl400\\slmult0", 20}, {"\\sl-200", 10}};
    for (const auto& [spacing, pitch] : spacings) {
        const QByteArray rtf =
            "{\\rtf1{\\fonttbl{\\f1 Calibri;}}\\f1\\fs22" + Lines("\\pard" + QByteArray(spacing)) + "}";
        EXPECT_NEAR(LinePitch(*Open(rtf)), pitch, pitch * 0.01) << spacing;
    }
    // A line of text in two fonts reaches as high as the higher of their ascents and as deep as the deeper of their
    // descents, as usWinAscent and usWinDescent give them (neither font has a line gap beyond these).
    const auto windows = [](const QString& family) {
        const QByteArray head = FontTable(family, "head"), os2 = FontTable(family, "OS/2");
        const auto u16 = [](const QByteArray& table, int at) {
            return double(qFromBigEndian<quint16>(table.constData() + at));
        };
        return std::pair(u16(os2, 74) / u16(head, 18), u16(os2, 76) / u16(head, 18));
    };
    for (const auto& [first, second] : {std::pair("DejaVu Sans", "Carlito"), std::pair("Liberation Mono", "Carlito")}) {
        const auto [firstAscent, firstDescent] = windows(first);
        const auto [secondAscent, secondDescent] = windows(second);
        const double pitch = (std::max(firstAscent, secondAscent) + std::max(firstDescent, secondDescent)) * 11;
        const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f1 " + QByteArray(first) + ";}{\\f2 " + QByteArray(second) +
                               ";}}\\fs22" + Lines("\\pard\\f1 one \\f2 two") + "}";
        EXPECT_NEAR(LinePitch(*Open(rtf)), pitch, pitch * 0.01) << first << " and " << second;
    }
    // Combining marks that the font lacks come from a fallback font, whose height the lines do not take: the fonts
    // that ours stand in for carry the marks. The paragraph spans several lines, each of Liberation Sans alone.
    const auto paragraphHeight = [](const QByteArray& word) {
        QByteArray words;
        for (int i = 0; i < 40; ++i)
            words += word + ' ';
        const auto document = Open("{\\rtf1\\uc0{\\fonttbl{\\f1 Arial;}}\\f1\\fs24 " + words + "\\par}");
        const TPagination pages(*document);
        return document->documentLayout()->blockBoundingRect(document->begin()).height();
    };
    for (const auto& [marked, unmarked] :
         {std::pair("bro\\u770 nquio", "bronquio"), std::pair("tra\\u807 ca\\u771 o", "tracao")}) {
        const double plain = paragraphHeight(unmarked);
        EXPECT_GT(plain, 2 * paragraphHeight("x"));
        EXPECT_NEAR(paragraphHeight(marked), plain, plain * 0.01) << marked;
    }
    // On a grid of lines, a line takes as many of them as its text needs.
    for (const auto& [size, pitch] : {std::pair(23, 15.6), std::pair(48, 31.2)}) {
        QByteArray lines;
        for (int i = 0; i < 15; ++i)
            lines +=
                "<w:p><w:r><w:rPr><w:sz w:val='" + QByteArray::number(size) + "'/></w:rPr><w:t>line</w:t></w:r></w:p>";
        const auto document =
            Open(Docx(lines + "<w:sectPr><w:docGrid w:type='lines' w:linePitch='312'/></w:sectPr>", {}));
        EXPECT_NEAR(LinePitch(*document), pitch, pitch * 0.01) << size;
    }
}

TEST(PageLayout, StandsTheGridOfLinesInTheMiddleOfTheBody) {
    // The grid holds as many whole lines of its pitch as the body has room for; half of what is left stands above
    // them and half below. 12 points of text take one line of 15.6 points. The layout places lines to a quarter of a
    // point.
    struct TCase {
        int PageHeight;
        const char* Grid;
        double FirstTop; ///< In points, on the paper.
    };
    const TCase cases[] = {
        {16838, "<w:docGrid w:type='lines' w:linePitch='312'/>", 72 + 230 / 40.0},
        {15840, "<w:docGrid w:type='linesAndChars' w:linePitch='312'/>", 72 + 168 / 40.0},
        {2880 + 40 * 312, "<w:docGrid w:type='lines' w:linePitch='312'/>", 72},
        {16838, "", 72},
    };
    for (const TCase& c : cases) {
        QByteArray lines;
        for (int i = 0; i < 60; ++i)
            lines += "<w:p><w:r><w:rPr><w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/><w:sz "
                     "w:val='24'/></w:rPr><w:t>line</w:t></w:r></w:p>";
        const auto document = Open(
            Docx(lines + "<w:sectPr><w:pgSz w:w='11906' w:h='" + QByteArray::number(c.PageHeight) +
                     "'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1800' w:right='1800'/>" + c.Grid + "</w:sectPr>",
                 {}));
        const TPagination pages(*document);
        const double top = document->documentLayout()->blockBoundingRect(document->begin()).top() *
                           TRichDocument::TwipsPerLayoutUnit / TwipsPerPoint;
        EXPECT_NEAR(top, c.FirstTop, 0.3) << c.PageHeight << ' ' << c.Grid;
    }
    // Space before a paragraph keeps to no grid, and the body's room beyond its last whole line holds none of it: of
    // 40 lines and 300 twips, 39 lines and 100 twips are left to the text.
    QByteArray lines;
    for (int i = 0; i < 41; ++i)
        lines += "<w:p><w:pPr><w:spacing w:before='" + QByteArray(i == 1 ? "100" : "0") +
                 "' w:after='0'/></w:pPr><w:r><w:rPr><w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation "
                 "Serif'/><w:sz w:val='24'/></w:rPr><w:t>L" +
                 QByteArray::number(i) + "</w:t></w:r></w:p>";
    const QStringList pages =
        PrintedPages(Docx(lines + "<w:sectPr><w:pgSz w:w='11906' w:h='" + QByteArray::number(2880 + 40 * 312 + 300) +
                              "'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1800' w:right='1800'/><w:docGrid "
                              "w:type='lines' w:linePitch='312'/></w:sectPr>",
                          {}));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].endsWith("L38")) << pages[0].right(20).toStdString();
    EXPECT_TRUE(pages[1].startsWith("L39")) << pages[1].left(20).toStdString();
}

TEST(PageLayout, GivesALineOfTextTheHeightOfItsTextWhateverTheSizeOfItsParagraphMark) {
    // The text is 10 points high, the paragraph's mark 20: Word sets the line at the text's height, as the pages that
    // it breaks show, in the body and in a cell, in all three formats.
    const double serif = SingleLineEms("Liberation Serif");
    const auto rtf = [](bool inCell) {
        QByteArray body;
        for (int i = 0; i < 20; ++i)
            body += (inCell ? "\\trowd\\cellx4000\\pard\\intbl\\fs20 line" : "\\pard\\fs20 line") +
                    QByteArray::number(i) + (inCell ? "\\fs40\\cell\\row " : "\\fs40\\par ");
        return "{\\rtf1{\\fonttbl{\\f1 Times New Roman;}}\\f1 " + body + "}";
    };
    QByteArray docx;
    for (int i = 0; i < 20; ++i)
        docx += "<w:p><w:pPr><w:rPr><w:sz w:val='40'/></w:rPr></w:pPr><w:r><w:rPr><w:sz w:val='20'/></w:rPr><w:t>line" +
                QByteArray::number(i) + "</w:t></w:r></w:p>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"rtf", rtf(false)},
        {"rtf cell", rtf(true)},
        {"doc", WriteDoc(ReadRtf(AsBytes(rtf(false))))},
        {"doc cell", WriteDoc(ReadRtf(AsBytes(rtf(true))))},
        {"docx", Docx(docx, {})},
    };
    for (const auto& [name, file] : cases) {
        const auto words = PrintedWords(file);
        const auto at = [&](const QString& word) {
            const auto found = std::ranges::find(words, word, &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1 : found->second.y();
        };
        ASSERT_GT(at("line0"), 0) << name;
        EXPECT_NEAR((at("line19") - at("line0")) / 19, 10 * serif, 0.1) << name;
    }
}

TEST(PageLayout, GivesSpacesAtTheEndOfAParagraphNoHeightOfTheirOwn) {
    // Spaces of 40 points after text of 10 leave its line 10 points high, in all three formats; a paragraph of 40-point
    // spaces only is as high as its style's 10-point font, whatever its mark. Saving keeps the spaces' own size.
    const double line = 10 * SingleLineEms("Liberation Serif");
    const QByteArray rtf =
        "{\\rtf1{\\fonttbl{\\f1 Times New Roman;}}\\f1\\fs20 first\\par mid\\fs80    \\par\\fs20 after\\par}";
    const QByteArray style =
        "<w:style w:type='paragraph' w:styleId='Small'><w:rPr><w:sz w:val='20'/></w:rPr></w:style>";
    const auto paragraph = [](const QByteArray& runs, const QByteArray& look) {
        return "<w:p><w:pPr>" + look + "<w:rPr><w:sz w:val='80'/></w:rPr></w:pPr>" + runs + "</w:p>";
    };
    const auto run = [](const QByteArray& text, int halfPoints) {
        return "<w:r><w:rPr><w:sz w:val='" + QByteArray::number(halfPoints) + "'/></w:rPr><w:t xml:space='preserve'>" +
               text + "</w:t></w:r>";
    };
    const QByteArray small = "<w:pStyle w:val='Small'/>";
    const QByteArray trailing = paragraph(run("first", 20), small) +
                                paragraph(run("mid", 20) + run("    ", 80), small) + paragraph(run("after", 20), small);
    const QByteArray spacesOnly =
        paragraph(run("first", 20), small) + paragraph(run("    ", 80), small) + paragraph(run("after", 20), small);
    struct TCase {
        const char* Name;
        QByteArray File;
    };
    const TCase cases[] = {
        {"rtf", rtf},
        {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))},
        {"docx", Docx(trailing, {{"styles", style}})},
        {"docx spaces only", Docx(spacesOnly, {{"styles", style}})},
    };
    for (const auto& [name, file] : cases) {
        const auto document = Open(file);
        const auto words = PrintedWords(*document);
        const auto at = [&](const QString& word) {
            const auto found = std::ranges::find(words, word, &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1 : found->second.y();
        };
        ASSERT_GT(at("first"), 0) << name;
        EXPECT_NEAR(at("after") - at("first"), 2 * line, 0.2) << name;
        const TStory body = document->Model().Body;
        const TParagraph& spaces = *body[1].Paragraph();
        ASSERT_FALSE(spaces.Runs.empty()) << name;
        EXPECT_EQ(spaces.Runs.back().Style.HalfPoints, 80) << name;
    }
}

TEST(PageLayout, SetsLinesAsHighAsTheNamedFontWhereAStandInOfOtherMeasuresDrawsIt) {
    // Lucida Console's line is its size (1616 and 432 of 2048 above and below the baseline), Segoe UI's 1.33 of it
    // (2210 and 514); their stand-ins are 1.13 and 1.15. Times New Roman's line holds Lucida Console's, whose
    // stand-in reaches deeper, on a line of its own and in a longer paragraph.
    const double serif = SingleLineEms("Liberation Serif");
    const auto pitch = [](const QByteArray& text) {
        const auto document =
            Open("{\\rtf1{\\fonttbl{\\f1 Times New Roman;}{\\f2 Lucida Console;}{\\f3 Segoe UI;}}" + text + "}");
        const TPagination pages(*document);
        const QTextBlock block = document->begin();
        const QTextLayout* layout = block.layout();
        if (layout->lineCount() > 1)
            return (layout->lineAt(layout->lineCount() - 1).y() - layout->lineAt(0).y()) / (layout->lineCount() - 1) *
                   TRichDocument::TwipsPerLayoutUnit / TwipsPerPoint;
        return LinePitch(*document);
    };
    QByteArray mixed, smaller;
    for (int i = 0; i < 60; ++i) {
        mixed += "words \\f2 code\\f1  ";
        smaller += "words \\f2\\fs20 code\\f1\\fs22  ";
    }
    const std::pair<QByteArray, double> cases[] = {
        {"\\fs22" + Lines("\\pard\\f2"), 11.0},
        {"\\fs22" + Lines("\\pard\\f3"), 11 * 2724 / 2048.0},
        {"\\fs22" + Lines("\\pard\\f1 words \\f2 code\\f1 "), 11 * serif},
        {"\\fs22\\pard\\f1 " + mixed + "\\par", 11 * serif},
        {"\\fs22\\pard\\f1 " + smaller + "\\par", 11 * serif},
    };
    for (const auto& [text, points] : cases)
        EXPECT_NEAR(pitch(text), points, points * 0.01) << text.left(40).data();
}

TEST(PageLayout, SetsTextInTheMiddleOfTheGridLinesThatItTakes) {
    // The first line of the grid stands 72 + 5.75 points down the paper (as above). Its text, whatever its font and
    // the multiple of its spacing, stands in the middle of the grid lines that its single line takes; what a multiple
    // adds comes below. The printed box of a word is its font's ascent and descent; the line gap of the font, which
    // stands above them, moves it down a little.
    struct TCase {
        const char* Font;
        int HalfPoints;
        int Spacing;
        int Lines;
    };
    const TCase cases[] = {
        {"Liberation Serif", 22, 240, 1}, {"Liberation Serif", 22, 276, 1}, {"Liberation Serif", 22, 480, 1},
        {"DejaVu Sans", 22, 240, 1},      {"DejaVu Sans", 22, 360, 1},      {"Liberation Serif", 40, 240, 2},
    };
    constexpr double FirstTop = 72 + 230 / 40.0;
    constexpr double Pitch = 15.6;
    for (const TCase& c : cases) {
        const QByteArray run = "<w:r><w:rPr><w:rFonts w:ascii='" + QByteArray(c.Font) + "' w:hAnsi='" + c.Font +
                               "'/><w:sz w:val='" + QByteArray::number(c.HalfPoints) + "'/></w:rPr><w:t>Hx</w:t></w:r>";
        const QByteArray paragraph = "<w:p><w:pPr><w:spacing w:before='0' w:after='0' w:line='" +
                                     QByteArray::number(c.Spacing) + "' w:lineRule='auto'/></w:pPr>" + run + "</w:p>";
        const auto document =
            Open(Docx(paragraph + "<w:sectPr><w:pgSz w:w='11906' w:h='16838'/><w:pgMar w:top='1440' "
                                  "w:bottom='1440' w:left='1800' w:right='1800'/><w:docGrid w:type='lines' "
                                  "w:linePitch='312'/></w:sectPr>",
                      {}));
        const std::optional<QByteArray> pdf = WritePdf(*document, {});
        ASSERT_TRUE(pdf);
        const QRegularExpression box(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">Hx<)re");
        const QRegularExpressionMatch word =
            box.match(QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf)));
        ASSERT_TRUE(word.hasMatch()) << c.Font;
        const double middle = (word.captured(1).toDouble() + word.captured(2).toDouble()) / 2;
        EXPECT_NEAR(middle, FirstTop + c.Lines * Pitch / 2, 0.5) << c.Font << ' ' << c.HalfPoints << ' ' << c.Spacing;
    }
}

TEST(PageLayout, SetsTheBaselineOfALineWhereWordProcessorsSetIt) {
    // A single or multiple line's text stands below its font's line gap, where 'hhea' leads beyond usWinAscent and
    // usWinDescent; a line of at least some height keeps its text's descent at its foot, and an exact line has its
    // baseline at four fifths of its height. The baseline of the first line is the foot of its letters H, found on
    // the printed page, in points below the top margin.
    const auto fontEms = [](const QString& family) {
        const QByteArray head = FontTable(family, "head"), hhea = FontTable(family, "hhea"),
                         os2 = FontTable(family, "OS/2");
        const auto s16 = [](const QByteArray& table, int at) {
            return double(qFromBigEndian<qint16>(table.constData() + at));
        };
        const auto u16 = [](const QByteArray& table, int at) {
            return double(qFromBigEndian<quint16>(table.constData() + at));
        };
        const double em = u16(head, 18), ascent = u16(os2, 74), descent = u16(os2, 76);
        const double gap = std::max(s16(hhea, 4) - s16(hhea, 6) + s16(hhea, 8) - ascent - descent, 0.0);
        return std::pair((gap + ascent) / em, descent / em);
    };
    const auto [serifAbove, serifBelow] = fontEms("Liberation Serif");
    const auto [carlitoAbove, carlitoBelow] = fontEms("Carlito");
    struct TCase {
        const char* Font;
        const char* Spacing;
        double Baseline;
    };
    const TCase cases[] = {
        {"Times New Roman", "", 12 * serifAbove},
        {"Times New Roman", "\\sl360\\slmult1", 12 * serifAbove},
        {"Times New Roman", "\\sl400\\slmult0", 20 - 12 * serifBelow},
        {"Times New Roman", "\\sl-400\\slmult0", 16},
        {"Calibri", "", 12 * carlitoAbove},
    };
    for (const TCase& c : cases) {
        const QByteArray rtf = "{\\rtf1{\\fonttbl{\\f1 " + QByteArray(c.Font) +
                               ";}}\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\pard" +
                               c.Spacing + "\\f1\\fs24 HHHH\\par HHHH\\par}";
        const std::optional<QByteArray> pdf = WritePdf(*Open(rtf), {});
        ASSERT_TRUE(pdf);
        // At 720 dots an inch a row of the picture is a tenth of a point; the rows of the top margin hold nothing.
        const QImage page = QImage::fromData(
            RunProgram("pdftoppm", {"-gray", "-r", "720", "-f", "1", "-l", "1", "-H", "1200", "-"}, *pdf));
        ASSERT_FALSE(page.isNull());
        int row = 720;
        const auto hasInk = [&](int y) {
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128)
                    return true;
            return false;
        };
        while (row < page.height() && !hasInk(row))
            ++row;
        while (row < page.height() && hasInk(row))
            ++row;
        EXPECT_NEAR(row / 10.0 - 72, c.Baseline, 0.25) << c.Font << ' ' << c.Spacing;
    }
}

TEST(PageLayout, SetsRaisedAndLoweredTextOffItsBaselineAndGrowsItsLine) {
    // Word raises text by its amount, in half-points, and makes room for it: the line reaches that much further above
    // and below. 12 points of Liberation Serif, single spaced.
    const auto words = [](const QByteArray& middle) {
        std::map<QString, double> tops;
        for (const auto& [word, place] : PrintedWords("{\\rtf1{\\fonttbl{\\f0 Liberation Serif;}}\\f0\\fs24 base " +
                                                      middle + " end\\par next\\par}"))
            tops.emplace(word, place.y());
        return tops;
    };
    auto plain = words("{up} {down}");
    auto moved = words("{\\up12 up} {\\dn12 down}");
    for (const char* word : {"base", "up", "down", "end", "next"})
        ASSERT_TRUE(plain.contains(word) && moved.contains(word)) << word;
    EXPECT_NEAR(moved["up"] - moved["base"], -6, 0.3);
    EXPECT_NEAR(moved["down"] - moved["base"], 6, 0.3);
    // The first line's text stands lower by the raise, and the next line by the raise and the lowering.
    EXPECT_NEAR(moved["base"] - plain["base"], 6, 0.5);
    EXPECT_NEAR(moved["next"] - plain["next"], 12, 1);
    // Text that is moved neither way leaves its line as it was.
    auto still = words("{\\up0 up} {\\dn0 down}");
    EXPECT_DOUBLE_EQ(still["next"], plain["next"]);
}

TEST(PageLayout, SpacesLinesInWholeTwips) {
    // A single line is its font's height rounded to a twip, and a multiple of it, in whole percent, is cut down to a
    // twip: 11 points of Times New Roman are 252.98 twips high, 253 single, and 290 (not 290.95) at 1.15; 12 points
    // of Arial, 276 twips single, are 298 at 259/240, which counts as 1.08. Qt places lines to 1/128 of a point.
    struct TCase {
        const char* Font;
        int HalfPoints;
        int Line;
        double Points;
    };
    const TCase cases[] = {
        {"Times New Roman", 22, 276, 14.5}, {"Times New Roman", 22, 240, 12.65}, {"Times New Roman", 24, 360, 20.7},
        {"Calibri", 22, 259, 14.5},         {"Calibri", 24, 276, 16.8},          {"Calibri", 22, 240, 13.45},
        {"Arial", 24, 259, 14.9},
    };
    for (const TCase& c : cases) {
        QByteArray lines;
        for (int i = 0; i < 20; ++i)
            lines += "<w:p><w:pPr><w:spacing w:after='0' w:line='" + QByteArray::number(c.Line) +
                     "' w:lineRule='auto'/></w:pPr><w:r><w:rPr><w:rFonts w:ascii='" + c.Font + "' w:hAnsi='" + c.Font +
                     "'/><w:sz w:val='" + QByteArray::number(c.HalfPoints) + "'/></w:rPr><w:t>line</w:t></w:r></w:p>";
        EXPECT_NEAR(LinePitch(*Open(Docx(lines, {}))), c.Points, 0.01)
            << c.Font << ' ' << c.HalfPoints << ' ' << c.Line;
    }
}

TEST(PageLayout, WidensCharactersToWholeCellsOfTheDocumentsGrid) {
    // A4 with 453.5 points between the margins; the Normal style's 10.5 points give the grid's cells, which its
    // character space widens by 4096ths of a point (a negative one is written without its sign). Text of 9 points:
    // fifty ideographs fit a line without a grid, 43 cells of 10.5 points with one, 41 of 11.
    const QByteArray normal = "<w:style w:type='paragraph' w:default='1' w:styleId='N'><w:rPr><w:sz w:val='21'/>"
                              "</w:rPr></w:style>";
    const auto firstLine = [](TRichDocument& document) {
        const TPagination pages(document);
        return document.begin().layout()->lineAt(0).textLength();
    };
    const QByteArray ideographs = QByteArray("\xe4\xb8\xad").repeated(100), letters = QByteArray("n").repeated(200);
    struct TCase {
        const char* Grid;
        const char* Paragraph;
        const char* Run;
        const QByteArray& Text;
        int PerLine;
    };
    const TCase cases[] = {
        {"", "", "", ideographs, 50},
        {"w:type='lines'", "", "", ideographs, 50},
        {"w:type='linesAndChars'", "", "", ideographs, 43},
        {"w:type='linesAndChars' w:charSpace='2048'", "", "", ideographs, 41},
        {"w:type='linesAndChars' w:charSpace='4294965248'", "", "", ideographs, 45},
        {"w:type='linesAndChars'", "<w:snapToGrid w:val='0'/>", "", ideographs, 50},
        // A point of the run's own spacing still leaves each ideograph within one cell.
        {"w:type='linesAndChars'", "", "<w:spacing w:val='20'/>", ideographs, 43},
        {"w:type='linesAndChars'", "", "", letters, 100},
        {"w:type='snapToChars'", "", "", letters, 43},
    };
    for (const TCase& c : cases) {
        const QByteArray body = "<w:p><w:pPr>" + QByteArray(c.Paragraph) + "</w:pPr><w:r><w:rPr><w:sz w:val='18'/>" +
                                c.Run + "</w:rPr><w:t>" + c.Text + "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='11906' " +
                                "w:h='16838'/><w:pgMar w:left='1418' w:right='1418' w:top='851' w:bottom='851'/>" +
                                "<w:docGrid " + c.Grid + " w:linePitch='312'/></w:sectPr>";
        const auto document = Open(Docx(body, {{"styles", normal}}));
        EXPECT_EQ(firstLine(*document), c.PerLine) << c.Grid << ' ' << c.Paragraph << c.Run << ' ' << c.Text.size();
        // Saving keeps the text's own spacing, not the grid's.
        for (const TStoryBlock& block : document->Model().Body) {
            if (const TParagraph* paragraph = block.Paragraph()) {
                for (const TStoryRun& run : paragraph->Runs)
                    EXPECT_EQ(run.Style.Spacing, *c.Run ? 20 : 0) << c.Grid << c.Run;
            }
        }
    }
    // RTF counts from the stylesheet's Normal style; its paragraphs may leave the grid.
    const QByteArray rtfText = QByteArray("\\u20013 ").repeated(100);
    for (const auto& [words, perLine] :
         {std::pair("\\sectspecifycl", 43), std::pair("\\sectspecifyl", 50),
          std::pair("\\sectspecifycl\\sectexpand2048", 41), std::pair("\\sectspecifycl\\sectspecifygen1", 43)}) {
        const QByteArray rtf = "{\\rtf1\\uc0{\\stylesheet{\\fs21 Normal;}{\\s1\\fs40 Other;}}\\paperw11906"
                               "\\margl1418\\margr1418\\sectd\\sectlinegrid312" +
                               QByteArray(words) + "\\pard\\fs18 " + rtfText + "\\par}";
        EXPECT_EQ(firstLine(*Open(rtf)), perLine) << words;
    }
    // The binary format keeps the grid's kind and its character space in the section's modifiers.
    const std::pair<std::vector<uint8_t>, std::pair<TCharGrid, double>> sprms[] = {
        {{0x32, 0x50, 1, 0, 0x30, 0x70, 0x00, 0x08, 0, 0}, {TCharGrid::EastAsian, 220}},
        {{0x32, 0x50, 3, 0, 0x30, 0x70, 0x00, 0xF8, 0xFF, 0xFF}, {TCharGrid::All, 200}},
        {{0x32, 0x50, 2, 0, 0x30, 0x70, 0x00, 0x08, 0, 0}, {TCharGrid::None, 0}},
    };
    for (const auto& [bytes, grid] : sprms) {
        TPageSetup page;
        ApplySectionSprms(bytes, page, 21);
        page.Repair();
        EXPECT_EQ(page.CharGrid, grid.first) << int(bytes[2]);
        EXPECT_DOUBLE_EQ(page.CharPitch, grid.second) << int(bytes[2]);
    }
    // Sizes and spaces as large as the numbers go give no cell that a line could hold.
    TPageSetup page;
    ApplySectionSprms(std::vector<uint8_t>{0x32, 0x50, 1, 0, 0x30, 0x70, 0, 0, 0, 0x80}, page, INT_MAX);
    page.Repair();
    EXPECT_EQ(page.CharGrid, TCharGrid::None);
}

TEST(PageLayout, ShowsTheHeadersOfEachPageAndSection) {
    const QByteArray pageBreak = "<w:r><w:br w:type='page'/></w:r>";
    const auto paragraph = [](const QByteArray& text, const QByteArray& properties = {}) {
        return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray docx =
        Docx(paragraph("one") + "<w:p>" + pageBreak + "</w:p>" + paragraph("two") +
                 paragraph("three", "<w:sectPr><w:headerReference w:type='default' r:id='header1'/>"
                                    "<w:headerReference w:type='even' r:id='header2'/></w:sectPr>") +
                 paragraph("four") + "<w:p>" + pageBreak + "</w:p>" + paragraph("five") +
                 "<w:sectPr><w:headerReference w:type='first' r:id='header3'/><w:titlePg/></w:sectPr>",
             {{"header1", "<w:p><w:r><w:t>Odd</w:t></w:r></w:p>"},
              {"header2", "<w:p><w:r><w:t>Even</w:t></w:r></w:p>"},
              {"header3", "<w:p><w:r><w:t>First</w:t></w:r></w:p>"},
              {"settings", "<w:evenAndOddHeaders/>"}});
    EXPECT_EQ(PrintedPages(docx), QStringList({"Odd one", "Even two three", "First four", "Even five"}));
    const QByteArray rtf = R"({\rtf1\facingp{\headerr Odd\par}{\headerl Even\par}one\page two\par)"
                           R"(\sect\sectd\titlepg{\headerf First\par}three\page four\page five})";
    EXPECT_EQ(PrintedPages(rtf), QStringList({"Odd one", "Even two", "First three", "Even four", "Odd five"}));
}

TEST(PageLayout, NumbersPagesAnewWhereASectionSaysAndGivesThemTheHeaderOfTheirNumber) {
    // Three pages, then a section that numbers its pages from 1 (or 5): its first page is odd, as its number, though
    // it is the fourth printed. The number of a page shows in its header.
    const QByteArray pageBreak = "<w:p><w:r><w:br w:type='page'/></w:r></w:p>";
    const auto paragraph = [](const QByteArray& text, const QByteArray& properties = {}) {
        return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const auto header = [](const char* name) {
        return "<w:p><w:r><w:t xml:space='preserve'>" + QByteArray(name) +
               " </w:t></w:r><w:fldSimple w:instr=' PAGE '><w:r><w:t>9</w:t></w:r></w:fldSimple></w:p>";
    };
    const auto docx = [&](const QByteArray& numbering) {
        return Docx(paragraph("one") + pageBreak + paragraph("two") + pageBreak +
                        paragraph("three", "<w:sectPr><w:headerReference w:type='default' r:id='header1'/>"
                                           "<w:headerReference w:type='even' r:id='header2'/></w:sectPr>") +
                        paragraph("four") + pageBreak + paragraph("five") + "<w:sectPr>" + numbering + "</w:sectPr>",
                    {{"header1", header("Odd")}, {"header2", header("Even")}, {"settings", "<w:evenAndOddHeaders/>"}});
    };
    const auto rtf = [](const QByteArray& numbering) {
        return R"({\rtf1\facingp{\headerr Odd \chpgn\par}{\headerl Even \chpgn\par}one\page two\page three\par)"
               R"(\sect\sectd)" +
               numbering + " four\\page five}";
    };
    const QStringList restarted = {"Odd 1 one", "Even 2 two", "Odd 3 three", "Odd 1 four", "Even 2 five"};
    const QStringList fromFive = {"Odd 1 one", "Even 2 two", "Odd 3 three", "Odd 5 four", "Even 6 five"};
    const QStringList goingOn = {"Odd 1 one", "Even 2 two", "Odd 3 three", "Even 4 four", "Odd 5 five"};
    const struct {
        QByteArray File;
        QStringList Pages;
    } cases[] = {{docx("<w:pgNumType w:start='1'/>"), restarted},
                 {docx("<w:pgNumType w:start='5'/>"), fromFive},
                 {docx("<w:pgNumType w:fmt='decimal'/>"), goingOn},
                 {rtf("\\pgnrestart"), restarted},
                 {rtf("\\pgnstarts5\\pgnrestart"), fromFive},
                 {rtf("\\pgnrestart\\pgnstarts5"), fromFive},
                 {rtf("\\pgnstarts5"), goingOn}};
    for (const auto& c : cases) {
        EXPECT_EQ(PrintedPages(c.File), c.Pages) << c.File.right(80).constData();
        // Saved again in each format, the numbers stay.
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf})
            EXPECT_EQ(PrintedPages(WriteDocument(*Open(c.File), format)), c.Pages)
                << int(format) << c.File.right(80).constData();
    }
}

TEST(PageLayout, PutsInAnEmptyPageBeforeASectionWhoseFirstPageWouldBeOfTheOtherKind) {
    // The empty page is the last of the section before: it shows that section's header of its number, and counts.
    const auto rtf = [](const QByteArray& firstSection, const QByteArray& start) {
        return R"({\rtf1\facingp{\headerr Odd \chpgn/{\field{\*\fldinst NUMPAGES}{\fldrslt 9}}\par})"
               R"({\headerl Even \chpgn/{\field{\*\fldinst NUMPAGES}{\fldrslt 9}}\par})" +
               firstSection + R"(\par\sect\sectd)" + start + " two\\page three}";
    };
    const auto docx = [](const QByteArray& start, bool startsWithTable) {
        const auto paragraph = [](const QByteArray& text, const QByteArray& properties = {}) {
            return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
        };
        const QByteArray header = "<w:p><w:r><w:t xml:space='preserve'>Odd </w:t></w:r><w:fldSimple w:instr=' PAGE '>"
                                  "<w:r><w:t>9</w:t></w:r></w:fldSimple></w:p>";
        const QByteArray two = startsWithTable
                                   ? "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
                                   : paragraph("two");
        return Docx(paragraph("one", "<w:sectPr><w:headerReference w:type='default' r:id='header1'/></w:sectPr>") +
                        two + "<w:p><w:r><w:br w:type='page'/></w:r></w:p>" + paragraph("three") + "<w:sectPr>" +
                        start + "</w:sectPr>",
                    {{"header1", header}});
    };
    const struct {
        QByteArray File;
        QStringList Pages;
    } cases[] = {
        {rtf("one", "\\sbkodd"), {"Odd 1/4 one", "Even 2/4", "Odd 3/4 two", "Even 4/4 three"}},
        {rtf("one", "\\sbkeven"), {"Odd 1/3 one", "Even 2/3 two", "Odd 3/3 three"}},
        {rtf("one\\page more", "\\sbkeven"),
         {"Odd 1/5 one", "Even 2/5 more", "Odd 3/5", "Even 4/5 two", "Odd 5/5 three"}},
        {rtf("one\\page more", "\\sbkodd"), {"Odd 1/4 one", "Even 2/4 more", "Odd 3/4 two", "Even 4/4 three"}},
        // Numbered anew from an odd number, the section starts where it comes; from an even one it gets its empty
        // page, which its own number cannot mend.
        {rtf("one", "\\sbkodd\\pgnrestart\\pgnstarts1"), {"Odd 1/3 one", "Odd 1/3 two", "Even 2/3 three"}},
        {rtf("one", "\\sbkodd\\pgnrestart\\pgnstarts2"), {"Odd 1/4 one", "Even 2/4", "Even 2/4 two", "Odd 3/4 three"}},
        {docx("<w:type w:val='oddPage'/>", false), {"Odd 1 one", "Odd 2", "Odd 3 two", "Odd 4 three"}},
        {docx("<w:type w:val='oddPage'/>", true), {"Odd 1 one", "Odd 2", "Odd 3 two", "Odd 4 three"}},
        {docx("<w:type w:val='evenPage'/>", true), {"Odd 1 one", "Odd 2 two", "Odd 3 three"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintedPages(c.File), c.Pages) << c.File.right(80).constData();
        const auto document = Open(c.File);
        EXPECT_EQ(TPagination(*document).PageCount(), c.Pages.size()) << c.File.right(80).constData();
        // Saved while its pages are laid out, with their empty ones, it holds its own text alone.
        EXPECT_EQ(PrintedPages(WriteDocument(*document, TDocumentFormat::Rtf)), c.Pages)
            << c.File.right(80).constData();
        // Saved in each format, the section starts as it asks.
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf})
            EXPECT_EQ(PrintedPages(WriteDocument(*Open(c.File), format)), c.Pages)
                << int(format) << c.File.right(80).constData();
    }
    // After pages of text, which the layout takes in piece by piece.
    for (const int lines : {130, 180}) {
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "a line of the long first section with words enough to fill a page\\par ";
        for (const QByteArray start : {"\\sbkodd", "\\sbkeven"}) {
            const QStringList pages = PrintedPages(rtf(text + "end", start));
            // Counted from 0, the page after the text's last is of the number that the section asks for where it
            // is odd for an odd page.
            const qsizetype end = pages.indexOf(QRegularExpression(".* end"));
            ASSERT_GE(end, 2) << lines << start.constData();
            const bool isOfItsKind = (end + 1) % 2 == (start == "\\sbkodd" ? 0 : 1);
            EXPECT_EQ(pages.indexOf(QRegularExpression(".* two")), isOfItsKind ? end + 1 : end + 2)
                << lines << start.constData() << pages.join('|').right(200).toStdString();
        }
    }
}

TEST(PageLayout, TurnsTheTextOfASectionWhoseLinesRunDownOrUpThePage) {
    // A landscape section of two lines, then one across on a portrait page. Lines that run down the page start at its
    // top and follow one another from its right side leftwards; lines that run up start at its foot and go rightwards.
    const auto docx = [](const char* direction) {
        return Docx("<w:p><w:r><w:t>first</w:t></w:r></w:p><w:p><w:pPr><w:sectPr><w:pgSz w:w='16840' w:h='11900'/>"
                    "<w:pgMar w:top='1440' w:right='1440' w:bottom='1440' w:left='1440'/><w:textDirection w:val='" +
                        QByteArray(direction) +
                        "'/></w:sectPr></w:pPr><w:r><w:t>second</w:t></w:r></w:p>"
                        "<w:p><w:r><w:t>across</w:t></w:r></w:p><w:sectPr><w:type w:val='continuous'/>"
                        "<w:pgSz w:w='11900' w:h='16840'/></w:sectPr>",
                    {});
    };
    const auto rtf = [](const char* flow) {
        return R"({\rtf1\paperw16840\paperh11900\margl1440\margr1440\margt1440\margb1440\stextflow)" +
               QByteArray(flow) + R"( first\par second\par\sect\sectd\sbknone\pgwsxn11900\pghsxn16840 across\par})";
    };
    const struct {
        QByteArray File;
        TTextFlow Flow;
    } cases[] = {{docx("tbRl"), TTextFlow::Downward},
                 {docx("btLr"), TTextFlow::Upward},
                 {rtf("1"), TTextFlow::Downward},
                 {rtf("2"), TTextFlow::Upward}};
    for (const auto& c : cases) {
        const QByteArray name = c.File.right(60);
        for (const std::optional<TDocumentFormat> format :
             {std::optional<TDocumentFormat>(), std::optional(TDocumentFormat::Docx),
              std::optional(TDocumentFormat::Doc), std::optional(TDocumentFormat::Rtf)}) {
            const QByteArray file = format ? WriteDocument(*Open(c.File), *format) : c.File;
            const auto document = Open(file);
            EXPECT_EQ(document->Model().Page.Flow, c.Flow)
                << name.constData() << " saved as " << (format ? int(*format) : -1);
            {
                const TPagination pages(*document);
                ASSERT_EQ(pages.PageCount(), 2) << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_EQ(pages.PaperOf(0).toSize(), QSize(1684, 1190))
                    << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_EQ(pages.PaperOf(1).toSize(), QSize(1190, 1684))
                    << name.constData() << " saved as " << (format ? int(*format) : -1);
            }
            std::map<QString, QPointF> at;
            for (const auto& [word, place] : PrintedWords(*document))
                at[word] = place;
            ASSERT_TRUE(at.contains("first") && at.contains("second") && at.contains("across"))
                << name.constData() << " saved as " << (format ? int(*format) : -1);
            const QPointF first = at["first"], second = at["second"];
            if (c.Flow == TTextFlow::Downward) {
                EXPECT_NEAR(first.y(), 72, 1) << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_GT(first.x(), 842 - 72 - 30) << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_LT(second.x(), first.x() - 5)
                    << name.constData() << " saved as " << (format ? int(*format) : -1);
            } else {
                EXPECT_GT(first.y(), 595 - 72 - 60) << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_LT(first.x(), 72 + 30) << name.constData() << " saved as " << (format ? int(*format) : -1);
                EXPECT_GT(second.x(), first.x() + 5)
                    << name.constData() << " saved as " << (format ? int(*format) : -1);
            }
            EXPECT_NEAR(second.y(), first.y(), 40) << name.constData() << " saved as " << (format ? int(*format) : -1);
            // The portrait page is not turned.
            EXPECT_NEAR(at["across"].x(), 72, 1) << name.constData() << " saved as " << (format ? int(*format) : -1);
            EXPECT_NEAR(at["across"].y(), 72, 12) << name.constData() << " saved as " << (format ? int(*format) : -1);
        }
    }
}

TEST(PageLayout, StandsEastAsianLettersUprightInLinesThatRunDown) {
    // One large character on the page: "一" is a wide, flat stroke, and so is a hyphen, which lines that run down lay
    // along the line, as lines that run up lay every letter.
    const auto section = [](const char* text, const char* direction) {
        return Docx("<w:p><w:r><w:rPr><w:sz w:val='144'/></w:rPr><w:t>" + QByteArray(text) +
                        "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' "
                        "w:right='1440' w:bottom='1440' w:left='1440'/><w:textDirection w:val='" +
                        direction + "'/></w:sectPr>",
                    {});
    };
    const auto cell = [](const char* text) {
        return Docx("<w:tbl><w:tblGrid><w:gridCol w:w='2880'/></w:tblGrid><w:tr><w:trPr><w:trHeight w:val='4320'/>"
                    "</w:trPr><w:tc><w:tcPr><w:textDirection w:val='tbRl'/></w:tcPr><w:p><w:r><w:rPr><w:sz "
                    "w:val='144'/></w:rPr><w:t>" +
                        QByteArray(text) + "</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>",
                    {});
    };
    // Text boxes of three inches by two, whose lines run down: "vert" turns every letter with the line, as VML's
    // "vertical" does; "eaVert" and "vertical-ideographic" keep ideographs upright.
    const auto shape = [](const char* flow) {
        return Docx("<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>"
                    "1270000</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>1270000"
                    "</wp:posOffset></wp:positionV><wp:extent cx='2743200' cy='1828800'/><wp:wrapNone/><a:graphic>"
                    "<a:graphicData><wps:wsp><wps:spPr><a:prstGeom prst='rect'/></wps:spPr><wps:txbx>"
                    "<w:txbxContent><w:p><w:r><w:rPr><w:sz w:val='144'/></w:rPr><w:t>一</w:t></w:r></w:p>"
                    "</w:txbxContent></wps:txbx><wps:bodyPr vert='" +
                        QByteArray(flow) +
                        "'/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>",
                    {});
    };
    const auto vml = [](const char* flow) {
        return Docx("<w:p><w:r><w:pict><v:rect stroked='f' style='position:absolute;margin-left:100pt;"
                    "margin-top:100pt;width:216pt;height:144pt'><v:textbox style='layout-flow:" +
                        QByteArray(flow) +
                        "'><w:txbxContent><w:p><w:r><w:rPr><w:sz w:val='144'/></w:rPr><w:t>一</w:t></w:r></w:p>"
                        "</w:txbxContent></v:textbox><w10:wrap type='none'/></v:rect></w:pict></w:r></w:p>",
                    {});
    };
    const struct {
        QByteArray File;
        const char* Name;
        bool IsWide;
    } cases[] = {
        {section("一", "tbRl"), "ideograph down", true},
        {section("-", "tbRl"), "hyphen down", false},
        {section("一", "btLr"), "ideograph up", false},
        {cell("一"), "ideograph in a cell", true},
        {shape("vert"), "ideograph in a box of turned text", false},
        {shape("eaVert"), "ideograph in a box of vertical writing", true},
        {vml("vertical"), "ideograph in a VML box of turned text", false},
        {vml("vertical-ideographic"), "ideograph in a VML box of vertical writing", true},
    };
    for (const auto& c : cases)
        // Saved as DOCX, each keeps its letters as they stood.
        for (const bool isSaved : {false, true}) {
            const auto document = Open(isSaved ? WriteDocument(*Open(c.File), TDocumentFormat::Docx) : c.File);
            const TPagination pages(*document);
            QImage page(850, 1100, QImage::Format_RGB32);
            page.fill(Qt::white);
            QPainter painter(&page);
            pages.PaintPage(painter, 0, page.rect());
            painter.end();
            QRect ink;
            for (int y = 0; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    if (qGray(page.pixel(x, y)) < 128)
                        ink |= QRect(x, y, 1, 1);
            ASSERT_FALSE(ink.isEmpty()) << c.Name << ' ' << isSaved;
            EXPECT_EQ(ink.width() > ink.height(), c.IsWide)
                << c.Name << ' ' << isSaved << ' ' << ink.width() << 'x' << ink.height();
        }
}

TEST(PageLayout, SetsTheCellsOfARightToLeftTableFromTheRight) {
    const auto docx = [](const QByteArray& order) {
        QByteArray cells;
        for (const char* word : {"first", "second", "third"})
            cells += "<w:tc><w:tcPr><w:tcW w:w='2000' w:type='dxa'/></w:tcPr><w:p><w:r><w:t>" + QByteArray(word) +
                     "</w:t></w:r></w:p></w:tc>";
        return Docx("<w:tbl><w:tblPr>" + order +
                        "</w:tblPr><w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/>"
                        "</w:tblGrid><w:tr>" +
                        cells + "</w:tr></w:tbl><w:p/>",
                    {});
    };
    const auto rtf = [](const QByteArray& order) {
        return "{\\rtf1\\trowd" + order +
               "\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl first\\cell second\\cell third\\cell\\row\\pard\\par}";
    };
    // Across the page, from the left, where each word stands; the cells are 100 points wide.
    const auto across = [](const QByteArray& file) {
        std::map<QString, double> places;
        for (const auto& [word, place] : PrintedWords(file))
            places[word] = place.x();
        return places;
    };
    const struct {
        QByteArray File;
        bool IsRightToLeft;
    } cases[] = {{docx("<w:bidiVisual/>"), true},
                 {docx("<w:bidiVisual w:val='0'/>"), false},
                 {rtf("\\rtlrow"), true},
                 {rtf("\\ltrrow"), false}};
    for (const auto& c : cases) {
        const auto plain = across(c.File);
        ASSERT_EQ(plain.size(), 3u) << c.File.constData();
        const double step = c.IsRightToLeft ? -100 : 100;
        EXPECT_NEAR(plain.at("second") - plain.at("first"), step, 1) << c.File.constData();
        EXPECT_NEAR(plain.at("third") - plain.at("second"), step, 1) << c.File.constData();
        // Saved again in each format, the table keeps its order and its place.
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const auto saved = across(WriteDocument(*Open(c.File), format));
            ASSERT_EQ(saved.size(), 3u) << int(format);
            for (const auto& [word, x] : plain)
                EXPECT_NEAR(saved.at(word), x, 1) << int(format) << ' ' << word << ' ' << c.File.constData();
        }
    }
}

TEST(PageLayout, IndentsARightToLeftTableFromTheRight) {
    // Letter paper with margins of an inch: the text ends at 540 points. Cells of 100 points without padding, half
    // an inch in from the right: the first cell's text starts at 404, the second's at 304.
    const QByteArray rtf = R"({\rtf1\paperw12240\paperh15840\margl1440\margr1440\trowd\rtlrow\trgaph0\trleft720)"
                           R"(\cellx2720\cellx4720\pard\intbl First\cell Second\cell\row\pard\par})";
    const auto docx = Docx("<w:tbl><w:tblPr><w:bidiVisual/><w:tblInd w:w='720' w:type='dxa'/><w:tblCellMar><w:left "
                           "w:w='0' w:type='dxa'/><w:right w:w='0' w:type='dxa'/></w:tblCellMar></w:tblPr><w:tblGrid>"
                           "<w:gridCol w:w='2000'/><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW "
                           "w:w='2000' w:type='dxa'/></w:tcPr><w:p><w:r><w:t>First</w:t></w:r></w:p></w:tc><w:tc>"
                           "<w:tcPr><w:tcW w:w='2000' w:type='dxa'/></w:tcPr><w:p><w:r><w:t>Second</w:t></w:r></w:p>"
                           "</w:tc></w:tr></w:tbl><w:p/><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar "
                           "w:left='1440' w:right='1440'/></w:sectPr>",
                           {});
    const struct {
        const char* Name;
        QByteArray File;
    } cases[] = {{"rtf", rtf}, {"docx", docx}, {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))}};
    const auto across = [](const QByteArray& file) {
        std::map<QString, double> places;
        for (const auto& [word, place] : PrintedWords(file))
            places[word] = place.x();
        return places;
    };
    for (const auto& c : cases) {
        const auto plain = across(c.File);
        EXPECT_NEAR(plain.at("First"), 404, 0.5) << c.Name;
        EXPECT_NEAR(plain.at("Second"), 304, 0.5) << c.Name;
        // The indent read back, and saved again in each format, is the file's.
        const auto document = Open(c.File);
        WritePdf(*document, {});
        const TStory story = document->Model().Body;
        const auto table = std::ranges::find_if(story, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(table, story.end()) << c.Name;
        EXPECT_TRUE(table->Table()->RightToLeft) << c.Name;
        EXPECT_EQ(table->Table()->Rows.at(0).Left, 720) << c.Name;
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const auto saved = across(WriteDocument(*Open(c.File), format));
            for (const auto& [word, x] : plain)
                EXPECT_NEAR(saved.at(word), x, 1) << c.Name << " saved as " << int(format) << ' ' << word;
        }
    }
}

TEST(PageLayout, CentresAndRightAlignsTablesOnTheTextEvenWhereTheyAreWiderThanIt) {
    const auto table = [](const char* alignment, int width, const QByteArray& text) {
        return "<w:tbl><w:tblPr><w:jc w:val='" + QByteArray(alignment) + "'/></w:tblPr><w:tblGrid><w:gridCol w:w='" +
               QByteArray::number(width) + "'/></w:tblGrid><w:tr><w:tc><w:tcPr><w:tcW w:w='" +
               QByteArray::number(width) + "' w:type='dxa'/></w:tcPr>" + text + "</w:tc></w:tr></w:tbl><w:p/>";
    };
    const auto word = [](const char* text) { return "<w:p><w:r><w:t>" + QByteArray(text) + "</w:t></w:r></w:p>"; };
    const QByteArray page = "<w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1440' "
                            "w:right='1440' w:header='720' w:footer='720'/>";
    // The text is 468 points wide from 72 on; each cell's text starts 5.4 points into it.
    const struct {
        const char* Name;
        QByteArray Body;
        double Left; ///< Of the word "In".
    } cases[] = {
        {"centred, narrower", table("center", 6000, word("In")), 72 + 84 + 5.4},
        {"at the right, narrower", table("right", 6000, word("In")), 72 + 168 + 5.4},
        {"centred, wider", table("center", 10000, word("In")), 72 - 16 + 5.4},
        {"at the right, wider", table("right", 10000, word("In")), 72 - 32 + 5.4},
        // In a cell of 6000 twips, whose text starts at the margin and is 5784 wide: 7000 twips reach 608 past each
        // side of it.
        {"centred in a cell, narrower", table("left", 6000, table("center", 3000, word("In"))), 72 + 69.6 + 5.4},
        {"centred in a cell, wider", table("left", 6000, table("center", 7000, word("In"))), 72 - 30.4 + 5.4},
        // Two columns of 4320 twips: 5000 twips reach 340 past each side of the first.
        {"centred in a column",
         table("center", 5000, word("In")) + "<w:sectPr>" + page + "<w:cols w:num='2' w:space='720'/></w:sectPr>",
         72 - 17 + 5.4},
    };
    for (const auto& c : cases) {
        const QByteArray body = c.Body.contains("<w:sectPr>") ? c.Body : c.Body + "<w:sectPr>" + page + "</w:sectPr>";
        const QByteArray docx = Docx(body, {});
        for (const auto& [format, file] :
             {std::pair{"docx", docx}, std::pair{"doc", WriteDocument(*Open(docx), TDocumentFormat::Doc)},
              std::pair{"rtf", WriteDocument(*Open(docx), TDocumentFormat::Rtf)}}) {
            std::map<QString, double> left;
            for (const auto& [text, at] : PrintedWords(file))
                left[text] = at.x();
            EXPECT_NEAR(left["In"], c.Left, 0.5) << c.Name << ' ' << format;
            // Saving keeps the alignment, not the place that it gives.
            const auto document = Open(file);
            WritePdf(*document, {});
            EXPECT_EQ(Alignments(document->Model().Body), Alignments(ReadDocx(AsBytes(docx)).Body))
                << c.Name << ' ' << format;
        }
    }
}

TEST(PageLayout, KeepsTheGutterFreeAtTheSideOrTheTopOfThePage) {
    const auto placesOf = [](const QByteArray& gutter, const QByteArray& section, const QByteArray& settings) {
        const QByteArray docx =
            Docx("<w:p><w:r><w:t>Body</w:t></w:r></w:p><w:p><w:pPr><w:jc w:val='right'/></w:pPr><w:r><w:t>Right</w:t>"
                 "</w:r></w:p><w:sectPr><w:headerReference w:type='default' r:id='header1'/>"
                 "<w:pgMar w:top='1440' w:right='1440' w:bottom='1440' w:left='1440' w:header='720' w:footer='720' "
                 "w:gutter='" +
                     gutter + "'/>" + section + "</w:sectPr>",
                 {{"header1", "<w:p><w:r><w:t>Head</w:t></w:r></w:p>"}, {"settings", settings}});
        std::map<QString, QPointF> places;
        for (const auto& [word, place] : PrintedWords(docx))
            places[word] = place;
        return places;
    };
    auto plain = placesOf("0", "", "");
    ASSERT_EQ(plain.size(), 3u);
    // Half an inch of gutter: how far each word moves across and down.
    const struct {
        QByteArray section, settings;
        QPointF body, right, head;
    } cases[] = {{"", "", {36, 0}, {0, 0}, {36, 0}},
                 {"<w:rtlGutter/>", "", {0, 0}, {-36, 0}, {0, 0}},
                 {"", "<w:gutterAtTop/>", {0, 36}, {0, 36}, {0, 36}}};
    for (const auto& c : cases) {
        auto places = placesOf("720", c.section, c.settings);
        ASSERT_EQ(places.size(), 3u) << c.section.constData() << c.settings.constData();
        for (const auto& [word, shift] :
             {std::pair("Body", c.body), std::pair("Right", c.right), std::pair("Head", c.head)}) {
            EXPECT_NEAR(places[word].x() - plain[word].x(), shift.x(), 0.5) << word << c.section.constData();
            EXPECT_NEAR(places[word].y() - plain[word].y(), shift.y(), 0.5) << word << c.settings.constData();
        }
    }
}

TEST(PageLayout, KeepsTheTextAfterATabStopPastTheMarginOfAFooterOnItsLine) {
    // Letter paper with margins of an inch holds lines of 6.5 inches; the stops stand at the margin and past it.
    for (const char* position : {"9360", "10080"}) {
        for (const char* kind : {"right", "center", "decimal"}) {
            const QByteArray footer = "<w:p><w:pPr><w:tabs><w:tab w:val='" + QByteArray(kind) + "' w:pos='" + position +
                                      "'/></w:tabs></w:pPr><w:r><w:t>Start</w:t><w:tab/><w:t>Page 3 of 4</w:t>"
                                      "</w:r></w:p>";
            const auto words =
                PrintedWords(Docx("<w:p/><w:sectPr><w:footerReference w:type='default' r:id='footer1'/></w:sectPr>",
                                  {{"footer1", footer}}));
            ASSERT_EQ(words.size(), 5u) << kind;
            // All on one line, the text after the stop near the margin.
            for (const auto& [word, at] : words)
                EXPECT_NEAR(at.y(), words[0].second.y(), 0.5) << kind << ' ' << position << ' ' << word;
            EXPECT_GT(words[1].second.x(), 72 + 5.5 * 72) << kind << ' ' << position;
        }
    }
}

TEST(PageLayout, KeepsTheTextAfterATabStopPastTheMarginOnItsLineInTheBodyAndInCells) {
    // Letter paper: RTF's margins of 1.25 inches leave lines of 6 inches, DOCX's of an inch 6.5 inches; the cell's
    // lines end 108 twips before its right edge. In the body the stop, 7 inches in, takes the text into the margin.
    const QByteArray body = R"({\rtf1\pard\tqr\tx10080 Start\tab Page 3 of 4\par})";
    const QByteArray cell =
        R"({\rtf1\trowd\trgaph108\cellx4000\pard\intbl\tqr\tx4500 Start\tab Page 3 of 4\cell\row\pard\par})";
    const QByteArray docx = Docx("<w:p><w:pPr><w:tabs><w:tab w:val='right' w:pos='10080'/></w:tabs></w:pPr>"
                                 "<w:r><w:t>Start</w:t><w:tab/><w:t>Page 3 of 4</w:t></w:r></w:p>",
                                 {});
    const struct {
        const char* Name;
        QByteArray File;
        double LineEnd; ///< In points from the paper's left edge.
    } cases[] = {
        {"rtf", body, 90 + 504},
        {"rtf cell", cell, 90 + (4000 - 108) / 20.0},
        {"docx", docx, 72 + 504},
        {"doc", WriteDoc(ReadRtf(AsBytes(body))), 90 + 504},
        {"doc cell", WriteDoc(ReadRtf(AsBytes(cell))), 90 + (4000 - 108) / 20.0},
    };
    for (const auto& c : cases) {
        const auto words = PrintedWords(c.File);
        ASSERT_EQ(words.size(), 5u) << c.Name;
        for (const auto& [word, at] : words)
            EXPECT_NEAR(at.y(), words[0].second.y(), 0.5) << c.Name << ' ' << word.toStdString();
        // "Page 3 of 4" ends near the line's end.
        EXPECT_GT(words[1].second.x(), c.LineEnd - 72) << c.Name;
        EXPECT_LT(words[4].second.x(), c.LineEnd) << c.Name;
    }
}

TEST(PageLayout, DrawsIndentsThatReachIntoTheMarginWhereTheyReach) {
    // Margins of 1.25 inches: "Out" half an inch into the margin, "Hang" a quarter, the others at the margin; "Cell"
    // reaches into the padding of its cell, which the row below keeps.
    const QByteArray rtf = R"({\rtf1\pard\li-720 Out\par\pard\fi-360 Hang\line next\par\pard In\par)"
                           R"(\trowd\trgaph108\cellx3000\pard\intbl\li-108 Cell\cell\row)"
                           R"(\trowd\trgaph108\cellx3000\pard\intbl Plain\cell\row\pard\par})";
    const QByteArray docx = Docx("<w:p><w:pPr><w:ind w:left='-720'/></w:pPr><w:r><w:t>Out</w:t></w:r></w:p>"
                                 "<w:p><w:pPr><w:ind w:hanging='360'/></w:pPr><w:r><w:t>Hang</w:t><w:br/>"
                                 "<w:t>next</w:t></w:r></w:p><w:p><w:r><w:t>In</w:t></w:r></w:p>"
                                 "<w:tbl><w:tblPr><w:tblCellMar><w:left w:w='108' w:type='dxa'/></w:tblCellMar>"
                                 "</w:tblPr><w:tblGrid><w:gridCol w:w='3000'/></w:tblGrid><w:tr><w:tc><w:p><w:pPr>"
                                 "<w:ind w:left='-108'/></w:pPr><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr><w:tr>"
                                 "<w:tc><w:p><w:r><w:t>Plain</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>"
                                 "<w:sectPr><w:pgMar w:left='1800' w:right='1800'/></w:sectPr>",
                                 {});
    const struct {
        const char* Name;
        QByteArray File;
    } cases[] = {{"rtf", rtf}, {"docx", docx}, {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))}};
    for (const auto& c : cases) {
        std::map<QString, double> left;
        for (const auto& [word, at] : PrintedWords(c.File))
            left[word] = at.x();
        EXPECT_NEAR(left["Out"], 90 - 36, 0.5) << c.Name;
        EXPECT_NEAR(left["Hang"], 90 - 18, 0.5) << c.Name;
        EXPECT_NEAR(left["next"], 90, 0.5) << c.Name;
        EXPECT_NEAR(left["In"], 90, 0.5) << c.Name;
        EXPECT_NEAR(left["Cell"], left["Plain"] - 108 / 20.0, 0.5) << c.Name;
        // The indents are the file's, whatever room the layout keeps.
        const auto document = Open(c.File);
        WritePdf(*document, {});
        const TStory story = document->Model().Body;
        EXPECT_EQ(ParagraphWith(story, "Out").Style.LeftIndent, -720) << c.Name;
        EXPECT_EQ(story[1].Paragraph()->Style.FirstIndent, -360) << c.Name;
        EXPECT_EQ(ParagraphWith(story, "In").Style.LeftIndent, 0) << c.Name;
        EXPECT_EQ(ParagraphWith(story, "Cell").Style.LeftIndent, -108) << c.Name;
        const auto table = std::ranges::find_if(story, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(table, story.end()) << c.Name;
        EXPECT_EQ(table->Table()->CellPadding, 108) << c.Name;
        // Text put in after the layout keeps to its own indent too.
        QTextCursor end(document.get());
        end.movePosition(QTextCursor::End);
        InsertStory(end, ReadRtf(AsBytes(R"({\rtf1\pard Added\par\pard\li-360 Half\par})")).Body);
        std::map<QString, double> added;
        for (const auto& [word, at] : PrintedWords(*document))
            added[word] = at.x();
        EXPECT_NEAR(added["Added"], added["In"], 0.5) << c.Name;
        EXPECT_NEAR(added["Half"], added["In"] - 18, 0.5) << c.Name;
    }
}

TEST(PageLayout, DrawsRightIndentsThatReachIntoTheMarginWhereTheyReach) {
    // Margins of 1.25 inches on Letter paper: the text ends at 522 points. Each "Same" is aligned at the end of its
    // line: "Out" half an inch into the right margin, "In" at the margin; a right-to-left paragraph's start indent is
    // at the right.
    const QByteArray rtf = R"({\rtf1\paperw12240\margl1800\margr1800\pard\qr\ri-720 Same\par\pard\qr Same\par)"
                           R"(\pard\rtlpar\li-360 Same\par\pard\qr\ri-720 Out\par\pard In\par})";
    const auto docx = [](const char* end) {
        const auto paragraph = [](const QByteArray& properties, const char* text) {
            return "<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>" + QByteArray(text) + "</w:t></w:r></w:p>";
        };
        return Docx(paragraph("<w:jc w:val='right'/><w:ind w:" + QByteArray(end) + "='-720'/>", "Same") +
                        paragraph("<w:jc w:val='right'/>", "Same") +
                        paragraph("<w:bidi/><w:ind w:left='-360'/>", "Same") +
                        paragraph("<w:jc w:val='right'/><w:ind w:" + QByteArray(end) + "='-720'/>", "Out") +
                        paragraph("", "In") +
                        "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:left='1800' "
                        "w:right='1800'/></w:sectPr>",
                    {});
    };
    const struct {
        const char* Name;
        QByteArray File;
    } cases[] = {{"rtf", rtf},
                 {"docx right", docx("right")},
                 {"docx end", docx("end")},
                 {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))}};
    for (const auto& c : cases) {
        const auto words = PrintedWords(c.File);
        ASSERT_EQ(words.size(), 5u) << c.Name;
        EXPECT_NEAR(words[0].second.x() - words[1].second.x(), 36, 0.5) << c.Name;
        EXPECT_NEAR(words[2].second.x() - words[1].second.x(), 18, 0.5) << c.Name;
        EXPECT_NEAR(words[4].second.x(), 90, 0.5) << c.Name;
        // The indents are the file's, whatever room the layout keeps.
        const auto document = Open(c.File);
        WritePdf(*document, {});
        const TStory story = document->Model().Body;
        EXPECT_EQ(ParagraphWith(story, "Out").Style.RightIndent, -720) << c.Name;
        EXPECT_EQ(ParagraphWith(story, "In").Style.RightIndent, 0) << c.Name;
        ASSERT_EQ(story.size(), 5u) << c.Name;
        EXPECT_EQ(story[2].Paragraph()->Style.LeftIndent, -360) << c.Name;
    }
}

TEST(PageLayout, TakesTheTextAfterATabStopPastTheRightIndentIntoTheMargin) {
    // Letter paper with margins of an inch: the text ends at 540 points, the paper at 612. A left stop 7 inches in
    // starts its text at 576 on the same line, a right stop 7.4 inches in ends it there. So in a footnote; a paragraph
    // without a tab keeps to the margin.
    const QByteArray tabs = R"(\tx10080\tqr\tx10656)";
    const QByteArray rtf = R"({\rtf1\paperw12240\paperh15840\margl1440\margr1440\fs20\pard)" + tabs +
                           R"( One\tab Left\par\pard\tqr\tx10656 Two\tab Right\par)"
                           R"(\pard)" +
                           tabs + R"( Note{\super\chftn}{\footnote\pard\fs20)" + tabs +
                           R"( {\super\chftn} Four\tab Foot\par}\par\pard)" + tabs + " " +
                           QByteArray("wide ").repeated(30) + R"(\par})";
    const auto docx =
        Docx("<w:p><w:pPr><w:tabs><w:tab w:val='left' w:pos='10080'/></w:tabs></w:pPr><w:r><w:t>One</w:t><w:tab/>"
             "<w:t>Left</w:t></w:r></w:p><w:p><w:pPr><w:tabs><w:tab w:val='right' w:pos='10656'/></w:tabs></w:pPr><w:r>"
             "<w:t>Two</w:t><w:tab/><w:t>Right</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' "
             "w:h='15840'/><w:pgMar w:left='1440' w:right='1440' w:top='1440' w:bottom='1440'/></w:sectPr>",
             {});
    const struct {
        const char* Name;
        QByteArray File;
        bool HasNote;
    } cases[] = {{"rtf", rtf, true}, {"docx", docx, false}, {"doc", WriteDoc(ReadRtf(AsBytes(rtf))), true}};
    for (const auto& c : cases) {
        std::map<QString, QPointF> at;
        double widest = 0;
        for (const auto& [word, place] : PrintedWords(c.File)) {
            at[word] = place;
            if (word == "wide")
                widest = std::max(widest, place.x());
        }
        const auto sameLine = [&](const char* first, const char* second) {
            EXPECT_NEAR(at[first].y(), at[second].y(), 0.5) << c.Name << ' ' << first;
        };
        sameLine("One", "Left");
        EXPECT_NEAR(at["Left"].x(), 576, 0.5) << c.Name;
        sameLine("Two", "Right");
        EXPECT_GT(at["Right"].x(), 540) << c.Name;
        EXPECT_LT(at["Right"].x(), 604.8 - 15) << c.Name;
        if (!c.HasNote)
            continue;
        sameLine("Four", "Foot");
        EXPECT_NEAR(at["Foot"].x(), 576, 0.5) << c.Name;
        EXPECT_LT(widest, 540 - 20) << c.Name;
        // The paragraphs keep their own indents and stops.
        const auto document = Open(c.File);
        WritePdf(*document, {});
        const TStory story = document->Model().Body;
        ASSERT_FALSE(story.empty()) << c.Name;
        EXPECT_EQ(story[0].Paragraph()->Style.RightIndent, 0) << c.Name;
        EXPECT_EQ(story[0].Paragraph()->Style.Tabs.back().Position, 10656) << c.Name;
    }
}

TEST(PageLayout, GivesAPictureTheRoomThatTheIndentOfItsParagraphReachesIntoTheMargin) {
    // Margins of 1.25 inches on Letter paper: a picture of 550 by 200 points is wider than the 522 points from the
    // left margin to the paper's edge, and is made smaller to fit there; an indent of an inch into the margin gives
    // it its whole width.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer png;
    image.save(&png, "png");
    const QByteArray picture = "{\\pict\\pngblip\\picwgoal11000\\pichgoal4000 " + png.data().toHex() + "}";
    const auto pictureHeight = [&](const QByteArray& indent) {
        const auto words = PrintedWords("{\\rtf1\\paperw12240\\margl1800\\margr1800\\fs20 above\\par\\pard" + indent +
                                        " " + picture + "\\par\\pard below\\par}");
        const auto at = [&](const QString& text) {
            const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1.0 : found->second.y();
        };
        return at("below") - at("above");
    };
    const double plain = pictureHeight(""), indented = pictureHeight("\\li-1440");
    EXPECT_NEAR(indented - plain, 200 - 200 * 522 / 550.0, 1);
}

TEST(PageLayout, KeepsTheSpaceAfterAHeaderAndAFooter) {
    // Half an inch from the edges, with sixty points after each: the body moves down, and the footer up.
    const QByteArray rtf = R"({\rtf1\paperh15840\margt1440\margb1440\headery720\footery720\f0\fs24)"
                           R"({\header\pard\sa1200 Head\par}{\footer\pard\sa1200 Foot\par}\pard Body\par})";
    std::map<QString, double> tops;
    for (const auto& [word, place] : PrintedWords(rtf))
        tops[word] = place.y();
    ASSERT_EQ(tops.size(), 3u);
    const double line = SingleLineEms("Liberation Serif") * 12;
    const double glyph = tops["Head"] - 36;
    EXPECT_NEAR(tops["Body"] - tops["Head"], line + 60, 1);
    EXPECT_NEAR(tops["Foot"] - glyph, 792 - 36 - 60 - line, 1);
}

TEST(PageLayout, EndsAHeaderOrFooterWhoseLastIsATableRowWithAnEmptyParagraph) {
    // Half an inch from the edges on a page of 792 points, with the body right under the header. Word ends every
    // story with a paragraph, so one whose last is a row has an empty line after it, in the formatting at its end.
    const double line = SingleLineEms("Liberation Serif") * 12;
    const struct {
        const char* Header;
        const char* Footer;
        double BodyTop;
        double FootTop;
    } cases[] = {
        {"\\pard Head\\par", "\\pard Foot\\par", 36 + line, 792 - 36 - line},
        {"\\trowd\\cellx2000\\pard\\intbl Head\\cell\\row", "\\trowd\\cellx2000\\pard\\intbl Foot\\cell\\row",
         36 + 2 * line, 792 - 36 - 2 * line},
        {"\\trowd\\cellx2000\\pard\\intbl Head\\cell\\row\\pard\\sa480", "\\pard Foot\\par", 36 + 2 * line + 24,
         792 - 36 - line},
    };
    for (const auto& c : cases) {
        const QByteArray rtf = R"({\rtf1\paperh15840\margt720\margb720\headery720\footery720\f0\fs24{\header )" +
                               QByteArray(c.Header) + "}{\\footer " + c.Footer + "}\\pard Body\\par}";
        std::map<QString, double> tops;
        for (const auto& [word, place] : PrintedWords(rtf))
            tops[word] = place.y();
        ASSERT_EQ(tops.size(), 3u) << c.Header;
        const double glyph = tops["Head"] - 36;
        EXPECT_NEAR(tops["Body"] - glyph, c.BodyTop, 1) << c.Header;
        EXPECT_NEAR(tops["Foot"] - glyph, c.FootTop, 1) << c.Footer;
    }
}

TEST(PageLayout, KeepsTheSpaceBeforeAHeaderAndAFooter) {
    // Half an inch from the edges, with sixty points before the header or the footer, or none.
    const auto printed = [](const QByteArray& before) {
        QByteArray rtf = R"({\rtf1\paperh15840\margt1440\margb1440\headery720\footery720\f0\fs24)"
                         R"({\header\pard)" +
                         before + R"( Head\par}{\footer\pard)" + before + R"( Foot\par})";
        for (int i = 0; i < 70; ++i)
            rtf += "\\pard L" + QByteArray::number(i) + "\\par ";
        // Where the header and the footer start, and the first and the last line of the first page.
        std::map<QString, double> at;
        double previous = 0;
        for (const auto& [word, place] : PrintedWords(rtf + "}")) {
            if (!word.startsWith(u'L')) {
                at.try_emplace(word, place.y());
            } else if (place.y() > previous) {
                at.try_emplace("first", place.y());
                at["last"] = previous = place.y();
            } else {
                break;
            }
        }
        return at;
    };
    const double line = SingleLineEms("Liberation Serif") * 12;
    auto plain = printed(""), spaced = printed("\\sb1200");
    EXPECT_NEAR(spaced["Head"] - plain["Head"], 60, 1);
    EXPECT_NEAR(spaced["first"] - spaced["Head"], line, 1);
    EXPECT_NEAR(spaced["Foot"], plain["Foot"], 0.5);
    EXPECT_LE(spaced["last"] + line, spaced["Foot"] - 60 + 1);
    EXPECT_GT(spaced["last"] + 2 * line, spaced["Foot"] - 60);
    // Without the space, the body fills the page down to its margin.
    EXPECT_GT(plain["last"] + 2 * line, 792 - 72);
}

TEST(PageLayout, EndsTheBodyAboveAFooterOfAThirdOfThePage) {
    // A footer about 250 points high on a page of 792, half an inch from its bottom edge, and a body that fills more
    // than one page: no line of the body reaches into the footer.
    QByteArray rtf = R"({\rtf1\paperh15840\margt1440\margb1440\footery720\f0\fs24)"
                     R"({\footer\pard Foot\par\pard\sb4000 Last\par})";
    for (int i = 0; i < 60; ++i)
        rtf += "\\pard L" + QByteArray::number(i) + "\\par ";
    // The first page's lines are those before the first that stands higher than the one before it.
    double foot = 0;
    double lowest = 0;
    bool isFirstPage = true;
    for (const auto& [word, place] : PrintedWords(rtf + "}")) {
        if (word == "Foot" && foot == 0)
            foot = place.y();
        else if (word.startsWith(u'L') && word != "Last" && isFirstPage) {
            isFirstPage = place.y() > lowest;
            lowest = isFirstPage ? place.y() : lowest;
        }
    }
    ASSERT_GT(foot, 0);
    const double line = SingleLineEms("Liberation Serif") * 12;
    EXPECT_LT(foot, 792 - 36 - 200);
    EXPECT_LE(lowest + line, foot + 1);
    EXPECT_GT(lowest + 3 * line, foot);
}

TEST(PageLayout, GivesEachPageTheRoomOfItsOwnHeader) {
    // Of each page, the top of its first line of text and the bottom of its last.
    const auto pageLines = [](const QByteArray& headers) {
        QByteArray rtf = R"({\rtf1\paperh15840\margt1440\margb1440\headery720\titlepg\f0\fs24)" + headers;
        for (int i = 0; i < 120; ++i)
            rtf += "\\pard L" + QByteArray::number(i) + "\\par ";
        const auto document = Open(rtf + "}");
        const std::optional<QByteArray> pdf = WritePdf(*document, {});
        std::vector<std::pair<double, double>> lines;
        if (!pdf)
            return lines;
        const QString printed = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
        const QRegularExpression token(R"re(<page |<word xMin="[\d.]+" yMin="([\d.]+)"[^>]*>(\S+)</word>)re");
        for (const QRegularExpressionMatch& match : token.globalMatch(printed)) {
            if (match.captured(2).isEmpty())
                lines.emplace_back(-1, -1);
            else if (match.captured(2).startsWith(u'L') && !lines.empty()) {
                const double top = match.captured(1).toDouble();
                if (lines.back().first < 0)
                    lines.back().first = top;
                lines.back().second = top;
            }
        }
        return lines;
    };
    const double line = SingleLineEms("Liberation Serif") * 12;
    // A title page with a tall header, and a short usual one: only the first page's text starts lower.
    const auto lines = pageLines(R"({\headerf\pard\sa2400 Cover\par}{\header\pard Head\par})");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NEAR(lines[0].first, 36 + line + 120, 1);
    EXPECT_NEAR(lines[1].first, 72, 1);
    // Each page's text ends within its bottom margin, a line from it at most.
    for (const auto& [top, bottom] : lines)
        EXPECT_LE(bottom + line, 792 - 72 + 1);
    EXPECT_GT(lines[1].second + 2 * line, 792 - 72);
    // A tall usual header leaves a title page without a header of its own alone, or with a short one.
    for (const QByteArray first : {"", R"({\headerf\pard Cover\par})"}) {
        const auto tall = pageLines(first + R"({\header\pard\sa2400 Head\par})");
        ASSERT_GE(tall.size(), 2u) << first.constData();
        EXPECT_NEAR(tall[0].first, 72, 1) << first.constData();
        EXPECT_NEAR(tall[1].first, 36 + line + 120, 1) << first.constData();
        // The title page is filled down to its bottom margin, and no further.
        EXPECT_GT(tall[0].second + 2 * line, 792 - 72) << first.constData();
        for (const auto& [top, bottom] : tall)
            EXPECT_LE(bottom + line, 792 - 72 + 1) << first.constData();
    }
}

TEST(PageLayout, LetsNoBoxBesideTheTextOfAHeaderPushTheBodyDown) {
    // A box two inches high that the header's one line of text flows beside, and the body below a margin of an inch.
    const auto top = [](const QByteArray& file) {
        for (const auto& [word, place] : PrintedWords(file))
            if (word == u"Body")
                return place.y();
        return -1.0;
    };
    const auto docx = [](const QByteArray& box) {
        return Docx("<w:p><w:r><w:t>Body</w:t></w:r></w:p><w:sectPr><w:headerReference w:type='default' "
                    "r:id='header1'/><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                    "w:left='1440' w:right='1440' w:header='720'/></w:sectPr>",
                    {{"header1", "<w:p>" + box + "<w:r><w:t>Head</w:t></w:r></w:p>"}});
    };
    const QByteArray vml = "<w:r><w:pict><v:rect style='position:absolute;margin-left:300pt;margin-top:-10pt;"
                           "width:100pt;height:144pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Box</w:t></w:r></w:p>"
                           "</w:txbxContent></v:textbox><w10:wrap type='square'/></v:rect></w:pict></w:r>";
    const auto rtf = [](const QByteArray& box) {
        return R"({\rtf1\paperw12240\paperh15840\margt1440\margb1440\margl1440\margr1440\headery720{\header\pard )" +
               box + R"(Head\par}\pard Body\par})";
    };
    const QByteArray shape = R"({\shp{\*\shpinst\shpleft6000\shptop0\shpright8000\shpbottom2880\shpbxcolumn)"
                             R"(\shpbypara\shpwr2{\shptxt\pard Box\par}}})";
    const std::pair<QByteArray, QByteArray> cases[] = {{docx(vml), docx({})}, {rtf(shape), rtf({})}};
    for (const auto& [boxed, plain] : cases) {
        EXPECT_NEAR(top(plain), 72, 1) << plain.left(5).constData();
        EXPECT_NEAR(top(boxed), top(plain), 0.5) << boxed.left(5).constData();
    }
}

TEST(PageLayout, KeepsTheTextWithinAFixedMarginWhateverTheHeaderAndFooter) {
    // A header and a footer of more than two inches, on a page whose top and bottom margins are an inch: negative
    // margins hold the text there, and the header and footer run over it; positive ones give way to them.
    const auto rtf = [](int margin) {
        QByteArray file = R"({\rtf1\paperh15840\margt)" + QByteArray::number(margin) + R"(\margb)" +
                          QByteArray::number(margin) + R"(\headery720\footery720\f0\fs24)" +
                          R"({\header\pard\sa2400 Head\par}{\footer\pard\sa2400 Foot\par})";
        for (int i = 0; i < 70; ++i)
            file += "\\pard L" + QByteArray::number(i) + "\\par ";
        return file + "}";
    };
    const auto docx = [](int margin) {
        QByteArray body;
        for (int i = 0; i < 70; ++i)
            body += "<w:p><w:r><w:t>L" + QByteArray::number(i) + "</w:t></w:r></w:p>";
        const QByteArray story = "<w:p><w:pPr><w:spacing w:after='2400'/></w:pPr><w:r><w:t>";
        return Docx(body +
                        "<w:sectPr><w:headerReference w:type='default' r:id='header1'/>"
                        "<w:footerReference w:type='default' r:id='footer1'/><w:pgSz w:w='12240' w:h='15840'/>"
                        "<w:pgMar w:top='" +
                        QByteArray::number(margin) + "' w:bottom='" + QByteArray::number(margin) +
                        "' w:header='720' w:footer='720'/></w:sectPr>",
                    {{"header1", story + "Head</w:t></w:r></w:p>"}, {"footer1", story + "Foot</w:t></w:r></w:p>"}});
    };
    // The top of the first line of the first page and the foot of its last line, and where the footer starts.
    const auto firstPage = [](const QByteArray& file) {
        const double line = SingleLineEms("Liberation Serif") * 12;
        double top = -1, bottom = -1, foot = -1, previous = 0;
        for (const auto& [word, at] : PrintedWords(file)) {
            if (word == "Foot" && foot < 0)
                foot = at.y();
            if (!word.startsWith(u'L') || at.y() < previous)
                continue;
            top = top < 0 ? at.y() : top;
            if (bottom < 0 || at.y() > bottom - line + 0.5)
                bottom = at.y() + line;
            previous = at.y();
            if (word == "L69")
                break;
        }
        return std::tuple(top, bottom, foot);
    };
    for (const int margin : {-1440, 1440}) {
        const bool isFixed = margin < 0;
        const TDocumentModel read = ReadRtf(AsBytes(rtf(margin)));
        EXPECT_EQ(std::pair(read.Page.HasFixedTop, read.Page.HasFixedBottom), std::pair(isFixed, isFixed));
        const struct {
            const char* Name;
            QByteArray File;
        } cases[] = {{"rtf", rtf(margin)},
                     {"docx", docx(margin)},
                     {"doc", WriteDoc(read)},
                     {"saved docx", WriteDocx(Open(docx(margin))->Model())},
                     {"saved rtf", WriteRtf(Open(docx(margin))->Model())}};
        for (const auto& c : cases) {
            const auto [top, bottom, foot] = firstPage(c.File);
            const std::string name = std::string(c.Name) + (isFixed ? " fixed" : " free");
            EXPECT_GT(foot, 0) << name;
            if (isFixed) {
                EXPECT_NEAR(top, 72, 1) << name;
                EXPECT_LE(bottom, 792 - 72 + 1) << name;
                EXPECT_GT(bottom, 792 - 72 - 15) << name;
            } else {
                EXPECT_GT(top, 36 + 120) << name;
                EXPECT_LT(bottom, foot) << name;
            }
        }
    }
}

TEST(PageLayout, LetsOnlyItsOwnHeaderPushTheTextOfATitlePage) {
    // A tall usual header, which the title page does not show: with no header of its own, or a short one.
    const double line = SingleLineEms("Liberation Serif") * 12;
    for (const QByteArray first : {"", R"({\headerf\pard Cover\par})"}) {
        std::map<QString, double> tops;
        for (const auto& [word, place] :
             PrintedWords(R"({\rtf1\paperh15840\margt1440\margb1440\headery720\titlepg\f0\fs24)" + first +
                          R"({\header\pard\sa2400 Head\par}\pard Title\par\page Text\par})"))
            tops[word] = place.y();
        EXPECT_NEAR(tops["Title"], 72, 1) << first.data();
        EXPECT_NEAR(tops["Text"], 36 + line + 120, 1) << first.data();
    }
}

TEST(PageLayout, KeepsTheSpacesOfABoxOverTheTextOutOfTheFlow) {
    const auto top = [](const QByteArray& rtf) {
        for (const auto& [word, place] : PrintedWords(rtf))
            if (word == u"Body")
                return place.y();
        return -1.0;
    };
    const QByteArray box = R"({\shp{\*\shpinst\shpleft2000\shptop0\shpright6000\shpbottom500\shpbxcolumn\shpbypara)"
                           R"(\shpwr3{\shptxt\pard\sb600\sa1200 Box\par}}})";
    EXPECT_NEAR(top(R"({\rtf1\pard )" + box + R"(Body\par})"), top(R"({\rtf1\pard Body\par})"), 0.5);
}

TEST(PageLayout, GivesAnEmptyParagraphBeforeATableItsLine) {
    const auto top = [](const QByteArray& rtf) {
        for (const auto& [word, place] : PrintedWords(rtf))
            if (word == u"Cell")
                return place.y();
        return -1.0;
    };
    const QByteArray start = R"({\rtf1\pard\sa200 Text\par\pard\sa200\par)";
    const QByteArray table = start + R"(\trowd\cellx2000\pard\intbl Cell\cell\row\pard After\par})";
    EXPECT_NEAR(top(table), top(start + R"(\pard Cell\par})"), 4);
    // The text keeps one empty paragraph there.
    const TStory body = Open(table)->Model().Body;
    ASSERT_EQ(body.size(), 4u);
    EXPECT_TRUE(body[1].Paragraph() && body[1].Paragraph()->Runs.empty());
    EXPECT_TRUE(body[2].Table());
}

TEST(PageLayout, GivesAnEmptyParagraphAfterATableTheLineOfItsOwnSpacing) {
    const auto distance = [](const QByteArray& empty) {
        const auto words = PrintedWords("{\\rtf1\\fs24\\trowd\\cellx2000\\pard\\intbl Cell\\cell\\row" + empty +
                                        "\\par\\pard\\plain\\fs24\\sl-240\\slmult0 After\\par}");
        return words.size() == 2 ? words[1].second.y() - words[0].second.y() : -1.0;
    };
    const double cell = distance("\\pard\\sl-240\\slmult0");
    const double pitch = SingleLineEms("Liberation Serif") * 12;
    const struct {
        const char* Spacing;
        double Height;
    } cases[] = {
        {"\\pard\\sl-600\\slmult0", 30},
        {"\\pard\\sl360\\slmult1", 1.5 * pitch},
        {"\\pard\\fs40", SingleLineEms("Liberation Serif") * 20},
        {"\\pard\\sl-240\\slmult0\\sb480", 36},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(distance(c.Spacing) - cell, c.Height - 12, 0.5) << c.Spacing;
}

TEST(PageLayout, KeepsTheSpaceBelowAParagraphAboveATableThatFollowsIt) {
    const QByteArray row = "\\trowd\\cellx3000\\pard\\intbl Cell\\cell\\row\\pard After\\par}";
    const auto rtf = [&](const QByteArray& above) { return "{\\rtf1\\fs24\\pard" + above + " Above\\par" + row; };
    const auto docx = [](const QByteArray& above) {
        return Docx("<w:p><w:pPr>" + above +
                        "</w:pPr><w:r><w:t>Above</w:t></w:r></w:p><w:tbl><w:tblGrid><w:gridCol "
                        "w:w='3000'/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr>"
                        "</w:tbl><w:p><w:r><w:t>After</w:t></w:r></w:p>",
                    {});
    };
    const auto distance = [](const QByteArray& file) {
        std::map<QString, double> down;
        for (const auto& [word, place] : PrintedWords(file))
            down.emplace(word, place.y());
        return down.contains("Cell") && down.contains("Above") ? down["Cell"] - down["Above"] : -1.0;
    };
    const QByteArray boxed = "\\brdrt\\brdrs\\brdrw30\\brsp80\\brdrb\\brdrs\\brdrw30\\brsp80";
    const QByteArray boxedDocx = "<w:pBdr><w:top w:val='single' w:sz='12' w:space='4'/><w:bottom w:val='single' "
                                 "w:sz='12' w:space='4'/></w:pBdr>";
    const struct {
        const char* Name;
        QByteArray Plain, Spaced, Boxed, Automatic;
    } cases[] = {
        {"rtf", rtf(""), rtf("\\sa600"), rtf(boxed), rtf("\\saauto1")},
        {"docx", docx(""), docx("<w:spacing w:after='600'/>"), docx(boxedDocx),
         docx("<w:spacing w:after='280' w:afterAutospacing='1'/>")},
        {"doc",
         WriteDoc(ReadRtf(AsBytes(rtf("")))),
         WriteDoc(ReadRtf(AsBytes(rtf("\\sa600")))),
         WriteDoc(ReadRtf(AsBytes(rtf(boxed)))),
         {}},
    };
    for (const auto& c : cases) {
        const double plain = distance(c.Plain);
        ASSERT_GT(plain, 0) << c.Name;
        EXPECT_NEAR(distance(c.Spaced) - plain, 30, 0.5) << c.Name;
        // The bottom border's room: its space from the text and its width, 4 and 1.5 points.
        EXPECT_NEAR(distance(c.Boxed) - plain, 5.5, 0.5) << c.Name;
        // Word's automatic space, as HTML's, is not kept there.
        if (!c.Automatic.isEmpty()) {
            EXPECT_NEAR(distance(c.Automatic), plain, 0.5) << c.Name;
        }
    }
    // A table that goes on to the next page starts at its top, the space left on the page before.
    QByteArray lines;
    for (int i = 0; i < 44; ++i)
        lines += "\\pard Line\\par";
    const QByteArray full = "{\\rtf1\\fs24" + lines + "\\pard\\sa600 Above\\par" + row;
    for (const QByteArray& file : {full, WriteDoc(ReadRtf(AsBytes(full)))}) {
        const QStringList pages = PrintedPages(file);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[1].startsWith("Cell"));
        const auto words = PrintedWords(file);
        const auto cell = std::ranges::find(words, QString("Cell"), &std::pair<QString, QPointF>::first);
        ASSERT_NE(cell, words.end());
        EXPECT_NEAR(cell->second.y(), words.front().second.y(), 0.5);
    }
}

TEST(PageLayout, CutsWhatTheCellsOfARowOfExactHeightHoldBeyondIt) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QBuffer png;
    image.save(&png, "png");
    const QByteArray picture = "{\\pict\\pngblip\\picwgoal1440\\pichgoal1440 " + png.data().toHex() + "}";
    const double pitch = SingleLineEms("Liberation Serif") * 10;
    const struct {
        QByteArray Row;
        double Height;
        bool ShowsSecond;
    } cases[] = {
        // Two lines in a row of 15 points, exact or at least.
        {"\\trowd\\trrh-300\\cellx4000\\pard\\intbl first\\par second\\cell\\row", 15, false},
        {"\\trowd\\trrh300\\cellx4000\\pard\\intbl first\\par second\\cell\\row", 2 * pitch, true},
        // A line of which more than half shows is shown whole.
        {"\\trowd\\trrh-360\\cellx4000\\pard\\intbl first\\par second\\cell\\row", 2 * pitch, true},
        // An empty paragraph of a large font, and a picture of an inch, in rows lower than them.
        {"\\trowd\\trrh-120\\cellx4000\\pard\\intbl\\fs48\\cell\\row", 6, true},
        {"\\trowd\\trrh-360\\cellx4000\\pard\\intbl " + picture + "\\cell\\row", 18, true},
        // The picture gives way to a line of text below it.
        {"\\trowd\\trrh-720\\cellx1600\\pard\\intbl " + picture + " below\\cell\\row", 36, true},
    };
    for (const auto& c : cases) {
        const auto words = PrintedWords("{\\rtf1\\fs20 before\\par " + c.Row + "\\pard\\plain\\fs20 after\\par}");
        const auto at = [&](const QString& text) {
            const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1.0 : found->second.y();
        };
        EXPECT_NEAR(at("after") - at("before"), pitch + c.Height, 1) << c.Row.left(40).data();
        if (c.Row.contains("second")) {
            EXPECT_EQ(at("second") >= 0, c.ShowsSecond) << c.Row.left(40).data();
        }
    }
}

TEST(PageLayout, SizesRightToLeftTextByItsOwnScript) {
    const auto run = [](const char* properties, const char* text) {
        return "<w:r><w:rPr>" + QByteArray(properties) + "</w:rPr><w:t>" + text + "</w:t></w:r>";
    };
    const TStory docx =
        Open(Docx("<w:p>" + run("<w:rtl/><w:sz w:val='16'/><w:szCs w:val='48'/><w:bCs/>", "عربي") +
                      run("<w:sz w:val='16'/><w:szCs w:val='48'/><w:bCs/>", "latin") +
                      run("<w:cs/><w:szCs w:val='30'/><w:iCs/><w:b/><w:bCs w:val='0'/>", "complex") + "</w:p>",
                  {}))
            ->Model()
            .Body;
    const TStory rtf =
        Open(
            R"({\rtf1\fs16\afs48\ab {\rtlch \u1593?\u1585?\u1576?\u1610?}{\ltrch latin}{\rtlch\afs30\ai\b\ab0 complex}})")
            ->Model()
            .Body;
    for (const TStory& story : {docx, rtf}) {
        const TCharStyle arabic = StyleOf(story, "عربي"), latin = StyleOf(story, "latin");
        const TCharStyle complex = StyleOf(story, "complex");
        EXPECT_EQ(std::tuple(arabic.HalfPoints, arabic.Bold, arabic.Italic), std::tuple(48, true, false));
        EXPECT_EQ(std::tuple(latin.HalfPoints, latin.Bold, latin.Italic), std::tuple(16, false, false));
        EXPECT_EQ(std::tuple(complex.HalfPoints, complex.Bold, complex.Italic), std::tuple(30, false, true));
    }
}

TEST(PageLayout, StopsTheTabsOfRightToLeftTextWhereWordDoes) {
    // The stops count from the right margin, at 540 points; a left stop starts the text at it, going left.
    const auto paragraph = [](const char* properties, const char* number, const char* text) {
        return "<w:p><w:pPr><w:bidi/>" + QByteArray(properties) + "</w:pPr><w:r><w:t>" + number +
               "</w:t><w:tab/><w:t>" + text + "</w:t></w:r></w:p>";
    };
    const QByteArray page = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:left='1440' w:right='1440' "
                            "w:top='1440' w:bottom='1440'/></w:sectPr>";
    const auto words =
        PrintedWords(Docx("<w:p><w:pPr><w:bidi/><w:ind w:left='2000'/></w:pPr><w:r><w:t>alpha</w:t></w:r></w:p>" +
                              paragraph("<w:tabs><w:tab w:val='left' w:pos='2000'/></w:tabs>", "1.", "alpha") +
                              paragraph("<w:tabs><w:tab w:val='right' w:pos='2000'/></w:tabs>", "2.", "beta") + page,
                          {}));
    std::map<QString, std::vector<double>> starts;
    for (const auto& [word, place] : words)
        starts[word].push_back(place.x());
    ASSERT_EQ(starts["alpha"].size(), 2u);
    ASSERT_EQ(starts["beta"].size(), 1u);
    constexpr double Stop = 540 - 100;
    EXPECT_LT(starts["alpha"][0], Stop - 10);
    EXPECT_NEAR(starts["alpha"][1], starts["alpha"][0], 1);
    // A right stop ends the text at it, on its left.
    EXPECT_NEAR(starts["beta"][0], Stop, 1);
}

TEST(PageLayout, PrintsTheLettersThatFontsWouldJoin) {
    for (const char* font : {"Calibri", "Times New Roman", "DejaVu Sans"})
        EXPECT_EQ(PrintedPages("{\\rtf1{\\fonttbl{\\f1 " + QByteArray(font) + ";}}\\f1 information attention fifty}"),
                  QStringList({"information attention fifty"}))
            << font;
}

// A shape filled with a gradient runs from its first colour to its last: along a line at its angle, or out from its
// focus in rings or in rectangles.
TEST(PageLayout, FillsAShapeWithItsGradient) {
    // Two inches by one, red at the start and blue at the end.
    const auto onPage = [](const QByteArray& drawing) {
        return Docx("<w:p><w:r>" + drawing +
                        "</w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' "
                        "w:right='1440' w:bottom='1440' w:left='1440'/></w:sectPr>",
                    {});
    };
    const auto shape = [&](const QByteArray& way) {
        return onPage("<w:drawing><wp:inline><wp:extent cx='1828800' cy='914400'/><a:graphic><a:graphicData>"
                      "<wps:wsp><wps:spPr><a:prstGeom prst='rect'/><a:gradFill><a:gsLst><a:gs pos='100000'>"
                      "<a:srgbClr val='0000FF'/></a:gs><a:gs pos='0'><a:srgbClr val='FF0000'/></a:gs></a:gsLst>" +
                      way +
                      "</a:gradFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData>"
                      "</a:graphic></wp:inline></w:drawing>");
    };
    // VML's angle counts counterclockwise from the way up, and a focus of 100 % runs its colours the other way.
    const auto vml = [&](const QByteArray& fill) {
        return onPage("<w:pict><v:rect style='width:144pt;height:72pt' fillcolor='red' stroked='f'><v:fill "
                      "type='gradient' color2='blue' " +
                      fill + "/></v:rect></w:pict>");
    };
    struct TPoint {
        double Across, Down; ///< In shares of the shape.
        bool IsRed;          ///< Nearer the first colour than the last.
    };
    const struct {
        QByteArray File;
        std::vector<TPoint> Points;
    } cases[] = {
        {vml("angle='-90' focus='100%'"), {{0.05, 0.5, true}, {0.95, 0.5, false}}},
        {vml("angle='0' focus='100%'"), {{0.5, 0.1, true}, {0.5, 0.9, false}}},
        {vml("angle='-90' focus='100%' colors='0 red;32768f blue;1 red'"),
         {{0.05, 0.5, true}, {0.5, 0.5, false}, {0.95, 0.5, true}}},
        {vml("angle='90' focus='50%'"), {{0.05, 0.5, true}, {0.5, 0.5, false}, {0.95, 0.5, true}}},
        {shape("<a:lin ang='0' scaled='0'/>"),
         {{0.05, 0.5, true}, {0.3, 0.1, true}, {0.7, 0.9, false}, {0.95, 0.5, false}}},
        {shape("<a:lin ang='5400000' scaled='0'/>"),
         {{0.5, 0.1, true}, {0.1, 0.3, true}, {0.9, 0.7, false}, {0.5, 0.9, false}}},
        // Down to the right, from the top left corner to the bottom right one.
        {shape("<a:lin ang='2700000' scaled='1'/>"), {{0.05, 0.1, true}, {0.95, 0.9, false}}},
        {shape("<a:path path='circle'><a:fillToRect l='50000' t='50000' r='50000' b='50000'/></a:path>"),
         {{0.5, 0.5, true}, {0.55, 0.45, true}, {0.03, 0.05, false}, {0.97, 0.95, false}}},
        {shape("<a:path path='rect'><a:fillToRect l='50000' t='50000' r='50000' b='50000'/></a:path>"),
         {{0.5, 0.5, true}, {0.5, 0.4, true}, {0.5, 0.03, false}, {0.03, 0.5, false}}},
        // From the top left corner.
        {shape("<a:path path='rect'><a:fillToRect l='0' t='0' r='100000' b='100000'/></a:path>"),
         {{0.03, 0.05, true}, {0.97, 0.95, false}}},
    };
    for (const auto& c : cases) {
        const auto document = Open(c.File);
        const TPagination pages(*document);
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    ink |= QRect(x, y, 1, 1);
        // A hundred pixels to the inch.
        ASSERT_NEAR(ink.width(), 200, 3) << &c - cases;
        ASSERT_NEAR(ink.height(), 100, 3) << &c - cases;
        for (const TPoint& point : c.Points) {
            const QColor color = page.pixelColor(ink.left() + int(point.Across * ink.width()),
                                                 ink.top() + int(point.Down * ink.height()));
            EXPECT_EQ(color.red() > color.blue(), point.IsRed)
                << &c - cases << ' ' << point.Across << ',' << point.Down << ' ' << color.red() << '/' << color.blue();
            // Never a colour of its own: red and blue share out what there is.
            EXPECT_NEAR(color.red() + color.blue(), 255, 12) << &c - cases;
            EXPECT_LT(color.green(), 12) << &c - cases;
        }
    }
}

TEST(PageLayout, HoldsAChartsPlaceAndShowsTheTextOfWordArt) {
    const QByteArray chart =
        "<w:p><w:r><w:drawing><wp:inline><wp:extent cx='1828800' cy='914400'/><a:graphic><a:graphicData>"
        "<c:chart r:id='chart1'/></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>";
    const TStory story = Open(Docx(chart, {}))->Model().Body;
    ASSERT_EQ(story.size(), 1u);
    const TParagraph& paragraph = *story[0].Paragraph();
    ASSERT_EQ(paragraph.Runs.size(), 1u);
    ASSERT_TRUE(paragraph.Runs[0].Picture);
    EXPECT_TRUE(paragraph.Runs[0].Picture->IsChart());
    EXPECT_EQ(paragraph.Runs[0].PictureSize, QSize(2880, 1440));
    // So do a diagram and a shape without text in the line, an inch high: the text after them stands below.
    const double line = SingleLineEms("Liberation Serif") * 10;
    for (const char* drawing :
         {"<dgm:relIds r:dm='data1' r:lo='layout1'/>",
          "<wps:wsp><wps:spPr><a:prstGeom prst='roundRect'/></wps:spPr><wps:bodyPr/></wps:wsp>"}) {
        const QByteArray diagram = "<w:p><w:r><w:t>before</w:t></w:r></w:p><w:p><w:r><w:drawing><wp:inline>"
                                   "<wp:extent cx='1828800' cy='914400'/><a:graphic><a:graphicData>" +
                                   QByteArray(drawing) +
                                   "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
                                   "<w:p><w:r><w:t>after</w:t></w:r></w:p>";
        const auto words = PrintedWords(Docx(diagram, {}));
        ASSERT_EQ(words.size(), 2u) << drawing;
        EXPECT_NEAR(words[1].second.y() - words[0].second.y(), line + 72, 0.5 * line) << drawing;
    }
    // The shapes of a drawing canvas, which is not drawn, hold no places of their own in the line.
    const QByteArray canvas = "<w:p><w:r><w:drawing><wp:inline><wp:extent cx='1828800' cy='914400'/><a:graphic>"
                              "<a:graphicData><wpc:wpc><wps:wsp><wps:spPr><a:xfrm><a:ext cx='914400' cy='457200'/>"
                              "</a:xfrm></wps:spPr></wps:wsp></wpc:wpc></a:graphicData></a:graphic></wp:inline>"
                              "</w:drawing></w:r><w:r><w:t>after</w:t></w:r></w:p>";
    const TStory canvasStory = Open(Docx(canvas, {}))->Model().Body;
    ASSERT_FALSE(canvasStory.empty());
    EXPECT_EQ(
        std::ranges::count_if(canvasStory[0].Paragraph()->Runs, [](const TStoryRun& run) { return bool(run.Picture); }),
        0);
    // The text of WordArt shows as text.
    const QByteArray art = "<w:p><w:r><w:pict><v:shape style='width:100pt;height:20pt'><v:textpath string='Art'/>"
                           "</v:shape></w:pict></w:r></w:p>";
    EXPECT_EQ(Open(Docx(art, {}))->PlainText(), "Art");
}

// A watermark of text is printed behind the text, pale and turned across the middle of the page: rising from the
// bottom left to the top right.
TEST(PageLayout, PrintsAWatermarkPaleAndTurnedAcrossTheMiddleOfThePage) {
    const QByteArray watermark =
        "<w:p><w:r><w:pict><v:shape style='position:absolute;margin-left:0;margin-top:0;width:400pt;height:100pt;"
        "rotation:315;z-index:-1;mso-position-horizontal:center;mso-position-horizontal-relative:margin;"
        "mso-position-vertical:center;mso-position-vertical-relative:margin' fillcolor='black' stroked='f'>"
        "<v:fill opacity='.25'/><v:textpath style='font-family:&quot;Arial&quot;' string='DRAFT'/></v:shape>"
        "</w:pict></w:r></w:p>";
    const QByteArray file = Docx("<w:p><w:r><w:t>Body</w:t></w:r></w:p><w:sectPr><w:headerReference "
                                 "w:type='default' r:id='header1'/></w:sectPr>",
                                 {{"header1", watermark}});
    const std::optional<QByteArray> pdf = WritePdf(*Open(file), {});
    ASSERT_TRUE(pdf);
    // It stays text, which a reader finds letter by letter along its slant.
    EXPECT_TRUE(QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf))
                    .remove(QRegularExpression("\\s"))
                    .contains("DRAFT"));
    const QImage page =
        QImage::fromData(RunProgram("pdftoppm", {"-gray", "-r", "20", "-f", "1", "-l", "1", "-png", "-"}, *pdf));
    ASSERT_FALSE(page.isNull());
    // The ink of each quarter around the page's middle, and the darkest of it.
    int ink[2][2] = {};
    int darkest = 255;
    const QPoint middle(page.width() / 2, page.height() / 2);
    for (int y = middle.y() - page.width() / 2; y < middle.y() + page.width() / 2; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (const int grey = qGray(page.pixel(x, y)); grey < 250) {
                ++ink[y < middle.y()][x < middle.x()];
                darkest = std::min(darkest, grey);
            }
    EXPECT_GT(darkest, 150);
    EXPECT_LT(darkest, 230);
    EXPECT_GT(ink[1][0], 2 * ink[1][1]); // top right over top left
    EXPECT_GT(ink[0][1], 2 * ink[0][0]); // bottom left over bottom right
}

TEST(PageLayout, DrawsWordArtWarpedToFillItsShapeAndKeepsItsWarpWhenSaved) {
    // WordArt 4 inches wide and 1.5 high, an inch from the page's left edge and two from its top; VML's names the
    // binary formats' shape type.
    const auto vml = [](int shapeType) {
        return Docx("<w:p><w:r><w:pict><v:shape type='#_x0000_t" + QByteArray::number(shapeType) +
                        "' style='position:absolute;margin-left:72pt;margin-top:144pt;width:288pt;height:108pt;"
                        "z-index:1;mso-position-horizontal-relative:page;mso-position-vertical-relative:page' "
                        "fillcolor='#1F3864' stroked='f'><v:textpath style='font-family:&quot;Arial&quot;;"
                        "font-weight:bold' string='MMMMMMMM'/></v:shape></w:pict></w:r><w:r><w:t>Body</w:t></w:r>"
                        "</w:p>",
                    {});
    };
    const auto file = [&](const char* warp) {
        if (std::string_view(warp) == "textArchUp in VML")
            return vml(144);
        if (std::string_view(warp) == "textWave1 in VML")
            return vml(156);
        return Docx("<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>"
                    "914400</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>1828800"
                    "</wp:posOffset></wp:positionV><wp:extent cx='3657600' cy='1371600'/><wp:wrapNone/><a:graphic>"
                    "<a:graphicData><wps:wsp><wps:spPr><a:prstGeom prst='rect'/><a:noFill/></wps:spPr><wps:txbx>"
                    "<w:txbxContent><w:p><w:r><w:rPr><w:rFonts w:ascii='Arial'/><w:b/><w:color w:val='1F3864'/>"
                    "</w:rPr><w:t>MMMMMMMM</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr>"
                    "<a:prstTxWarp prst='" +
                        QByteArray(warp) +
                        "'/></wps:bodyPr></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
                        "<w:r><w:t>Body</w:t></w:r></w:p>",
                    {});
    };
    // The highest and the lowest ink about each tenth across the shape, as shares of its height from its top.
    struct TProfile {
        double Top[11];
        double Bottom[11];
    };
    const auto profile = [](const QByteArray& document) {
        TProfile found = {};
        const std::optional<QByteArray> pdf = WritePdf(*Open(document), {});
        if (!pdf)
            return found;
        const QImage page =
            QImage::fromData(RunProgram("pdftoppm", {"-gray", "-r", "50", "-f", "1", "-l", "1", "-png", "-"}, *pdf));
        const QRect shape(50, 100, 200, 75);
        for (int tenth = 0; tenth <= 10; ++tenth) {
            int top = shape.bottom() + 10, bottom = shape.top() - 10;
            const int middle = shape.left() + shape.width() * tenth / 10;
            for (int x = std::max(middle - 8, shape.left()); x <= std::min(middle + 8, shape.right()); ++x)
                for (int y = shape.top() - 10; y <= shape.bottom() + 10; ++y)
                    if (qGray(page.pixel(x, y)) < 160) {
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
            found.Top[tenth] = double(top - shape.top()) / shape.height();
            found.Bottom[tenth] = double(bottom - shape.top()) / shape.height();
        }
        return found;
    };
    const struct {
        const char* Warp;
        std::function<bool(const TProfile&)> Holds;
    } cases[] = {
        // Stretched to the shape's edges.
        {"textPlain", [](const TProfile& p) { return p.Top[2] < 0.1 && p.Top[8] < 0.1 && p.Bottom[5] > 0.9; }},
        // A narrow arch along the top of the shape, its ends down at its middle height.
        {"textArchUp",
         [](const TProfile& p) {
             return p.Top[5] < 0.05 && p.Bottom[5] < 0.3 && p.Top[1] > 0.12 && p.Top[9] > 0.12 && p.Bottom[1] > 0.4 &&
                    p.Bottom[9] > 0.4;
         }},
        {"textArchDown",
         [](const TProfile& p) {
             return p.Bottom[5] > 0.95 && p.Top[5] > 0.7 && p.Bottom[1] < 0.88 && p.Bottom[9] < 0.88 &&
                    p.Top[1] < 0.6 && p.Top[9] < 0.6;
         }},
        // Up where the wave rises, a quarter across, and down three quarters across.
        {"textWave1", [](const TProfile& p) { return p.Top[2] < p.Top[8] - 0.12 && p.Bottom[2] < p.Bottom[8] - 0.12; }},
        {"textInflate", [](const TProfile& p) { return p.Top[5] < p.Top[1] - 0.1 && p.Bottom[5] > p.Bottom[1] + 0.1; }},
        {"textSlantUp", [](const TProfile& p) { return p.Top[9] < p.Top[1] - 0.2 && p.Bottom[9] < p.Bottom[1] - 0.2; }},
        {"textArchUp in VML",
         [](const TProfile& p) {
             return p.Top[5] < 0.05 && p.Bottom[5] < 0.3 && p.Top[1] > 0.12 && p.Top[9] > 0.12 && p.Bottom[1] > 0.4 &&
                    p.Bottom[9] > 0.4;
         }},
        {"textWave1 in VML",
         [](const TProfile& p) { return p.Top[2] < p.Top[8] - 0.12 && p.Bottom[2] < p.Bottom[8] - 0.12; }},
    };
    for (const auto& c : cases) {
        const QByteArray docx = file(c.Warp);
        const auto opened = Open(docx);
        const QByteArray saved = WriteDocument(*opened, TDocumentFormat::Docx);
        TZipReader zip(AsBytes(saved));
        const QString xml = QString::fromUtf8(zip.Read("word/document.xml"));
        if (std::string_view(c.Warp) != "textPlain") {
            EXPECT_TRUE(
                xml.contains(QStringLiteral("<a:prstTxWarp prst=\"%1\">").arg(QString(c.Warp).section(' ', 0, 0))))
                << c.Warp;
        }
        EXPECT_TRUE(xml.contains("MMMMMMMM")) << c.Warp;
        for (const auto& [format, document] :
             {std::pair{"as read", docx}, std::pair{"saved as docx", saved},
              std::pair{"saved as doc", WriteDocument(*opened, TDocumentFormat::Doc)},
              std::pair{"saved as rtf", WriteDocument(*opened, TDocumentFormat::Rtf)}}) {
            // The binary formats' plain WordArt keeps the proportions of its text.
            if (std::string_view(c.Warp) == "textPlain" && document != docx && document != saved)
                continue;
            const TProfile p = profile(document);
            QString shown;
            for (int tenth = 0; tenth <= 10; ++tenth)
                shown += QString(" %1-%2").arg(p.Top[tenth], 0, 'f', 2).arg(p.Bottom[tenth], 0, 'f', 2);
            EXPECT_TRUE(c.Holds(p)) << c.Warp << ' ' << format << shown.toStdString();
        }
    }
}

// A table that the text flows beside, placed from the page's top, stands there, above the top margin.
TEST(PageLayout, PlacesAFloatingTableFromThePagesTop) {
    const QByteArray table =
        "<w:tbl><w:tblPr><w:tblpPr w:leftFromText='187' w:rightFromText='187' "
        "w:vertAnchor='page' w:horzAnchor='page' w:tblpYSpec='top'/><w:tblW w:w='2000' "
        "w:type='dxa'/></w:tblPr><w:tblGrid><w:gridCol w:w='1000'/><w:gridCol w:w='1000'/></w:tblGrid><w:tr>"
        "<w:tc><w:p><w:r><w:t>Top</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>";
    const auto words = PrintedWords(Docx(table + "<w:p><w:r><w:t>Body</w:t></w:r></w:p><w:sectPr><w:pgMar "
                                                 "w:top='1440' w:bottom='1440' w:left='1440' w:right='1440'/>"
                                                 "</w:sectPr>",
                                         {}));
    const auto top = std::ranges::find(words, QString("Top"), &std::pair<QString, QPointF>::first);
    ASSERT_NE(top, words.end());
    EXPECT_LT(top->second.y(), 36);
}

TEST(PageLayout, SetsASectionInItsColumns) {
    // Letter paper with margins of an inch: two columns of 3 inches, half an inch apart, with a line between them.
    QByteArray body;
    for (int i = 0; i < 40; ++i)
        body += "<w:p><w:r><w:t>first" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    body += "<w:p><w:r><w:t>before</w:t><w:br w:type='column'/><w:t>after</w:t></w:r></w:p>";
    const QByteArray docx = Docx(body + "<w:sectPr><w:cols w:num='2' w:space='720' w:sep='1'/></w:sectPr>", {});
    const auto words = PrintedWords(docx);
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    EXPECT_NEAR(at("first0").x(), 72, 1);
    EXPECT_NEAR(at("first39").x(), 72, 1);
    EXPECT_NEAR(at("before").x(), 72, 1);
    EXPECT_NEAR(at("after").x(), 72 + 3.5 * 72, 1);
    EXPECT_NEAR(at("after").y(), at("first0").y(), 1);
    // Only a section of one column goes on to the next page at a column break, and the text keeps its order.
    const auto document = Open(docx);
    EXPECT_TRUE(document->PlainText().startsWith("first0\nfirst1\n"));
    EXPECT_TRUE(document->PlainText().trimmed().endsWith("first39\nbefore\nafter"));
    const QByteArray rtf = R"({\rtf1\sectd\cols2\colsx720 left\column right\sect\sectd one\column two})";
    EXPECT_EQ(PrintedPages(rtf), QStringList({"left right", "one", "two"}));
    // The section words that Word repeats in a footer leave the body's section as it is.
    const QByteArray footed = R"({\rtf1\sectd\cols2{\footer\pard foot\sectd\par}left\column right})";
    EXPECT_EQ(PrintedPages(footed).size(), 1);
}

TEST(PageLayout, GoesOnWithAParagraphInTheNextColumn) {
    // Two columns of 3 inches on letter paper with margins of an inch; each column holds 46 lines of 12 points.
    const double pitch = SingleLineEms("Liberation Serif") * 12;
    ASSERT_NEAR(648 / pitch, 47, 1);
    for (const int fillers : {40, 43, 44, 45}) {
        for (const int words : {20, 70}) {
            QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                             "\\sectd\\cols2\\colsx720\\fs24 ";
            for (int i = 0; i < fillers; ++i)
                rtf += "\\pard f" + QByteArray::number(i) + "\\par ";
            rtf += "\\pard";
            for (int i = 0; i < words; ++i)
                rtf += " w" + QByteArray::number(i);
            rtf += "\\par\\pard last\\par}";
            const auto printed = PrintedWords(rtf);
            // The lines of the paragraph in each column, by their height on the page.
            std::set<int> left, right;
            double lastLeft = 0;
            for (const auto& [word, at] : printed) {
                if (word.startsWith(u'w'))
                    (at.x() < 72 + 216 ? left : right).insert(qRound(at.y()));
                if (word.startsWith(u'w') && at.x() < 72 + 216)
                    lastLeft = std::max(lastLeft, at.y());
            }
            const QString name = QString("%1 fillers, %2 words").arg(fillers).arg(words);
            EXPECT_EQ(PrintedPages(rtf).size(), 1) << name;
            // Widow control: no line of it stands alone at the foot of a column or at the head of the next.
            EXPECT_NE(left.size(), 1) << name;
            EXPECT_NE(right.size(), 1) << name;
            EXPECT_EQ(right.empty(), words == 20 && fillers < 45) << name;
            if (!left.empty() && !right.empty()) {
                EXPECT_GT(lastLeft, 648 + 72 - 3 * pitch) << name;
            }
            if (fillers == 40) {
                EXPECT_FALSE(left.empty()) << name;
            }
            // It is still one paragraph.
            EXPECT_TRUE(Open(rtf)->PlainText().contains("w0 w1 w2")) << name;
            EXPECT_TRUE(Open(rtf)->PlainText().contains(QString("w%1\nlast").arg(words - 1))) << name;
        }
    }
    // A line higher than the column stays whole.
    EXPECT_EQ(PrintedPages("{\\rtf1\\sectd\\cols2\\fs1600 H\\par\\fs24 low\\par}").join(u' ').simplified(), "H low");
}

TEST(PageLayout, FillsColumnsOnlyAsFarAsAHighHeaderLeavesRoom) {
    // Two columns on Letter paper with margins of an inch; the header's lines reach far below the top margin and the
    // footer's above the bottom one.
    QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\cols2"
                     "\\colsx720\\headery360\\footery360\\fs24{\\header\\pard " +
                     Lines("h", 10) + "}{\\footer\\pard " + Lines("f", 8) + "}";
    for (int i = 0; i < 200; ++i)
        rtf += "\\pard p" + QByteArray::number(i) + "\\par ";
    const auto document = Open(rtf + "}");
    const std::optional<QByteArray> pdf = WritePdf(*document, {});
    ASSERT_TRUE(pdf);
    const QString boxes = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
    const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">p(\d+)</word>)re");
    // The paragraphs read in order down the left column, then down the right one, page after page; and none of
    // them stands under the header or over the footer.
    std::vector<int> read;
    int pages = 0;
    for (const QString& page : boxes.split("<page ").mid(1)) {
        ++pages;
        std::vector<std::pair<int, int>> columns[2];
        for (const QRegularExpressionMatch& match : word.globalMatch(page)) {
            const double x = match.captured(1).toDouble(), top = match.captured(2).toDouble();
            columns[x < 72 + 234 ? 0 : 1].emplace_back(qRound(top * 10), match.captured(4).toInt());
            EXPECT_GT(top, 72 + 4 * 12) << "p" << match.captured(4).toStdString();
            EXPECT_LT(match.captured(3).toDouble(), 792 - 72 - 3 * 12) << "p" << match.captured(4).toStdString();
        }
        for (auto& column : columns) {
            std::ranges::sort(column);
            for (const auto& [top, number] : column)
                read.push_back(number);
        }
    }
    EXPECT_EQ(pages, 3);
    std::vector<int> order(200);
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(read, order);
}

namespace {

/// The numbers that `number` gives the printed words of `kind` (letters before a number) of a document in two
/// columns on Letter paper with margins of an inch, read down the left column, then down the right one, page after
/// page. None of them may stand below the bottom margin.
std::vector<int> ReadInTwoColumns(TRichDocument& document, const char* kind,
                                  const std::function<int(const QString&)>& number) {
    const std::optional<QByteArray> pdf = WritePdf(document, {});
    EXPECT_TRUE(pdf);
    if (!pdf)
        return {};
    const QString boxes = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
    const QRegularExpression word(
        QString(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">()re") + kind +
        R"re(\d+)</word>)re");
    std::vector<int> read;
    for (const QString& page : boxes.split("<page ").mid(1)) {
        std::vector<std::pair<int, int>> columns[2];
        for (const QRegularExpressionMatch& match : word.globalMatch(page)) {
            columns[match.captured(1).toDouble() < 72 + 234 ? 0 : 1].emplace_back(
                qRound(match.captured(2).toDouble() * 10), number(match.captured(4)));
            EXPECT_LT(match.captured(3).toDouble(), 792 - 72) << match.captured(0).toStdString();
        }
        for (auto& column : columns) {
            std::ranges::sort(column);
            for (const auto& [top, order] : column)
                read.push_back(order);
        }
    }
    return read;
}

} // namespace

TEST(PageLayout, FillsColumnsWithTablesAsHighAsTheyAreLaidOut) {
    // Two columns on Letter paper with margins of an inch. Each table is followed by an empty paragraph of a large
    // font, which the table keeps below it.
    QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\cols2"
                     "\\colsx720\\fs24 ";
    for (int i = 0; i < 60; ++i)
        rtf += "\\trowd\\cellx4000\\pard\\intbl t" + QByteArray::number(i) +
               "\\cell\\row\\pard\\fs48\\par\\pard\\fs24 p" + QByteArray::number(i) + "\\par ";
    // The tables and paragraphs read in order down the left column, then down the right one, page after page,
    // and none of them stands below the bottom margin.
    std::vector<int> order(120);
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(ReadInTwoColumns(*Open(rtf + "}"), "[tp]",
                               [](const QString& word) { return 2 * word.mid(1).toInt() + (word[0] == u'p'); }),
              order);
}

TEST(PageLayout, FillsColumnsToTheFootOfATitlePageAndOfParagraphsWithSpaceBefore) {
    // Two columns on Letter paper with margins of an inch; `words` come before 200 numbered paragraphs.
    const struct {
        const char* Name;
        const char* Words;
        const char* First; ///< The formatting of the first paragraph.
    } cases[] = {
        // A title page without a header of its own has the room that the usual header takes on the other pages.
        {"title page", "\\titlepg\\headery360{\\header\\pard h1\\par h2\\par h3\\par h4\\par h5\\par h6\\par}", ""},
        // Space before the first paragraph is kept at the top of its column.
        {"space before", "", "\\sb1440"},
    };
    for (const auto& c : cases) {
        QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\cols2"
                         "\\colsx720\\fs24" +
                         QByteArray(c.Words) + "\\pard" + c.First + " p0\\par ";
        for (int i = 1; i < 200; ++i)
            rtf += "\\pard p" + QByteArray::number(i) + "\\par ";
        // The paragraphs read in order down the left column, then down the right one, page after page, and none
        // of them stands below the bottom margin.
        std::vector<int> order(200);
        std::iota(order.begin(), order.end(), 0);
        EXPECT_EQ(ReadInTwoColumns(*Open(rtf + "}"), "p", [](const QString& word) { return word.mid(1).toInt(); }),
                  order)
            << c.Name;
    }
}

TEST(PageLayout, KeepsTableRowsTogetherAsTheyAsk) {
    // Lines of exactly 12 points, 54 on a page of Letter with margins of an inch; each row of one cell.
    const auto filled = [](int count) {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += "\\pard\\sl-240\\slmult0 fill" + QByteArray::number(i) + "\\par ";
        return text;
    };
    const auto row = [](const char* word, int lines, const QByteArray& rowRules = {},
                        const QByteArray& paragraphRules = {}) {
        QByteArray text = "\\trowd" + rowRules + "\\cellx4000\\pard\\intbl\\sl-240\\slmult0" + paragraphRules + ' ';
        for (int i = 0; i < lines; ++i)
            text += word + QByteArray::number(i) + (i + 1 < lines ? "\\line " : "");
        return text + "\\cell\\row ";
    };
    QByteArray longTable = row("head", 1, "\\trhdr");
    for (int i = 0; i < 60; ++i)
        longTable += row(("r" + std::to_string(i) + "x").c_str(), 1);
    const struct {
        const char* Name;
        QByteArray Body;
        const char* SecondPage; // Its first two words.
    } cases[] = {
        {"row that breaks", filled(50) + row("a", 2) + row("kept", 4) + row("b", 1), "kept2 kept3"},
        {"row kept whole", filled(50) + row("a", 2) + row("kept", 4, "\\trkeep") + row("b", 1), "kept0 kept1"},
        {"row whose least height holds its lines",
         filled(50) + row("a", 2) + row("kept", 4, "\\trrh1200") + row("b", 1), "kept0 kept1"},
        // Its first two lines, of a set height, fill the page to its foot exactly.
        {"row of a least height below its lines", filled(50) + row("a", 2) + row("kept", 4, "\\trrh600") + row("b", 1),
         "kept2 kept3"},
        {"rows that keep with a kept row",
         filled(50) + row("x", 1, {}, "\\keepn") + row("y", 1, {}, "\\keepn") + row("kept", 4, "\\trkeep") +
             row("b", 1),
         "x0 y0"},
        {"rows that keep with one on the next page",
         filled(52) + row("x", 1, {}, "\\keepn") + row("y", 1, {}, "\\keepn") + row("z", 1) + row("b", 1), "x0 y0"},
        {"header row", filled(10) + longTable, "head0 r43x0"},
    };
    const auto pagesOf = [](const QByteArray& body) {
        return PrintedPages("{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 " + body +
                            "}");
    };
    for (const auto& [name, body, secondPage] : cases) {
        const QStringList pages = pagesOf(body);
        ASSERT_GE(pages.size(), 2) << name;
        EXPECT_EQ(pages[1].section(u' ', 0, 1), secondPage) << name;
    }
    // A row higher than a page breaks where it comes.
    EXPECT_TRUE(pagesOf(filled(50) + row("a", 2) + row("tall", 60, "\\trkeep")).value(0).contains("tall0"));
    // Header rows start every page of a table too long to be laid out at once.
    QByteArray longerTable = row("head", 1, "\\trhdr");
    for (int i = 0; i < 300; ++i)
        longerTable += row(("r" + std::to_string(i) + "x").c_str(), 1);
    const QStringList pages = pagesOf(longerTable);
    ASSERT_GE(pages.size(), 6);
    for (const QString& page : pages)
        EXPECT_TRUE(page.startsWith("head0 ")) << page.left(20).toStdString();
}

TEST(PageLayout, FillsColumnsOfUnequalWidthsAndOnesThatStartDownThePage) {
    // Letter paper with margins of an inch, text of 10 points. A section in two columns follows one of lines on the
    // same page (which may begin on a later page, or after a page break) or starts the document; a section of one
    // line follows on the columns' last page.
    const QByteArray paper = "<w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:right='1440' w:bottom='1440'"
                             " w:left='1440' w:header='720' w:footer='720'/>";
    const struct {
        const char* name;
        int linesBefore;
        int breakBefore; // the line before which a page break comes, or 0
        const char* columns;
        double secondColumnAt; // in points from the paper's left edge
    } cases[] = {
        {"even, down the page", 30, 0, "<w:cols w:num='2' w:space='720'/>", 72 + 216 + 36},
        {"even, down the second page", 80, 0, "<w:cols w:num='2' w:space='720'/>", 72 + 216 + 36},
        {"even, after a page break", 40, 20, "<w:cols w:num='2' w:space='720'/>", 72 + 216 + 36},
        {"narrow first", 0, 0,
         "<w:cols w:num='2' w:equalWidth='0'><w:col w:w='1440' w:space='720'/><w:col w:w='7200'/></w:cols>",
         72 + 72 + 36},
        {"narrow second", 0, 0,
         "<w:cols w:num='2' w:equalWidth='0'><w:col w:w='7200' w:space='720'/><w:col w:w='1440'/></w:cols>",
         72 + 360 + 36},
        {"narrow second, down the page", 20, 0,
         "<w:cols w:num='2' w:equalWidth='0'><w:col w:w='7200' w:space='720'/><w:col w:w='1440'/></w:cols>",
         72 + 360 + 36},
    };
    const auto paragraph = [](const QByteArray& text, const QByteArray& section = {}, bool startsPage = false) {
        return "<w:p><w:pPr>" + QByteArray(startsPage ? "<w:pageBreakBefore/>" : "") +
               (section.isEmpty() ? "" : "<w:sectPr>" + section + "</w:sectPr>") + "</w:pPr><w:r><w:t>" + text +
               "</w:t></w:r></w:p>";
    };
    const double pitch = SingleLineEms("Liberation Serif") * 10;
    constexpr int Count = 200;
    for (const auto& c : cases) {
        QByteArray body;
        for (int i = 0; i < c.linesBefore; ++i)
            body += paragraph("line", i + 1 == c.linesBefore ? paper : QByteArray(), i > 0 && i == c.breakBefore);
        // Two lines in the narrow column, one in the wide one.
        for (int i = 0; i < Count; ++i)
            body += paragraph("p" + QByteArray::number(i) + " aaa bbb ccc ddd",
                              i + 1 == Count ? "<w:type w:val='continuous'/>" + paper + c.columns : QByteArray());
        body += paragraph("after") + "<w:sectPr><w:type w:val='continuous'/>" + paper + "</w:sectPr>";
        const auto document = Open(Docx(body, {}));
        const std::optional<QByteArray> pdf = WritePdf(*document, {});
        ASSERT_TRUE(pdf) << c.name;
        const QString boxes = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
        const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(p\d+|after)</word>)re");
        // The paragraphs read in order down the left column, then down the right one, page after page, each column of
        // a page before the last reaching down to the foot of the body, and none below it.
        std::vector<int> read;
        bool isAfterSeen = false;
        for (const QString& page : boxes.split("<page ").mid(1)) {
            std::vector<std::pair<double, int>> columns[2];
            for (const QRegularExpressionMatch& match : word.globalMatch(page)) {
                isAfterSeen |= match.captured(4) == "after";
                if (match.captured(4) == "after")
                    continue;
                const double x = match.captured(1).toDouble();
                columns[x < c.secondColumnAt - 9 ? 0 : 1].emplace_back(match.captured(2).toDouble(),
                                                                       match.captured(4).mid(1).toInt());
                EXPECT_LT(match.captured(3).toDouble(), 792 - 72 + 1)
                    << c.name << ' ' << match.captured(4).toStdString();
            }
            for (auto& column : columns) {
                std::ranges::sort(column);
                if (!isAfterSeen && !column.empty()) {
                    EXPECT_GT(column.back().first, 792 - 72 - 4 * pitch)
                        << c.name << ", the column after p" << read.size();
                }
                for (const auto& [top, number] : column)
                    read.push_back(number);
            }
        }
        std::vector<int> order(Count);
        std::iota(order.begin(), order.end(), 0);
        EXPECT_EQ(read, order) << c.name;
        EXPECT_TRUE(isAfterSeen) << c.name;
    }
}

TEST(PageLayout, BalancesTheColumnsBeforeASectionThatGoesOnOnTheirPage) {
    // Two columns of 3 inches; a section of one column follows on the same page.
    const double pitch = SingleLineEms("Liberation Serif") * 12;
    const std::vector<int> cases[] = {{300}, {12, 250}, {40, 40, 40, 40, 40, 40}, {250, 12}};
    for (const std::vector<int>& paragraphs : cases) {
        QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"
                         "\\sectd\\cols2\\colsx720\\fs24 ";
        int count = 0;
        for (const int words : paragraphs) {
            rtf += "\\pard";
            for (int i = 0; i < words; ++i)
                rtf += " w" + QByteArray::number(count++);
            rtf += "\\par ";
        }
        rtf += "\\sect\\sectd\\sbknone\\pard after\\par}";
        std::set<int> left, right;
        double after = 0;
        for (const auto& [word, at] : PrintedWords(rtf)) {
            if (word.startsWith(u'w'))
                (at.x() < 72 + 216 ? left : right).insert(qRound(at.y()));
            if (word == "after")
                after = at.y();
        }
        const QString name = QString::number(paragraphs.size()) + " paragraphs";
        ASSERT_FALSE(left.empty() || right.empty()) << name;
        // Lines, and the space between paragraphs, are shared out evenly: no column is longer by more than two lines.
        EXPECT_LE(std::abs(*left.rbegin() - *right.rbegin()), 2 * pitch + 1) << name;
        EXPECT_NEAR(after, std::max(*left.rbegin(), *right.rbegin()) + pitch, 1) << name;
        EXPECT_EQ(PrintedPages(rtf).size(), 1) << name;
    }
}

TEST(PageLayout, KeepsTheMarginsOfTableCells) {
    // The table's margins of 12 points above and below each cell's text, none at the sides, and a cell's own of
    // half an inch at its left.
    const auto cell = [](const char* margins, const char* text) {
        return "<w:tr><w:tc><w:tcPr>" + QByteArray(margins) + "</w:tcPr><w:p><w:r><w:t>" + text +
               "</w:t></w:r></w:p></w:tc></w:tr>";
    };
    const QByteArray docx =
        Docx("<w:p><w:r><w:t>before</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblCellMar><w:top w:w='240' w:type='dxa'/>"
             "<w:left w:w='0' w:type='dxa'/><w:bottom w:w='240' w:type='dxa'/></w:tblCellMar></w:tblPr><w:tblGrid>"
             "<w:gridCol w:w='4000'/></w:tblGrid>" +
                 cell("", "first") + cell("<w:tcMar><w:left w:w='720' w:type='dxa'/></w:tcMar>", "second") +
                 "</w:tbl><w:p><w:r><w:t>after</w:t></w:r></w:p>",
             {});
    const auto words = PrintedWords(docx);
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    const double pitch = SingleLineEms("Liberation Serif") * 10;
    EXPECT_NEAR(at("first").x(), at("before").x(), 0.5);
    EXPECT_NEAR(at("second").x(), at("before").x() + 36, 0.5);
    EXPECT_NEAR(at("first").y() - at("before").y(), pitch + 12, 0.5);
    EXPECT_NEAR(at("second").y() - at("first").y(), pitch + 24, 0.5);
    EXPECT_NEAR(at("after").y() - at("second").y(), pitch + 12, 0.5);
    // The same margins of an RTF table.
    const QByteArray row = "\\trowd\\trpaddt240\\trpaddft3\\trpaddb240\\trpaddfb3\\cellx4000 ";
    const auto rtf = PrintedWords("{\\rtf1\\fs20 " + row + "\\pard\\intbl upper\\cell\\row " + row +
                                  "\\pard\\intbl lower\\cell\\row}");
    ASSERT_EQ(rtf.size(), 2u);
    EXPECT_NEAR(rtf[1].second.y() - rtf[0].second.y(), pitch + 24, 0.5);
}

TEST(PageLayout, MakesABorderedTableAsHighAsItsRowsAndBorders) {
    // Three rows of one line of exactly 12 points, between two such lines; the table's borders of each width lie once
    // above, between and below its rows, and take their width and no more.
    const auto line = [](const char* text) {
        return "<w:p><w:pPr><w:spacing w:before='0' w:after='0' w:line='240' w:lineRule='exact'/></w:pPr><w:r><w:t>" +
               QByteArray(text) + "</w:t></w:r></w:p>";
    };
    const struct {
        int EighthPoints;
        bool EmptyAfter;
    } cases[] = {{4, false}, {4, true}, {8, false}, {12, false}, {12, true}, {16, false}};
    for (const auto& [eighths, emptyAfter] : cases) {
        SCOPED_TRACE(testing::Message() << "border " << eighths << "/8 pt"
                                        << (emptyAfter ? ", empty paragraph after" : ""));
        QByteArray borders;
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            borders += "<w:" + QByteArray(side) + " w:val='single' w:sz='" + QByteArray::number(eighths) + "'/>";
        QByteArray rows;
        for (const char* text : {"first", "second", "third"})
            rows += "<w:tr><w:tc>" + line(text) + "</w:tc></w:tr>";
        const auto words = PrintedWords(
            Docx(line("before") + "<w:tbl><w:tblPr><w:tblBorders>" + borders +
                     "</w:tblBorders><w:tblCellMar><w:top w:w='0' w:type='dxa'/><w:bottom w:w='0' w:type='dxa'/>"
                     "</w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid>" +
                     rows + "</w:tbl>" +
                     (emptyAfter ? "<w:p><w:pPr><w:spacing w:line='240' w:lineRule='exact'/></w:pPr></w:p>" : "") +
                     line("after"),
                 {}));
        const auto top = [&](const char* word) {
            const auto found = std::ranges::find(words, QString(word), &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1000.0 : found->second.y();
        };
        const double border = eighths / 8.0;
        EXPECT_NEAR(top("second") - top("first"), 12 + border, 0.1);
        EXPECT_NEAR(top("after") - top("before"), 12 * (emptyAfter ? 5 : 4) + 4 * border, 0.1);
    }
}

TEST(PageLayout, MakesATableAsHighAsTheLinesOfItsRows) {
    // Rows of single-spaced lines, the last line of each cell too, are as high as the same lines outside the table,
    // however many rows there are.
    const struct {
        int HalfPoints;
        int Rows;
        int LinesPerCell;
    } cases[] = {{22, 20, 1}, {24, 20, 1}, {22, 8, 3}, {20, 12, 2}};
    for (const auto& [halfPoints, rows, linesPerCell] : cases) {
        SCOPED_TRACE(testing::Message() << halfPoints << " half points, " << rows << " rows of " << linesPerCell);
        const QByteArray font = "<w:rPr><w:rFonts w:ascii='Times New Roman' w:hAnsi='Times New Roman'/><w:sz w:val='" +
                                QByteArray::number(halfPoints) + "'/></w:rPr>";
        const auto line = [&](const char* text) {
            return "<w:p><w:pPr>" + font + "</w:pPr><w:r>" + font + "<w:t>" + text + "</w:t></w:r></w:p>";
        };
        QByteArray table = "<w:tbl><w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid>";
        for (int row = 0; row < rows; ++row) {
            table += "<w:tr><w:tc>";
            for (int i = 0; i < linesPerCell; ++i)
                table += line("cell");
            table += "</w:tc></w:tr>";
        }
        const auto words = PrintedWords(Docx(line("before") + line("above") + table + "</w:tbl>" + line("after"), {}));
        const auto top = [&](const char* word) {
            const auto found = std::ranges::find(words, QString(word), &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1000.0 : found->second.y();
        };
        const double pitch = top("above") - top("before");
        EXPECT_NEAR(top("after") - top("above"), pitch * (rows * linesPerCell + 1), 0.3);
    }
}

TEST(PageLayout, GivesARowOfALeastHeightNoMoreThanItsLinesOfASetHeightNeed) {
    // Rows of at least 30 points with no cell margins above and below; each holds a line of 10 points' text
    // spaced as the case asks, and the lines that its line breaks start.
    const struct {
        const char* Spacing;
        int Breaks;
        double RowPoints;
    } cases[] = {
        {"<w:spacing w:line='320' w:lineRule='exact'/>", 0, 30},
        {"<w:spacing w:line='400' w:lineRule='atLeast'/>", 0, 30},
        {"<w:spacing w:line='800' w:lineRule='exact'/>", 0, 40},
        {"<w:spacing w:line='320' w:lineRule='exact'/>", 2, 48},
    };
    for (const auto& [spacing, breaks, rowPoints] : cases) {
        SCOPED_TRACE(testing::Message() << spacing << ", line breaks: " << breaks);
        QByteArray rows;
        for (const char* text : {"first", "second", "third"}) {
            QByteArray lines = "<w:t>" + QByteArray(text) + "</w:t>";
            for (int i = 0; i < breaks; ++i)
                lines += "<w:br/><w:t>-</w:t>";
            rows += "<w:tr><w:trPr><w:trHeight w:val='600'/></w:trPr><w:tc><w:p><w:pPr>" + QByteArray(spacing) +
                    "</w:pPr><w:r><w:rPr><w:sz w:val='20'/></w:rPr>" + lines + "</w:r></w:p></w:tc></w:tr>";
        }
        const auto words = PrintedWords(
            Docx("<w:tbl><w:tblPr><w:tblCellMar><w:top w:w='0' w:type='dxa'/><w:bottom w:w='0' w:type='dxa'/>"
                 "</w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid>" +
                     rows + "</w:tbl><w:p/>",
                 {}));
        const auto top = [&](const char* word) {
            const auto found = std::ranges::find(words, QString(word), &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1000.0 : found->second.y();
        };
        EXPECT_NEAR(top("second") - top("first"), rowPoints, 0.5);
        EXPECT_NEAR(top("third") - top("second"), rowPoints, 0.5);
    }
}

TEST(PageLayout, IndentsParagraphsByTheirOwnLengths) {
    QByteArray words;
    for (int i = 0; i < 40; ++i)
        words += " w" + QByteArray::number(i);
    // The first line's start and the others', in points from the margin.
    const std::tuple<const char*, double, double> cases[] = {
        {"\\li1440\\fi-720", 36, 72}, {"\\li288\\fi-288", 0, 14.4}, {"\\fi720", 36, 0}, {"\\li2880\\ri2880", 144, 144}};
    for (const auto& [indents, first, others] : cases) {
        const auto printed = PrintedWords("{\\rtf1\\margl1440\\fs20\\pard" + QByteArray(indents) + words + "\\par}");
        ASSERT_FALSE(printed.empty());
        const auto next = std::ranges::find_if(
            printed, [&](const auto& word) { return word.second.y() > printed.front().second.y() + 1; });
        ASSERT_NE(next, printed.end()) << indents;
        EXPECT_NEAR(printed.front().second.x() - 72, first, 0.5) << indents;
        EXPECT_NEAR(next->second.x() - 72, others, 0.5) << indents;
    }
}

TEST(PageLayout, FloatsATextBoxBesideTheTextOfItsAnchor) {
    QByteArray box, body;
    for (int i = 0; i < 20; ++i)
        box += "<w:p><w:r><w:t>box" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    for (int i = 0; i < 10; ++i)
        body += "<w:p><w:r><w:t>body" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    const QByteArray docx =
        Docx("<w:p><w:r><w:t>anchor</w:t></w:r><w:r><w:pict><v:rect style='position:absolute;margin-left:300pt;"
             "width:144pt;height:36pt'><v:textbox><w:txbxContent>" +
                 box + "</w:txbxContent></v:textbox><w10:wrap type='square'/></v:rect></w:pict></w:r></w:p>" + body +
                 "<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:0;margin-top:400pt;width:144pt;"
                 "height:36pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page'><v:textbox>"
                 "<w:txbxContent><w:p><w:r><w:t>over</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict>"
                 "</w:r><w:r><w:t>last</w:t></w:r></w:p>",
             {});
    const auto words = PrintedWords(docx);
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    // The box stands at the right, beside the first lines, and shows as much of its text as it holds.
    EXPECT_GT(at("box0").x(), 72 + 300);
    EXPECT_NEAR(at("box0").y(), at("anchor").y(), 1);
    EXPECT_NEAR(at("body0").y(), at("anchor").y() + 11.5, 1);
    EXPECT_GT(at("box1").x(), 0);
    EXPECT_LT(at("box19").x(), 0);
    EXPECT_TRUE(Open(docx)->PlainText().contains("box19"));
    // A box that the text does not wrap around lies at its own place on the page, and the text goes on beneath it.
    EXPECT_NEAR(at("over").x(), 7.2, 1);
    EXPECT_NEAR(at("over").y(), 400, 1);
    EXPECT_NEAR(at("last").y(), at("body9").y() + 11.5, 1);
}

TEST(PageLayout, FlowsTheTextOfLinkedBoxesFromEachBoxIntoTheNext) {
    // The text anchors the second box of the chain first, and that box holds the chain's text, as in a file.
    const auto paragraph = [](const QString& text) {
        TParagraph paragraph;
        paragraph.AddText(text, {});
        return TStoryBlock(std::move(paragraph));
    };
    TDocumentModel model;
    model.Body.push_back(paragraph(QStringLiteral("anchor")));
    const auto addBox = [&](TStory content, int order, int top) {
        const TBoxPlace place = {.Offset = {0, top}, .Down = TBoxPlace::TFrom::Page};
        std::optional<TStoryTable> box = TextBox(content, {2880, 720}, TFloat::Over, place);
        ASSERT_TRUE(box);
        box->Chain = 1;
        box->ChainOrder = order;
        model.Body.emplace_back(std::move(*box));
    };
    TStory text;
    for (int i = 0; i < 12; ++i)
        text.push_back(paragraph(QStringLiteral("line%1").arg(i)));
    addBox(std::move(text), 1, 8000);
    addBox({TParagraph()}, 0, 4000);
    TRichDocument document;
    document.AppendModel(model);
    std::map<QString, double> tops;
    for (const auto& [word, place] : PrintedWords(document))
        tops[word] = place.y();
    // Each box of 36 points shows its first lines; what the last one cannot show is hidden, and kept.
    ASSERT_TRUE(tops.contains("line0") && tops.contains("line1"));
    EXPECT_NEAR(tops["line0"], 200, 10);
    const auto next = std::ranges::find_if(tops, [](const auto& word) { return word.second > 300; });
    ASSERT_NE(next, tops.end());
    EXPECT_NEAR(next->second, 400, 10) << next->first.toStdString();
    EXPECT_FALSE(tops.contains("line11"));
    EXPECT_TRUE(document.PlainText().contains("line11"));
}

// Boxes that the text flows around and boxes over the text are drawn in one order: a box of the flow above a box over
// the text shows over it.
TEST(PageLayout, DrawsABoxThatTheTextFlowsAroundInItsOrderAmongTheBoxesOverTheText) {
    // Placed from the page's top left corner, in inches; a hundred pixels to the inch.
    const auto box = [](int order, const char* wrap, double left, double top, double width, double height,
                        const QByteArray& fill, const QByteArray& text) {
        const auto emus = [](double inches) { return QByteArray::number(qint64(inches * 914400)); };
        return "<w:r><w:drawing><wp:anchor behindDoc='0' relativeHeight='" + QByteArray::number(order) +
               "'><wp:positionH relativeFrom='page'><wp:posOffset>" + emus(left) +
               "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>" + emus(top) +
               "</wp:posOffset></wp:positionV><wp:extent cx='" + emus(width) + "' cy='" + emus(height) + "'/>" + wrap +
               "<a:graphic><a:graphicData><wps:wsp><wps:spPr><a:prstGeom prst='rect'/>" + fill +
               "<a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:rPr><w:sz w:val='40'/>"
               "</w:rPr><w:t>" +
               text +
               "</w:t></w:r></w:p></w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData>"
               "</a:graphic></wp:anchor></w:drawing></w:r>";
    };
    const QByteArray red = "<a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>";
    for (const bool isFlowBoxHigher : {true, false}) {
        const QByteArray file =
            Docx("<w:p>" + box(isFlowBoxHigher ? 1 : 3, "<wp:wrapNone/>", 1, 1, 4, 3, red, "") +
                     box(2, "<wp:wrapSquare wrapText='bothSides'/>", 1.5, 1.5, 2, 1, "<a:noFill/>", "Flowing") +
                     "<w:r><w:t>anchor</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar "
                     "w:top='1440' w:right='1440' w:bottom='1440' w:left='1440'/></w:sectPr>",
                 {});
        const auto document = Open(file);
        const TPagination pages(*document);
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        int red = 0, black = 0;
        for (int y = 100; y < 400; ++y)
            for (int x = 100; x < 500; ++x) {
                const QRgb pixel = page.pixel(x, y);
                red += qRed(pixel) > 200 && qGreen(pixel) < 60;
                black += qRed(pixel) < 60 && qGreen(pixel) < 60;
            }
        EXPECT_GT(red, 100000) << isFlowBoxHigher;
        EXPECT_EQ(black > 50, isFlowBoxHigher) << black;
    }
}

TEST(PageLayout, FlowsTheTextOfALinkedDocxBoxIntoTheNextBoxOfItsChain) {
    const auto box = [](int top, const QByteArray& text) {
        return "<w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>635000"
               "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>" +
               QByteArray::number(top * 12700) +
               "</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='457200'/><wp:wrapNone/><a:graphic>"
               "<a:graphicData><wps:wsp><wps:spPr><a:prstGeom prst='rect'/></wps:spPr>" +
               text + "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    QByteArray lines;
    for (int i = 0; i < 12; ++i)
        lines += "<w:p><w:r><w:t>line" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    const auto document =
        Open(Docx("<w:p><w:r><w:t>anchor</w:t></w:r>" +
                      box(200, "<wps:txbx id='4'><w:txbxContent>" + lines + "</w:txbxContent></wps:txbx>") +
                      box(400, "<wps:linkedTxbx id='4' seq='1'/>") + "</w:p>",
                  {}));
    std::map<QString, double> tops;
    for (const auto& [word, place] : PrintedWords(*document))
        tops[word] = place.y();
    // The first box of 36 points shows the first lines, the second the next ones.
    ASSERT_TRUE(tops.contains("line0"));
    EXPECT_NEAR(tops["line0"], 200, 10);
    const auto next = std::ranges::find_if(tops, [](const auto& word) { return word.second > 300; });
    ASSERT_NE(next, tops.end());
    EXPECT_NEAR(next->second, 400, 10) << next->first.toStdString();
}

TEST(PageLayout, GivesAnEmptyParagraphThatAnchorsAFloatingBoxItsLine) {
    const auto docx = [](int width) {
        return Docx("<w:p><w:r><w:t>before</w:t></w:r></w:p><w:p><w:r><w:pict><v:rect style='position:absolute;"
                    "margin-left:300pt;width:" +
                        QByteArray::number(width) +
                        "pt;height:72pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>box</w:t></w:r></w:p>"
                        "</w:txbxContent></v:textbox><w10:wrap type='square'/></v:rect></w:pict></w:r></w:p>"
                        "<w:p><w:r><w:t>after</w:t></w:r></w:p>",
                    {});
    };
    // Its line lies beside a box that leaves room there, and below one that leaves none.
    const double pitch = 11.5;
    for (const auto& [width, after] : {std::pair(144, 2 * pitch), std::pair(468, 2 * pitch + 72)}) {
        const auto words = PrintedWords(docx(width));
        const auto top = [&](const QString& text) {
            const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
            return found == words.end() ? -1.0 : found->second.y();
        };
        EXPECT_NEAR(top("box"), top("before") + pitch, 1) << width;
        EXPECT_NEAR(top("after"), top("before") + after, 1) << width;
    }
    // It is still one paragraph in the text.
    const TStory body = Open(docx(144))->Model().Body;
    ASSERT_EQ(body.size(), 4u);
    EXPECT_TRUE(body[1].Table());
    EXPECT_TRUE(body[2].Paragraph() && body[2].Paragraph()->Runs.empty());
    EXPECT_EQ(Open(docx(144))->PlainText(), u"before\nbox\n\nafter");
}

TEST(PageLayout, PlacesTheShapesOfAnRtfDocumentAtTheirPlace) {
    const auto shape = [](const char* place, const char* content) {
        return "{\\shp{\\*\\shpinst" + QByteArray(place) + content + "}{\\shprslt flowing}}";
    };
    const QByteArray page = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440 ";
    // Over the text at a place on the page; in a group, whose coordinates run to 1000 here; at the right beside the
    // text.
    const QByteArray rtf =
        page + "anchor" +
        shape("\\shpleft2880\\shptop5760\\shpright5760\\shpbottom7200\\shpbxpage\\shpbypage\\shpwr3\\shpz0",
              "{\\sp{\\sn fFilled}{\\sv 0}}{\\shptxt over\\par}") +
        "{\\shpgrp{\\*\\shpinst\\shpleft1440\\shptop1440\\shpright7200\\shpbottom4320\\shpbxcolumn\\shpbxignore"
        "\\shpbypara\\shpbyignore\\shpwr3{\\sp{\\sn posrelh}{\\sv 1}}{\\sp{\\sn posrelv}{\\sv 1}}{\\sp{\\sn groupRight}"
        "{\\sv 1000}}{\\sp{\\sn groupBottom}{\\sv 1000}}" +
        shape("{\\sp{\\sn relLeft}{\\sv 500}}{\\sp{\\sn relTop}{\\sv 500}}{\\sp{\\sn relRight}{\\sv 1000}}"
              "{\\sp{\\sn relBottom}{\\sv 1000}}",
              "{\\shptxt inner\\par}") +
        "}}\\par beside" +
        shape("\\shpleft6000\\shptop0\\shpright8640\\shpbottom2880\\shpbxmargin\\shpbypara\\shpwr2",
              "{\\shptxt right\\par}") +
        "\\par last\\par}";
    const auto words = PrintedWords(rtf);
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    EXPECT_NEAR(at("over").x(), 144 + 7.2, 1);
    EXPECT_NEAR(at("over").y(), 288, 1);
    EXPECT_NEAR(at("inner").x(), 216 + 7.2, 1);
    EXPECT_NEAR(at("inner").y(), 144, 1);
    EXPECT_GT(at("right").x(), 72 + 300);
    EXPECT_NEAR(at("right").y(), at("beside").y(), 1);
    // The text flows on as though the boxes over it were not there, and what stands in for the shapes is not shown.
    EXPECT_NEAR(at("beside").y(), at("anchor").y() + 13.4, 1);
    EXPECT_EQ(at("flowing"), QPointF(-1, -1));
    EXPECT_TRUE(Open(rtf)->PlainText().contains("over"));
}

TEST(PageLayout, DrawsFloatingBoxesInTheirOrder) {
    // Two boxes over the text at the same place of the page, the first red and the second blue, in each format's
    // own words for their order.
    const auto rtf = [](int redOrder, int blueOrder) {
        const auto shape = [](int order, int color) {
            return "{\\shp{\\*\\shpinst\\shpleft2880\\shptop2880\\shpright7200\\shpbottom5760\\shpbxpage\\shpbypage"
                   "\\shpwr3\\shpz" +
                   QByteArray::number(order) + "{\\shptxt\\fs96\\highlight" + QByteArray::number(color) +
                   " WWWW\\par}}}";
        };
        return "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}anchor" + shape(redOrder, 1) +
               shape(blueOrder, 2) + "\\par}";
    };
    const auto docx = [](const char* redOrder, const char* blueOrder, bool isVml) {
        const auto shape = [&](const char* order, const char* color) {
            const QByteArray text = "<w:txbxContent><w:p><w:r><w:rPr><w:highlight w:val='" + QByteArray(color) +
                                    "'/><w:sz w:val='96'/></w:rPr><w:t>WWWW</w:t></w:r></w:p></w:txbxContent>";
            if (isVml)
                return "<w:pict><v:shape style='position:absolute;margin-left:144pt;margin-top:144pt;width:216pt;"
                       "height:144pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
                       "z-index:" +
                       QByteArray(order) + "'><v:textbox>" + text + "</v:textbox></v:shape></w:pict>";
            return "<w:drawing><wp:anchor behindDoc='0' relativeHeight='" + QByteArray(order) +
                   "'><wp:positionH relativeFrom='page'><wp:posOffset>1828800</wp:posOffset></wp:positionH>"
                   "<wp:positionV relativeFrom='page'><wp:posOffset>1828800</wp:posOffset></wp:positionV>"
                   "<wp:extent cx='2743200' cy='1828800'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
                   "<wps:txbx>" +
                   text + "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>";
        };
        return Docx("<w:p><w:r><w:t>anchor</w:t></w:r><w:r>" + shape(redOrder, "red") + "</w:r><w:r>" +
                        shape(blueOrder, "blue") + "</w:r></w:p>",
                    {});
    };
    const struct {
        const char* Name;
        QByteArray File;
        QColor Shown;
    } cases[] = {
        {"rtf, in the order of the text", rtf(1, 2), Qt::blue},
        {"rtf, the first over the second", rtf(2, 1), Qt::red},
        {"docx, in the order of the text", docx("251659264", "251660288", false), Qt::blue},
        {"docx, the first over the second", docx("251660288", "251659264", false), Qt::red},
        {"vml, the first over the second", docx("2", "1", true), Qt::red},
    };
    for (const auto& c : cases) {
        const auto document = Open(c.File);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        // The glyphs darken what they cover.
        const QColor shown = page.pixelColor(180, 170);
        const int redOverBlue = shown.red() - shown.blue();
        EXPECT_GT(c.Shown == Qt::red ? redOverBlue : -redOverBlue, 100) << c.Name << " " << shown.name().toStdString();
    }
}

TEST(PageLayout, PrintsTheOutlineOfABoxHoweverTheTextPassesIt) {
    // A box 2 inches wide and 1 high, an inch from the page's top left corner, outlined in red 2 points wide.
    const auto docx = [](const char* wrap) {
        return Docx("<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>"
                    "914400</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>914400"
                    "</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='914400'/>" +
                        QByteArray(wrap) +
                        "<a:graphic><a:graphicData><wps:wsp><wps:spPr><a:ln w='25400'><a:solidFill><a:srgbClr "
                        "val='FF0000'/></a:solidFill></a:ln></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>boxed"
                        "</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic>"
                        "</wp:anchor></w:drawing></w:r><w:r><w:t>anchor</w:t></w:r></w:p>",
                    {});
    };
    // The same box in VML, which names its outline's colour and weight.
    const auto vml = [](const char* wrap) {
        return Docx("<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:72pt;margin-top:72pt;"
                    "width:144pt;height:72pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:"
                    "page' strokecolor='red' strokeweight='2pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>boxed"
                    "</w:t></w:r></w:p></w:txbxContent></v:textbox>" +
                        QByteArray(wrap) + "</v:rect></w:pict></w:r><w:r><w:t>anchor</w:t></w:r></w:p>",
                    {});
    };
    const std::pair<const char*, QByteArray> cases[] = {
        {"wrapNone", docx("<wp:wrapNone/>")},
        {"wrapSquare", docx("<wp:wrapSquare wrapText='bothSides'/>")},
        {"wrapTopAndBottom", docx("<wp:wrapTopAndBottom/>")},
        {"vml", vml("")},
        {"vml, wrapped", vml("<w10:wrap type='square'/>")},
    };
    for (const auto& [wrap, file] : cases) {
        const auto document = Open(file);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        const auto isRed = [&](int x, int y) {
            const QColor shown = page.pixelColor(x, y);
            return shown.red() > 180 && shown.green() < 100 && shown.blue() < 100;
        };
        // Each side's middle is red, within a point or two of where it stands; the middle of the box is not.
        const auto near = [&](int x, int y, bool across) {
            for (int d = -2; d <= 2; ++d)
                if (isRed(across ? x + d : x, across ? y : y + d))
                    return true;
            return false;
        };
        EXPECT_TRUE(near(72, 108, true)) << wrap;
        EXPECT_TRUE(near(216, 108, true)) << wrap;
        EXPECT_TRUE(near(144, 72, false)) << wrap;
        EXPECT_TRUE(near(144, 144, false)) << wrap;
        EXPECT_FALSE(isRed(144, 120)) << wrap;
    }
}

TEST(PageLayout, PrintsABoxInABoxAtItsPlaceInIt) {
    // A box 2 inches across and down the page, and in its text a box an inch further right and half an inch lower
    // than its anchor, the box's first paragraph.
    const auto box = [](int across, const char* from, int down, const char* downFrom, const QByteArray& text) {
        return "<w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='" + QByteArray(from) +
               "'><wp:posOffset>" + QByteArray::number(across) +
               "</wp:posOffset></wp:positionH><wp:positionV "
               "relativeFrom='" +
               downFrom + "'><wp:posOffset>" + QByteArray::number(down) +
               "</wp:posOffset></wp:positionV><wp:extent cx='3657600' cy='1828800'/><wp:wrapNone/><a:graphic>"
               "<a:graphicData><wps:wsp><wps:txbx><w:txbxContent>" +
               text + "</w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    };
    const QByteArray inner = box(914400, "column", 457200, "paragraph", "<w:p><w:r><w:t>inner</w:t></w:r></w:p>");
    const QByteArray outer =
        box(1828800, "page", 2743200, "page", "<w:p><w:r><w:t>outer</w:t></w:r>" + inner + "</w:p>");
    const auto document = Open(Docx("<w:p><w:r><w:t>anchor</w:t></w:r>" + outer + "</w:p>", {}));
    const auto placesOf = [](TRichDocument& printed) {
        const auto words = PrintedWords(printed);
        const auto at = [&](const QString& word) {
            const auto found = std::ranges::find(words, word, &std::pair<QString, QPointF>::first);
            return found == words.end() ? QPointF(-1, -1) : found->second;
        };
        return std::pair(at("outer"), at("inner"));
    };
    const auto [outerAt, innerAt] = placesOf(*document);
    // Word's insets of a box's text are a tenth of an inch at its sides.
    constexpr double Inset = 7.2;
    EXPECT_NEAR(outerAt.x(), 144 + Inset, 1);
    EXPECT_NEAR(outerAt.y(), 216, 1);
    EXPECT_NEAR(innerAt.x(), 144 + Inset + 72 + Inset, 1);
    EXPECT_NEAR(innerAt.y() - outerAt.y(), 36, 1);
    // Saved where a box's text holds no other, the inner box floats over the outer one at the same place.
    for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
        const QByteArray saved = WriteDocument(*document, format);
        const auto [outerSaved, innerSaved] = placesOf(*Open(saved));
        EXPECT_NEAR(outerSaved.x(), outerAt.x(), 1) << int(format);
        EXPECT_NEAR(outerSaved.y(), outerAt.y(), 1) << int(format);
        EXPECT_NEAR(innerSaved.x(), innerAt.x(), 1) << int(format);
        EXPECT_NEAR(innerSaved.y(), innerAt.y(), 1) << int(format);
        if (format != TDocumentFormat::Docx)
            continue;
        // Two text boxes, the first closed before the second begins.
        const QByteArray xml = TZipReader(AsBytes(saved)).Read("word/document.xml");
        EXPECT_EQ(xml.count("<w:txbxContent>"), 2);
        EXPECT_LT(xml.indexOf("</w:txbxContent>"), xml.lastIndexOf("<w:txbxContent>"));
    }
}

TEST(PageLayout, HoldsABoxWhoseOffsetNoPageCouldHold) {
    const QByteArray docx = Docx(
        "<w:p><w:r><w:t>anchor</w:t></w:r><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'>"
        "<wp:posOffset>1e300</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>-1e30"
        "</wp:posOffset></wp:positionV><wp:extent cx='914400' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData>"
        "<wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>far</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>"
        "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r></w:p>",
        {});
    EXPECT_TRUE(Open(docx)->PlainText().contains("far"));
    EXPECT_TRUE(PrintedPages(docx).join(u' ').contains("anchor"));
}

TEST(PageLayout, SetsTheLinesOfAGridHigherThanThePageAtItsHeight) {
    // A damaged grid of lines some fifty thousand points apart, in a box and in the body.
    const QByteArray docx =
        Docx("<w:p><w:r><w:pict><v:rect style='position:absolute;width:612pt;height:11in'><v:textbox><w:txbxContent>"
             "<w:p><w:r><w:rPr><w:sz w:val='72'/></w:rPr><w:t>" +
                 QByteArray(2000, 'x') +
                 "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r></w:p><w:p><w:r><w:t>body</w:t>"
                 "</w:r></w:p><w:sectPr><w:docGrid w:type='lines' w:linePitch='1048577'/></w:sectPr>",
             {});
    const auto document = Open(docx);
    EXPECT_LE(document->Model().Page.LinePitch, 15840 - 2 * 1440);
    EXPECT_TRUE(PrintedPages(docx).join(u' ').contains("body"));
}

TEST(PageLayout, PlacesTheTextBoxesOfAGroupInTheMargin) {
    const auto shape = [](int top, const QByteArray& text) {
        return "<wps:wsp><wps:spPr><a:xfrm><a:off x='0' y='" + QByteArray::number(top) +
               "'/><a:ext cx='1905000' cy='1270000'/></a:xfrm></wps:spPr><wps:txbx><w:txbxContent><w:p><w:r><w:t>" +
               text + "</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>";
    };
    // Word 2010 gives the place across as a share of the page, and an offset of 36 points for older readers.
    const QByteArray docx = Docx(
        "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><mc:AlternateContent><mc:Choice Requires='wp14'>"
        "<wp:positionH relativeFrom='page'><wp14:pctPosHOffset>5900</wp14:pctPosHOffset></wp:positionH></mc:Choice>"
        "<mc:Fallback><wp:positionH relativeFrom='page'><wp:posOffset>457200</wp:posOffset></wp:positionH>"
        "</mc:Fallback></mc:AlternateContent><wp:positionV relativeFrom='margin'><wp:posOffset>0</wp:posOffset>"
        "</wp:positionV><wp:extent cx='1905000' cy='5080000'/><wp:wrapSquare wrapText='bothSides'/><a:graphic>"
        "<a:graphicData><wpg:wgp><wpg:grpSpPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='1905000' cy='5080000'/>"
        "<a:chOff x='0' y='0'/><a:chExt cx='1905000' cy='5080000'/></a:xfrm></wpg:grpSpPr>" +
            shape(0, "upper") + shape(3810000, "lower") +
            "</wpg:wgp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>body</w:t></w:r></w:p>"
            "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:right='720' w:bottom='1440' "
            "w:left='4752'/></w:sectPr>",
        {});
    const auto words = PrintedWords(docx);
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    // The boxes lie in the left margin, each at its place in the group, and leave the text its whole width.
    EXPECT_NEAR(at("upper").x(), 36 + 7.2, 1);
    EXPECT_NEAR(at("lower").x(), 36 + 7.2, 1);
    EXPECT_NEAR(at("lower").y() - at("upper").y(), 300, 2);
    EXPECT_NEAR(at("body").x(), 4752 / 20.0, 1);
    EXPECT_NEAR(at("body").y(), at("upper").y(), 3);
}

TEST(PageLayout, PaintsThePaperInTheDocumentsBackground) {
    TZipWriter zip;
    zip.Add("word/document.xml", "<w:document xmlns:w='w'><w:background w:color='5E9EFF'/><w:body><w:p><w:r><w:t>"
                                 "text</w:t></w:r></w:p></w:body></w:document>");
    const auto document = Open(zip.Finish());
    const TPagination pages(*document);
    QImage page(85, 110, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    EXPECT_EQ(page.pixelColor(80, 100), QColor(0x5E9EFF));
}

TEST(PageLayout, PaintsTheShapesOfTheTextAndOfTheHeaderAtTheirPlaces) {
    // A red ellipse an inch wide, an inch from the page's top left corner, and a blue square in the header's line.
    const QByteArray ellipse =
        "<w:r><w:drawing><wp:anchor behindDoc='1'><wp:positionH relativeFrom='page'><wp:posOffset>914400"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>914400</wp:posOffset>"
        "</wp:positionV><wp:extent cx='914400' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
        "<wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='914400'/></a:xfrm><a:prstGeom prst='ellipse'/>"
        "<a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></wps:spPr><wps:bodyPr/></wps:wsp></a:graphicData>"
        "</a:graphic></wp:anchor></w:drawing></w:r>";
    const QByteArray square = "<w:r><w:pict><v:rect style='width:72pt;height:72pt' fillcolor='blue' stroked='f'/>"
                              "</w:pict></w:r>";
    TZipWriter zip;
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='h' Type='x/header' Target='header1.xml'/></Relationships>");
    zip.Add("word/header1.xml", "<w:hdr xmlns:w='w'><w:p>" + square + "</w:p></w:hdr>");
    zip.Add("word/document.xml", "<w:document xmlns:w='w' xmlns:r='r'><w:body><w:p>" + ellipse +
                                     "<w:r><w:t>text</w:t></w:r></w:p><w:sectPr><w:headerReference w:type='default' "
                                     "r:id='h'/><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='4320' "
                                     "w:right='1440' w:bottom='1440' w:left='4320' w:header='720'/></w:sectPr>"
                                     "</w:body></w:document>");
    const auto document = Open(zip.Finish());
    const TPagination pages(*document);
    // Ten pixels an inch.
    QImage page(85, 110, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    EXPECT_EQ(page.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(35, 10), QColor(Qt::blue));
}

TEST(PageLayout, PaintsATextBoxsShapeBehindItsText) {
    // A red ellipse an inch wide, two inches from the page's top left corner, holding white text.
    const QByteArray box =
        "<w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='page'><wp:posOffset>1828800"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='page'><wp:posOffset>1828800</wp:posOffset>"
        "</wp:positionV><wp:extent cx='914400' cy='914400'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
        "<wps:spPr><a:xfrm><a:off x='0' y='0'/><a:ext cx='914400' cy='914400'/></a:xfrm><a:prstGeom prst='ellipse'/>"
        "<a:solidFill><a:srgbClr val='FF0000'/></a:solidFill><a:ln><a:noFill/></a:ln></wps:spPr><wps:txbx>"
        "<w:txbxContent><w:p><w:r><w:rPr><w:color w:val='FFFFFF'/></w:rPr><w:t>inside</w:t></w:r></w:p>"
        "</w:txbxContent></wps:txbx><wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
        "</w:r>";
    TZipWriter zip;
    zip.Add("word/document.xml",
            "<w:document xmlns:w='w'><w:body><w:p>" + box + "<w:r><w:t>text</w:t></w:r></w:p></w:body></w:document>");
    const auto document = Open(zip.Finish());
    const TPagination pages(*document);
    // Ten pixels an inch.
    QImage page(85, 110, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    EXPECT_EQ(page.pixelColor(25, 27), QColor(Qt::red));
    // The corners of its frame stay white.
    EXPECT_EQ(page.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(29, 29), QColor(Qt::white));
}

TEST(PageLayout, FillsColumnsAsIfShapesOverOrUnderTheTextWereNotThere) {
    // A shape four inches high behind the text, anchored just before a section that goes on in two columns.
    const QByteArray shape =
        "<w:r><w:drawing><wp:anchor behindDoc='1'><wp:positionH relativeFrom='page'><wp:posOffset>914400"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset>"
        "</wp:positionV><wp:extent cx='914400' cy='3657600'/><wp:wrapNone/><a:graphic><a:graphicData><wps:wsp>"
        "<wps:spPr><a:prstGeom prst='ellipse'/><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></wps:spPr>"
        "<wps:bodyPr/></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
    QByteArray columns;
    for (int i = 0; i < 120; ++i)
        columns += "<w:p><w:r><w:t>p" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    const auto words = [&](const QByteArray& anchored) {
        return PrintedWords(Docx("<w:p>" + anchored +
                                     "<w:r><w:t>before</w:t></w:r></w:p><w:p><w:pPr><w:sectPr/>"
                                     "</w:pPr></w:p>" +
                                     columns +
                                     "<w:sectPr><w:type w:val='continuous'/><w:cols "
                                     "w:num='2' w:space='720'/></w:sectPr>",
                                 {}));
    };
    const auto without = words({});
    ASSERT_GT(without.size(), 100u);
    EXPECT_EQ(words(shape), without);
}

TEST(PageLayout, PaintsTheShadingOfAParagraphWithOrWithoutARuleBelow) {
    for (const char* border : {"", "<w:pBdr><w:bottom w:val='single' w:sz='24' w:color='5E9EFF'/></w:pBdr>"}) {
        const auto document =
            Open(Docx("<w:p><w:pPr>" + QByteArray(border) +
                          "<w:shd w:val='clear' w:fill='5E9EFF'/></w:pPr><w:r><w:rPr><w:color w:val='FFFFFF'/>"
                          "<w:sz w:val='48'/></w:rPr><w:t>text</w:t></w:r></w:p>",
                      {}));
        const TPagination pages(*document);
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        // Beside the text, half way down its line.
        EXPECT_EQ(page.pixelColor(600, 118), QColor(0x5E9EFF)) << border;
    }
}

TEST(PageLayout, DrawsTheBordersOfAParagraphAtItsIndents) {
    // Letter paper with inch margins, painted at 100 dots an inch: the text runs from 100 to 750. A hanging first
    // line stands in the box too.
    const struct {
        const char* indents;
        int left;
        int right;
    } cases[] = {
        {"", 100, 750},
        {"<w:ind w:left='1440' w:right='720'/>", 200, 700},
        {"<w:ind w:left='-720'/>", 50, 750},
        {"<w:ind w:left='720' w:hanging='360'/>", 125, 750},
    };
    for (const auto& c : cases) {
        const auto document =
            Open(Docx("<w:p><w:r><w:t>above</w:t></w:r></w:p><w:p><w:pPr>" + QByteArray(c.indents) +
                          "<w:pBdr><w:top w:val='single' w:sz='24' w:space='4'/></w:pBdr></w:pPr><w:r><w:t>ruled</w:t>"
                          "</w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' "
                          "w:bottom='1440' w:left='1440' w:right='1440'/></w:sectPr>",
                      {}));
        const TPagination pages(*document);
        QImage page(850, 1100, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        // The rule is the first row that is dark across most of its length.
        int rule = -1;
        for (int y = 100; y < 200 && rule < 0; ++y) {
            int dark = 0;
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
            if (dark > 300)
                rule = y;
        }
        ASSERT_GE(rule, 0) << c.indents;
        int first = page.width();
        int last = -1;
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, rule)) < 128) {
                first = std::min(first, x);
                last = x;
            }
        EXPECT_NEAR(first, c.left, 2) << c.indents;
        EXPECT_NEAR(last, c.right, 2) << c.indents;
    }
}

TEST(PageLayout, LeavesThePageMarginsUnshadedWhereAShadedParagraphGoesOnOnTheNextPage) {
    // A4 holds 50 lines of 13.8 points: after 44 lines the paragraph breaks over the page, after 50 its first line
    // goes on to the next page.
    const QByteArray run = "<w:r><w:rPr><w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/><w:sz "
                           "w:val='24'/></w:rPr><w:t>";
    for (const int lines : {44, 50})
        for (const char* border : {"", "<w:pBdr><w:top w:val='single' w:sz='24' w:color='5E9EFF'/><w:bottom "
                                       "w:val='single' w:sz='24' w:color='5E9EFF'/></w:pBdr>"}) {
            QByteArray body;
            for (int i = 0; i < lines; ++i)
                body += "<w:p>" + run + "line</w:t></w:r></w:p>";
            const auto document =
                Open(Docx(body + "<w:p><w:pPr>" + border + "<w:shd w:val='clear' w:fill='5E9EFF'/></w:pPr>" + run +
                              QByteArray("words ").repeated(300) +
                              "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='11906' w:h='16838'/><w:pgMar "
                              "w:top='1440' w:bottom='1440' w:left='1800' w:right='1800'/></w:sectPr>",
                          {}));
            const TPagination pages(*document);
            ASSERT_EQ(pages.PageCount(), 2) << lines << border;
            // Down the middle of the paper's foot on the first page and its head on the second, at 100 dots an inch.
            for (const int number : {0, 1}) {
                QImage page(827, 1169, QImage::Format_RGB32);
                page.fill(Qt::white);
                QPainter painter(&page);
                pages.PaintPage(painter, number, page.rect());
                painter.end();
                int shaded = 0;
                for (int y = number == 0 ? 1169 - 60 : 0; y < (number == 0 ? 1169 : 60); ++y)
                    shaded += page.pixelColor(413, y) != Qt::white;
                EXPECT_EQ(shaded, 0) << lines << ' ' << number << border;
            }
        }
}

TEST(PageLayout, PaintsTheBordersAndLeadersOfAPageBeforeABoxOverTheText) {
    // A box over the text on the second page keeps its text in hidden blocks, which the first page's painting
    // passed over.
    const auto document =
        Open("{\\rtf1{\\colortbl;\\red94\\green158\\blue255;}\\pard\\tqr\\tldot\\tx9000 Dots\\tab 1\\par"
             "\\pard\\brdrb\\brdrs\\brdrw60\\brdrcf1\\brsp20 Ruled\\par\\pard Plain\\par\\page\\pard "
             "anchor{\\shp{\\*\\shpinst\\shpleft0\\shptop0"
             "\\shpright2880\\shpbottom1440\\shpbxmargin\\shpbymargin\\shpwr3{\\shptxt over\\par}}}\\par}");
    const TPagination pages(*document);
    ASSERT_EQ(pages.PageCount(), 2);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    const auto darkIn = [&](int top, int bottom, int left, int right) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += qGray(page.pixel(x, y)) < 160;
        return count;
    };
    // The dots between the text and its tab stop on the first line, the rule below the second.
    EXPECT_GT(darkIn(95, 125, 300, 600), 20);
    int ruled = 0;
    for (int y = 110; y < 160; ++y)
        ruled += page.pixelColor(600, y) == QColor(0x5E9EFF);
    EXPECT_GT(ruled, 0);
}

TEST(PageLayout, SpacesTheLettersOfARunAsItAsks) {
    // Ten points after each letter, in each format's own words.
    for (const QByteArray& file : {QByteArray(R"({\rtf1\f0\fs20 {\expndtw200 x}y})"),
                                   Docx("<w:p><w:r><w:rPr><w:spacing w:val='200'/></w:rPr><w:t>x</w:t></w:r>"
                                        "<w:r><w:t>y</w:t></w:r></w:p>",
                                        {})}) {
        const auto words = PrintedWords(file);
        ASSERT_EQ(words.size(), 2u);
        EXPECT_NEAR(words[1].second.x() - words[0].second.x(), 5 + 10, 1) << words[0].first;
    }
}

TEST(PageLayout, PrintsAMissingFontInTheInstalledFaceOfItsLetterWidths) {
    // Palatino Linotype stands in the URW face of Palatino's widths where that is installed, else in Liberation Serif;
    // the printed words stand as far apart as the face's own advances, at 12 points, put them.
    const auto words = PrintedWords("{\\rtf1{\\fonttbl{\\f1 Palatino Linotype;}}\\f1\\fs24 mmmmmmmmmm x\\par}");
    ASSERT_EQ(words.size(), 2u);
    QRawFont face = QRawFont::fromFont(QFont(QFontDatabase::hasFamily("P052") ? "P052" : "Liberation Serif"));
    face.setPixelSize(12);
    const QList<QPointF> advances = face.advancesForGlyphIndexes(face.glyphIndexesForString("m "));
    ASSERT_EQ(advances.size(), 2);
    EXPECT_NEAR(words[1].second.x() - words[0].second.x(), 10 * advances[0].x() + advances[1].x(), 0.5);
}

TEST(PageLayout, KernsLettersOnlyWhereTheDocumentAsksFromItsSizeOn) {
    const QByteArray letters = "AVAVAVAVAVAVAVAVAVAVAVAV";
    const auto docx = [&](const QByteArray& kerning) {
        return Docx("<w:p><w:r><w:rPr><w:rFonts w:ascii='Arial'/><w:sz w:val='22'/>" + kerning + "</w:rPr><w:t>" +
                        letters + " end</w:t></w:r></w:p>",
                    {});
    };
    const auto rtf = [&](const QByteArray& kerning) {
        return "{\\rtf1{\\fonttbl{\\f1 Arial;}}\\f1\\fs22" + kerning + " " + letters + " end\\par}";
    };
    const auto endAt = [](const QByteArray& file) {
        const auto words = PrintedWords(file);
        const auto found = std::ranges::find(words, QStringLiteral("end"), &std::pair<QString, QPointF>::first);
        return found == words.end() ? -1.0 : found->second.x();
    };
    const double plainDocx = endAt(docx("")), plainRtf = endAt(rtf(""));
    ASSERT_GT(plainDocx, 72);
    ASSERT_GT(plainRtf, 72);
    const struct {
        QByteArray file;
        double plain;
        bool isKerned;
    } cases[] = {{docx("<w:kern w:val='2'/>"), plainDocx, true},
                 {docx("<w:kern w:val='22'/>"), plainDocx, true},
                 {docx("<w:kern w:val='24'/>"), plainDocx, false},
                 {docx("<w:kern w:val='0'/>"), plainDocx, false},
                 {rtf("\\kerning1"), plainRtf, true},
                 {rtf("\\kerning0"), plainRtf, false}};
    for (const auto& c : cases) {
        // Kerning draws each A and V of Arial nearer by more than a tenth of a point.
        if (c.isKerned)
            EXPECT_LT(endAt(c.file), c.plain - 0.1 * letters.size()) << c.file.right(120).constData();
        else
            EXPECT_NEAR(endAt(c.file), c.plain, 0.1) << c.file.right(120).constData();
    }
}

TEST(PageLayout, GivesListLabelsTheLookAndAlignmentOfTheirLevel) {
    // The label "9." ends at the start of the first line, half an inch in; the text follows at the hanging indent.
    const QByteArray rtf =
        R"({\rtf1{\colortbl;\red255\green0\blue0;}{\*\listtable{\list\listtemplateid1{\listlevel\levelnfc0\leveljc2)"
        R"(\levelstartat9{\leveltext\'02\'00.;}{\levelnumbers\'01;}\b\fs32\cf1}\listid1}}{\*\listoverridetable)"
        R"({\listoverride\listid1\listoverridecount0\ls1}}\pard\ls1\li1440\fi-720 Item\par})";
    const QByteArray numbering =
        "<w:abstractNum w:abstractNumId='0'><w:lvl w:ilvl='0'><w:start w:val='9'/><w:numFmt w:val='decimal'/>"
        "<w:lvlText w:val='%1.'/><w:lvlJc w:val='right'/><w:pPr><w:ind w:left='1440' w:hanging='720'/></w:pPr>"
        "<w:rPr><w:b/><w:color w:val='FF0000'/><w:sz w:val='32'/></w:rPr></w:lvl></w:abstractNum>"
        "<w:num w:numId='1'><w:abstractNumId w:val='0'/></w:num>";
    const QByteArray docx = Docx("<w:p><w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr></w:pPr>"
                                 "<w:r><w:t>Item</w:t></w:r></w:p>"
                                 "<w:sectPr><w:pgMar w:left='1800' w:right='1800'/></w:sectPr>",
                                 {{"numbering", numbering}});
    const struct {
        const char* Name;
        QByteArray File;
    } cases[] = {{"rtf", rtf},
                 {"docx", docx},
                 {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))},
                 {"docx saved", WriteDocument(*Open(rtf), TDocumentFormat::Docx)},
                 {"rtf saved", WriteDocument(*Open(docx), TDocumentFormat::Rtf)},
                 {"doc saved", WriteDocument(*Open(docx), TDocumentFormat::Doc)}};
    for (const auto& c : cases) {
        const auto document = Open(c.File);
        const QTextCharFormat label = document->begin().begin().fragment().charFormat();
        EXPECT_EQ(document->begin().text(), "9.\tItem") << c.Name;
        EXPECT_EQ(label.fontWeight(), QFont::Bold) << c.Name;
        EXPECT_EQ(label.fontPointSize(), 16) << c.Name;
        EXPECT_EQ(label.foreground().color(), QColor(Qt::red)) << c.Name;
        // The paragraph's own text keeps its look.
        EXPECT_NE(document->begin().begin().operator++().fragment().charFormat().fontWeight(), QFont::Bold) << c.Name;
        std::map<QString, double> left;
        for (const auto& [word, at] : PrintedWords(c.File))
            left[word] = at.x();
        // "9." in 16 points is about 12 points wide.
        EXPECT_NEAR(left["9."], 90 + 36 - 12, 3) << c.Name;
        EXPECT_NEAR(left["Item"], 90 + 72, 0.5) << c.Name;
        // Saved again, the paragraph keeps its own indents.
        const TDocumentModel model = document->Model();
        const TParagraph& item = ParagraphWith(model.Body, "Item");
        EXPECT_EQ(item.Style.FirstIndent, -720) << c.Name;
    }
}

TEST(PageLayout, SpacesParagraphsAsWordDoes) {
    const QByteArray numbering = R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>
        <w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
    const auto paragraph = [](const char* text, bool isItem) {
        return "<w:p><w:pPr>" + QByteArray(isItem ? "<w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr>" : "") +
               "<w:spacing w:before='100' w:beforeAutospacing='1' w:after='100' w:afterAutospacing='1'/></w:pPr>"
               "<w:r><w:t>" +
               text + "</w:t></w:r></w:p>";
    };
    const auto words = PrintedWords(
        Docx(paragraph("one", true) + paragraph("two", true) + paragraph("after", false), {{"numbering", numbering}}));
    const auto at = [&](const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    EXPECT_NEAR(at("two").y() - at("one").y(), 11.5, 1);
    // Automatic space collapses, as margins do in HTML; the space after a paragraph and before the next add up.
    EXPECT_NEAR(at("after").y() - at("two").y(), 11.5 + 14, 1);
    // Word lets the space after a paragraph and the space before the next overlap too, unless the document asks it
    // to add them up; RTF asks for overlapping spaces instead.
    const QByteArray spacedBody = "<w:p><w:pPr><w:spacing w:after='400'/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>"
                                  "<w:p><w:pPr><w:spacing w:before='200'/></w:pPr><w:r><w:t>second</w:t></w:r></w:p>";
    const std::pair<QByteArray, double> spacings[] = {
        {Docx(spacedBody, {{"settings", "<w:compat><w:doNotUseHTMLParagraphAutoSpacing/></w:compat>"}}), 30},
        {Docx(spacedBody, {{"settings", "<w:compat/>"}}), 20},
        {"{\\rtf1\\fs20\\sa400 first\\par\\sa0\\sb200 second\\par}", 30},
        {"{\\rtf1\\htmautsp\\fs20\\sa400 first\\par\\sa0\\sb200 second\\par}", 20}};
    for (const auto& [file, space] : spacings) {
        const auto spaced = PrintedWords(file);
        ASSERT_EQ(spaced.size(), 2u);
        EXPECT_NEAR(spaced[1].second.y() - spaced[0].second.y(), 11.5 + space, 1) << file.left(40).constData();
        // A file saved again keeps the rule.
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const auto saved = PrintedWords(WriteDocument(*Open(file), format));
            ASSERT_EQ(saved.size(), 2u);
            EXPECT_NEAR(saved[1].second.y() - saved[0].second.y(), 11.5 + space, 1) << file.left(40).constData();
        }
    }
    // A file saved again keeps the spaces of its own paragraphs.
    const TStory saved = Open(Docx("<w:p><w:pPr><w:spacing w:after='400'/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>"
                                   "<w:p><w:pPr><w:spacing w:before='400'/></w:pPr><w:r><w:t>second</w:t></w:r></w:p>",
                                   {}))
                             ->Model()
                             .Body;
    EXPECT_EQ(ParagraphWith(saved, "first").Style.SpaceAfter, 400);
    EXPECT_EQ(ParagraphWith(saved, "second").Style.SpaceBefore, 400);
}

TEST(PageLayout, KeepsTheSpaceBeforeTheFirstParagraph) {
    const QByteArray numbering = R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/>
        <w:lvlText w:val="%1."/></w:lvl></w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)";
    const auto docx = [&](const QByteArray& properties) {
        return Docx("<w:p><w:pPr>" + properties + "</w:pPr><w:r><w:t>first</w:t></w:r></w:p>" +
                        "<w:p><w:r><w:t>second</w:t></w:r></w:p>",
                    {{"numbering", numbering}});
    };
    const QByteArray item = "<w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr>";
    // Each file beside the same file without the space, and the space in points.
    const std::tuple<QByteArray, QByteArray, double> cases[] = {
        {"{\\rtf1\\fs24\\sb720 first\\par\\sb0 second\\par}", "{\\rtf1\\fs24 first\\par second\\par}", 36},
        {docx("<w:spacing w:before='480'/>"), docx(""), 24},
        {docx(item + "<w:spacing w:before='240'/>"), docx(item), 12}};
    for (const auto& [file, plain, space] : cases) {
        const auto words = PrintedWords(file);
        const auto unspaced = PrintedWords(plain);
        ASSERT_GE(words.size(), 2u);
        ASSERT_EQ(words.size(), unspaced.size());
        EXPECT_NEAR(words.front().second.y() - unspaced.front().second.y(), space, 0.5) << file.left(40).constData();
        EXPECT_NEAR(words.back().second.y() - words.front().second.y(),
                    unspaced.back().second.y() - unspaced.front().second.y(), 0.5)
            << file.left(40).constData();
        // The room is the layout's own: the text, its paragraphs and undo are as they were, and a file saved keeps
        // the space.
        const auto document = Open(file);
        ASSERT_TRUE(WritePdf(*document, {}));
        EXPECT_FALSE(document->isUndoAvailable());
        const TStory body = document->Model().Body;
        EXPECT_EQ(body.size(), 2u);
        EXPECT_EQ(ParagraphWith(body, "first").Style.SpaceBefore, int(space * 20));
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Rtf, TDocumentFormat::Doc}) {
            const auto saved = PrintedWords(WriteDocument(*document, format));
            ASSERT_EQ(saved.size(), words.size());
            EXPECT_NEAR(saved.front().second.y(), words.front().second.y(), 0.5) << file.left(40).constData();
        }
    }
}

TEST(PageLayout, KeepsTheSpaceBeforeTheFirstParagraphWhereThePagesAreWalked) {
    const QByteArray note = "\\chftn{\\footnote\\pard\\chftn  The note.\\par}";
    const auto rtf = [&](const QByteArray& space, const QByteArray& more) {
        return "{\\rtf1\\fs24" + space + " first" + note + "\\par\\pard second\\par " + more + "}";
    };
    const QByteArray letter = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/></w:sectPr>";
    const auto docx = [&](const QByteArray& spacing) {
        return Docx("<w:p><w:pPr><w:spacing " + spacing +
                        "/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>"
                        "<w:p><w:pPr>" +
                        letter +
                        "</w:pPr><w:r><w:t>second</w:t></w:r></w:p>"
                        "<w:p><w:r><w:t>third</w:t></w:r></w:p>"
                        "<w:sectPr><w:pgSz w:w='15840' w:h='12240'/></w:sectPr>",
                    {});
    };
    const QByteArray lines = Lines("\\pard A line long enough to fill a good part of the width of its page,", 200);
    // Each file beside the same file without the space, and the space in points.
    const struct {
        const char* Name;
        QByteArray File;
        QByteArray Plain;
        double Space;
    } cases[] = {
        {"footnote", rtf("\\sb720", ""), rtf("", ""), 36},
        {"footnote and many pages", rtf("\\sb720", lines), rtf("", lines), 36},
        {"section on other paper", docx("w:before='480'"), docx(""), 24},
        // Word's automatic space is left out above the first paragraph, as HTML leaves it out at the top.
        {"automatic space", docx("w:before='100' w:beforeAutospacing='1'"), docx(""), 0},
    };
    // Where the first word that starts so stands; a note's mark may follow it.
    const auto top = [](const std::vector<std::pair<QString, QPointF>>& words, const QString& word) {
        const auto found =
            std::ranges::find_if(words, [&](const auto& printed) { return printed.first.startsWith(word); });
        return found == words.end() ? -1.0 : found->second.y();
    };
    for (const auto& c : cases) {
        const auto words = PrintedWords(c.File);
        const auto unspaced = PrintedWords(c.Plain);
        ASSERT_GE(top(words, "second"), 0) << c.Name;
        ASSERT_GE(top(unspaced, "second"), 0) << c.Name;
        EXPECT_NEAR(top(words, "first") - top(unspaced, "first"), c.Space, 0.5) << c.Name;
        EXPECT_NEAR(top(words, "second") - top(words, "first"), top(unspaced, "second") - top(unspaced, "first"), 0.5)
            << c.Name;
        // No text is lost to the walk, and the note stands at the foot of the first page.
        const QStringList pages = PrintedPages(c.File);
        ASSERT_FALSE(pages.empty()) << c.Name;
        EXPECT_EQ(pages.join(' ').count("good part of the width"), c.File.count("good part of the width")) << c.Name;
        if (c.File.contains("footnote")) {
            EXPECT_TRUE(pages[0].endsWith("1 The note.")) << c.Name << ": " << pages[0].right(80).toStdString();
        }
    }
}

TEST(PageLayout, StartsTheTextAfterAPageBreakAtTheTopOfItsPage) {
    // Twenty points below the first paragraph, and above the second: both stay on the first page.
    const QByteArray first = "<w:p><w:pPr><w:spacing w:after='400'/></w:pPr><w:r><w:t>first</w:t></w:r></w:p>";
    const QByteArray spaced = "<w:spacing w:before='400' w:after='400'/>";
    const QByteArray page = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:left='1440' w:right='1440' "
                            "w:top='1440' w:bottom='1440'/></w:sectPr>";
    const struct {
        QByteArray Paragraph;
        const char* Word;
        double Top;
    } cases[] = {
        {"<w:p><w:pPr>" + spaced + "</w:pPr><w:r><w:br w:type='page'/><w:t>second</w:t></w:r></w:p>", "second", 72},
        {"<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>second</w:t></w:r></w:p>", "second", 72},
        {"<w:p><w:pPr>" + spaced + "</w:pPr><w:r><w:t>second</w:t><w:br w:type='page'/><w:t>third</w:t></w:r></w:p>",
         "third", 72},
        // A border comes along, a point and three quarters above the text.
        {"<w:p><w:pPr><w:pBdr><w:top w:val='single' w:sz='6' w:space='1'/></w:pBdr>" + spaced +
             "</w:pPr><w:r><w:br w:type='page'/><w:t>second</w:t></w:r></w:p>",
         "second", 73.75},
    };
    for (const auto& c : cases) {
        const QByteArray docx = Docx(first + c.Paragraph + page, {});
        const auto words = PrintedWords(docx);
        const auto found = std::ranges::find(words, QString(c.Word), &std::pair<QString, QPointF>::first);
        ASSERT_NE(found, words.end()) << c.Paragraph.constData();
        EXPECT_NEAR(found->second.y(), c.Top, 0.5) << c.Paragraph.constData();
        EXPECT_EQ(PrintedPages(docx).size(), 2) << c.Paragraph.constData();
        // The first paragraph keeps its space where it is saved.
        EXPECT_EQ(ParagraphWith(Open(docx)->Model().Body, "first").Style.SpaceAfter, 400) << c.Paragraph.constData();
    }
}

TEST(PageLayout, DropsTheSpaceBeforeAParagraphAfterAPageBreakWhereTheDocumentAsks) {
    // A paragraph an inch below a page break at the end of the one before: the document may ask for no space there.
    const QByteArray body = "<w:p><w:r><w:t>first</w:t><w:br w:type='page'/></w:r></w:p><w:p><w:pPr><w:spacing "
                            "w:before='1440'/></w:pPr><w:r><w:t>second</w:t></w:r></w:p><w:sectPr><w:pgSz "
                            "w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440'/></w:sectPr>";
    const QByteArray rtf = R"({\rtf1\paperh15840\margt1440\margb1440 first\page\par\pard\sb1440 second\par})";
    for (const bool drops : {true, false}) {
        const QByteArray docx =
            Docx(body, {{"settings", drops ? "<w:compat><w:suppressSpBfAfterPgBrk/></w:compat>" : ""}});
        const QByteArray ownRtf = drops ? QByteArray(rtf).insert(6, "\\sprsspbf") : rtf;
        const auto opened = Open(docx);
        const struct {
            const char* Name;
            QByteArray File;
        } cases[] = {{"docx", docx},
                     {"rtf", ownRtf},
                     {"doc", WriteDoc(ReadRtf(AsBytes(ownRtf)))},
                     {"saved docx", WriteDocument(*opened, TDocumentFormat::Docx)},
                     {"saved rtf", WriteDocument(*opened, TDocumentFormat::Rtf)},
                     {"saved doc", WriteDocument(*opened, TDocumentFormat::Doc)}};
        for (const auto& c : cases) {
            const auto words = PrintedWords(c.File);
            const auto found = std::ranges::find(words, QString("second"), &std::pair<QString, QPointF>::first);
            ASSERT_NE(found, words.end()) << c.Name;
            EXPECT_NEAR(found->second.y(), drops ? 72 : 144, 0.5) << c.Name << (drops ? " drops" : " keeps");
            EXPECT_EQ(PrintedPages(c.File).size(), 2) << c.Name;
            // The paragraph keeps its own space where it is saved.
            EXPECT_EQ(ParagraphWith(Open(c.File)->Model().Body, "second").Style.SpaceBefore, 1440) << c.Name;
        }
    }
}

TEST(PageLayout, SpreadsAJustifiedLineThatEndsInALineBreakUnlessTheDocumentAsksNot) {
    // Text from 72 to 540 points: spread, the line before the break ends at the right margin; the paragraph's last
    // line keeps its spaces either way.
    const QByteArray body = "<w:p><w:pPr><w:jc w:val='both'/></w:pPr><w:r><w:t xml:space='preserve'>alpha beta "
                            "gamma</w:t><w:br/><w:t xml:space='preserve'>delta epsilon zeta</w:t></w:r></w:p><w:sectPr>"
                            "<w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:left='1440' w:right='1440'/></w:sectPr>";
    const QByteArray rtf =
        R"({\rtf1\paperw12240\margl1440\margr1440\pard\qj alpha beta gamma\line delta epsilon zeta\par})";
    for (const bool spreads : {true, false}) {
        const QByteArray docx =
            Docx(body, {{"settings", spreads ? "" : "<w:compat><w:doNotExpandShiftReturn/></w:compat>"}});
        const QByteArray ownRtf = spreads ? QByteArray(rtf).insert(6, "\\expshrtn") : rtf;
        const auto opened = Open(ownRtf);
        const struct {
            const char* Name;
            QByteArray File;
        } cases[] = {{"docx", docx},
                     {"rtf", ownRtf},
                     {"doc", WriteDoc(ReadRtf(AsBytes(ownRtf)))},
                     {"saved docx", WriteDocument(*opened, TDocumentFormat::Docx)},
                     {"saved rtf", WriteDocument(*opened, TDocumentFormat::Rtf)},
                     {"saved doc", WriteDocument(*opened, TDocumentFormat::Doc)}};
        for (const auto& c : cases) {
            std::map<QString, double> lefts;
            for (const auto& [word, at] : PrintedWords(c.File))
                lefts[word] = at.x();
            ASSERT_TRUE(lefts.contains("gamma") && lefts.contains("zeta")) << c.Name;
            EXPECT_EQ(lefts["gamma"] > 400, spreads) << c.Name << (spreads ? " spreads" : " keeps") << lefts["gamma"];
            EXPECT_LT(lefts["zeta"], 250) << c.Name;
        }
    }
    // Only a justified paragraph is spread, and only at the spaces between words: a line of one word keeps its letters
    // together.
    QByteArray left = rtf;
    QByteArray word = rtf;
    for (const QByteArray& file : {left.insert(6, "\\expshrtn").replace("\\qj", "\\ql"),
                                   word.insert(6, "\\expshrtn").replace("alpha beta gamma", "gamma")}) {
        const auto words = PrintedWords(file);
        const auto gamma = std::ranges::find(words, QString("gamma"), &std::pair<QString, QPointF>::first);
        ASSERT_NE(gamma, words.end()) << file.constData();
        EXPECT_LT(gamma->second.x(), 250) << file.constData();
    }
}

TEST(PageLayout, PaintsTheBordersOfTheSecondColumnWhereOnlyThePagesTopIsShown) {
    // A window shows the top of the page; the first column holds a table further down.
    const auto document = Open("{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd"
                               "\\cols2\\colsx720 " +
                               Lines("\\pard", 30) +
                               "\\trowd\\cellx2000\\pard\\intbl cell\\cell\\row\\pard below\\par\\column\\pard\\brdrb"
                               "\\brdrs\\brdrw20 right\\par}");
    const TPagination pages(*document);
    QImage page(612, 792, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.scale(0.5, 0.5);
    QAbstractTextDocumentLayout::PaintContext context = TRichDocument::PaperContext();
    context.clip = QRectF(0, 0, 1224, 400);
    document->PaintPage(painter, 0, pages.PageCount(), context);
    painter.end();
    // The rule below "right", across the second column from 324 to 540 points.
    int ruled = 0;
    for (int y = 80; y < 110; ++y)
        ruled += std::ranges::all_of(std::views::iota(400, 500), [&](int x) { return qGray(page.pixel(x, y)) < 160; });
    EXPECT_GT(ruled, 0);
}

TEST(PageLayout, UnderlinesSpacesPastTheEndOfALineWhereTheDocumentAsks) {
    // A line of underlined spaces, as forms draw a rule with, far longer than the text's 468 points from 72.
    const QByteArray spaces(400, ' ');
    const QByteArray body = "<w:p><w:r><w:rPr><w:u w:val='single'/></w:rPr><w:t xml:space='preserve'>x" + spaces +
                            "</w:t></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' "
                            "w:left='1440' w:right='1440'/></w:sectPr>";
    const QByteArray rtf = R"({\rtf1\paperw12240\paperh15840\margl1440\margr1440\margt1440{\ul x)" + spaces + "}\\par}";
    // Dark points below the line's first 110 points, and right of its end.
    const auto underlined = [](const QByteArray& file) {
        const auto document = Open(file);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        std::pair<int, int> dark = {0, 0};
        for (int y = 72; y < 100; ++y) {
            for (int x = 90; x < 530; ++x)
                dark.first += qGray(page.pixel(x, y)) < 160;
            for (int x = 545; x < 612; ++x)
                dark.second += qGray(page.pixel(x, y)) < 160;
        }
        return dark;
    };
    for (const bool underlines : {true, false}) {
        const QByteArray docx = Docx(body, {{"settings", underlines ? "<w:compat><w:ulTrailSpace/></w:compat>" : ""}});
        const QByteArray ownRtf = underlines ? rtf : QByteArray(rtf).insert(6, "\\noultrlspc");
        const auto opened = Open(ownRtf);
        const struct {
            const char* Name;
            QByteArray File;
        } cases[] = {{"docx", docx},
                     {"rtf", ownRtf},
                     {"doc", WriteDoc(ReadRtf(AsBytes(ownRtf)))},
                     {"saved docx", WriteDocument(*opened, TDocumentFormat::Docx)},
                     {"saved rtf", WriteDocument(*opened, TDocumentFormat::Rtf)},
                     {"saved doc", WriteDocument(*opened, TDocumentFormat::Doc)}};
        for (const auto& [name, file] : cases) {
            const auto [along, past] = underlined(file);
            if (underlines)
                EXPECT_GE(along, 430) << name;
            else
                EXPECT_EQ(along, 0) << name;
            EXPECT_EQ(past, 0) << name;
        }
    }
}

TEST(PageLayout, GivesEachPageBreakItsPage) {
    const QByteArray pageBreak = "<w:p><w:r><w:br w:type='page'/></w:r></w:p>";
    EXPECT_EQ(PrintedPages(Docx("<w:p><w:r><w:t>one</w:t></w:r></w:p>" + pageBreak + pageBreak +
                                    "<w:p><w:r><w:t>two</w:t></w:r></w:p>",
                                {})),
              QStringList({"one", "", "two"}));
    EXPECT_EQ(PrintedPages(R"({\rtf1 one\page\par\page two\par})"), QStringList({"one", "", "two"}));
}

TEST(PageLayout, SetsFootnotesAtTheFootOfTheirPage) {
    const auto lineCount = [](const QString& page) { return page.count(QRegularExpression("\\bline \\d+")); };
    const QByteArray body = Lines("\\pard", 70);
    const QStringList plain = PrintedPages("{\\rtf1 " + body + "}");
    ASSERT_EQ(plain.size(), 2);
    // The note stands below the text of the page that refers to it, and the lines that its room takes go on to the
    // next page; one referred to on the next page stands there.
    const QByteArray note = "{\\footnote\\pard\\chftn  Note one.\\par}";
    QByteArray noted = body;
    noted.replace("line 3\\par", "line 3\\chftn" + note + "\\par");
    noted.replace("line 60\\par", "line 60\\chftn{\\footnote\\pard\\chftn  Note two.\\par}\\par");
    const QStringList pages = PrintedPages("{\\rtf1 " + noted + "}");
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].endsWith("1 Note one.")) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].endsWith("2 Note two.")) << pages[1].toStdString();
    EXPECT_LT(lineCount(pages[0]), lineCount(plain[0]));
    EXPECT_EQ(lineCount(pages[0]) + lineCount(pages[1]), 70);
    // A note too long for the rest of its page goes on at the foot of the next one.
    const QByteArray longNote = "{\\footnote\\pard\\chftn " + Lines("\\pard note", 40) + "}";
    QByteArray longNoted = body;
    longNoted.replace("line 40\\par", "line 40\\chftn" + longNote + "\\par");
    const QStringList continued = PrintedPages("{\\rtf1 " + longNoted + "}");
    ASSERT_GE(continued.size(), 2);
    EXPECT_TRUE(continued[0].contains("note line 0")) << continued[0].toStdString();
    EXPECT_TRUE(continued[1].endsWith("note line 39")) << continued[1].toStdString();
    EXPECT_EQ(lineCount(continued.join(" ")), 110) << continued.join("\n").toStdString();
    // Endnotes stay at the end; both kinds keep their text when the document is saved.
    const QByteArray docx =
        Docx("<w:p><w:r><w:t>text</w:t></w:r><w:r><w:footnoteReference w:id='1'/></w:r>"
             "<w:r><w:endnoteReference w:id='1'/></w:r></w:p>"
             "<w:p><w:r><w:br w:type='page'/><w:t>more</w:t></w:r></w:p>",
             {{"footnotes", "<w:footnote w:id='1'><w:p><w:r><w:t>Foot.</w:t></w:r></w:p></w:footnote>"},
              {"endnotes", "<w:endnote w:id='1'><w:p><w:r><w:t>End.</w:t></w:r></w:p></w:endnote>"}});
    EXPECT_EQ(PrintedPages(docx), QStringList({"text1i Foot.", "more End."}));
    const QString saved = StoryText(Open(docx)->Model().Body);
    EXPECT_TRUE(saved.contains("Foot.") && saved.contains("End.")) << saved.toStdString();
    // One endless page shows the footnotes after the text.
    const auto flowing = Open(docx);
    flowing->LayOut(400);
    const QTextBlock foot = flowing->find("Foot.").block();
    EXPECT_TRUE(foot.isVisible());
    {
        const TPagination pages(*flowing);
        EXPECT_FALSE(foot.isVisible());
    }
    EXPECT_TRUE(foot.isVisible());
}

TEST(PageLayout, PrintsEachSectionOnItsOwnPaperAtItsOwnWidth) {
    // Portrait A4, then landscape Letter with margins of its own, long enough for more than one of its lower pages,
    // then A4 again.
    const QByteArray words = QByteArray("Wide words run on across the line until the paper ends, and on. ").repeated(4);
    QByteArray portrait, landscape;
    for (int i = 0; i < 3; ++i)
        portrait += "<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>";
    for (int i = 0; i < 30; ++i)
        landscape += "<w:p><w:r><w:t>" + words + "</w:t></w:r></w:p>";
    const QByteArray a4 = "<w:sectPr><w:pgSz w:w='11906' w:h='16838'/>"
                          "<w:pgMar w:left='1440' w:right='1440' w:top='1440' w:bottom='1440'/></w:sectPr>";
    const QByteArray docx = Docx(portrait + "<w:p><w:pPr>" + a4 + "</w:pPr></w:p>" + landscape +
                                     "<w:p><w:pPr><w:sectPr><w:pgSz w:w='15840' w:h='12240' w:orient='landscape'/>"
                                     "<w:pgMar w:left='720' w:right='720' w:top='1080' w:bottom='1080'/>"
                                     "</w:sectPr></w:pPr></w:p>" +
                                     portrait + a4,
                                 {});
    QByteArray rtf = R"({\rtf1\paperw11906\paperh16838\margl1440\margr1440\margt1440\margb1440\sectd )";
    for (int i = 0; i < 3; ++i)
        rtf += "\\pard " + words + "\\par ";
    // Its text is a table here, whose rows move on where a lower page ends.
    rtf += R"(\sect\sectd\lndscpsxn\pgwsxn15840\pghsxn12240\marglsxn720\margrsxn720\margtsxn1080\margbsxn1080 )";
    for (int i = 0; i < 30; ++i)
        rtf += "\\trowd\\cellx14400\\intbl row" + QByteArray::number(i) + ' ' + words + "\\cell\\row ";
    // A section that starts anew has the document's paper.
    rtf += "\\sect\\sectd ";
    for (int i = 0; i < 3; ++i)
        rtf += "\\pard " + words + "\\par ";
    rtf += "}";
    const QRegularExpression pageSize(R"(Page +\d+ size: +([\d.]+) x ([\d.]+))");
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="([\d.]+)">)re");
    for (const QByteArray& file : {docx, rtf}) {
        const auto document = Open(file);
        const TScratchFolder folder;
        const QString pdf = folder.Write("out.pdf", WritePdf(*document, {}).value());
        QStringList sizes;
        for (const auto& match : pageSize.globalMatch(RunProgram("pdfinfo", {"-f", "1", "-l", "9", pdf})))
            sizes << match.captured(1) + 'x' + match.captured(2);
        ASSERT_GE(sizes.size(), 4);
        EXPECT_EQ(sizes.front(), "595x842");
        EXPECT_EQ(sizes.back(), "595x842");
        EXPECT_EQ(sizes.count("792x612"), sizes.size() - 2) << sizes.join(' ');
        // The text of each page keeps within its own margins, and the landscape pages' lines reach across them.
        const QStringList pages = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", pdf, "-"})).split("<page ");
        ASSERT_EQ(pages.size(), sizes.size() + 1);
        for (int page = 1; page < pages.size(); ++page) {
            const bool isWide = page > 1 && page < pages.size() - 1;
            double left = 1e9, right = 0, bottom = 0;
            for (const auto& match : word.globalMatch(pages[page])) {
                left = std::min(left, match.captured(1).toDouble());
                right = std::max(right, match.captured(2).toDouble());
                bottom = std::max(bottom, match.captured(3).toDouble());
            }
            EXPECT_NEAR(left, isWide ? 36 : 72, 1) << page;
            EXPECT_LE(right, (isWide ? 792 - 36 : 595 - 72) + 1) << page;
            EXPECT_GT(right, isWide ? 700 : 480) << page;
            EXPECT_LE(bottom, (isWide ? 612 - 54 : 842 - 72) + 1) << page;
        }
        // Every line is printed.
        const QString printed = QString::fromUtf8(RunProgram("pdftotext", {pdf, "-"})).simplified();
        EXPECT_EQ(printed.count(QStringLiteral("the paper ends, and on.")), 4 * 36);
        // The room that keeps the portrait text narrow is the layout's only.
        const TStory saved = document->Model().Body;
        ASSERT_TRUE(!saved.empty() && saved.front().Paragraph());
        EXPECT_EQ(saved.front().Paragraph()->Style.RightIndent, 0);
    }
}

TEST(PageLayout, MovesATableRowOnWithTheNotesThatItRefersTo) {
    // Below 40 lines of text, a table whose second cell of one row refers to a note; without it, the first page would
    // end with rows 5 of the one-line rows, and with rows 1 of the three-line rows.
    const auto table = [](int rows, int referring, const QByteArray& more) {
        QByteArray content;
        for (int i = 0; i < rows; ++i)
            content += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl row " + QByteArray::number(i) + " a\\cell row " +
                       QByteArray::number(i) + " b" + more +
                       (i == referring ? "\\chftn{\\footnote\\pard\\chftn  The note.\\par}" : "") + "\\cell\\row";
        return "{\\rtf1 " + Lines("\\pard", 40) + content + "\\pard after\\par}";
    };
    const struct {
        const char* Name;
        QByteArray File;
        QString Stays; ///< The last words of the first page.
        QString Moves; ///< The words of the row that go on to the next.
    } cases[] = {
        // The whole row goes on, both cells together.
        {"one-line rows", table(8, 5, ""), "row 4 b", "row 5 a"},
        // The row goes on from the line that refers to the note, in each of its cells.
        {"three-line rows", table(4, 1, "\\line second\\line third"), "row 1 b second", "third1"},
    };
    for (const auto& c : cases) {
        const QStringList pages = PrintedPages(c.File);
        ASSERT_EQ(pages.size(), 2) << c.Name;
        EXPECT_TRUE(pages[0].endsWith(c.Stays)) << c.Name << ": " << pages[0].toStdString();
        EXPECT_FALSE(pages[0].contains(c.Moves) || pages[0].contains("The note.")) << c.Name;
        EXPECT_TRUE(pages[1].contains(c.Moves)) << c.Name << ": " << pages[1].toStdString();
        EXPECT_TRUE(pages[1].contains("after 1 The note.")) << c.Name << ": " << pages[1].toStdString();
    }
}

TEST(PageLayout, MovesARowOnWholeWhereItsLeastHeightHoldsItsLines) {
    // Below 44 lines of text, the first of which refers to a note, a row of three lines of 12 points: the first of
    // them has room on the first page above the note, the other two have not.
    const auto file = [](int leastHeight) {
        return "{\\rtf1 \\pard\\sl-276\\slmult0 line 0\\chftn{\\footnote\\pard\\chftn  The note.\\par}\\par " +
               Lines("\\pard\\sl-276\\slmult0", 43) + "\\trowd\\trrh" + QByteArray::number(leastHeight) +
               "\\cellx4000\\pard\\intbl\\sl-240\\slmult0 top\\par middle\\par bottom\\cell\\row\\pard after\\par}";
    };
    const struct {
        int LeastHeight; ///< In twips; the three lines take 720.
        const char* SecondPage;
    } cases[] = {
        {900, "top middle bottom"},
        {720, "top middle bottom"},
        {600, "middle bottom"},
    };
    for (const auto& [leastHeight, secondPage] : cases) {
        const QStringList pages = PrintedPages(file(leastHeight));
        ASSERT_EQ(pages.size(), 2) << leastHeight;
        EXPECT_TRUE(pages[0].endsWith("The note.")) << leastHeight << ": " << pages[0].toStdString();
        EXPECT_TRUE(pages[1].startsWith(secondPage)) << leastHeight << ": " << pages[1].toStdString();
    }
}

TEST(PageLayout, EndsTheCellsOfARowThatTheNotesBreakAboveThem) {
    // The row's first line has room on the first page above the note, its other two go on on the next.
    const auto document =
        Open("{\\rtf1 \\pard\\sl-276\\slmult0 line 0\\chftn{\\footnote\\pard\\chftn  The note.\\par}\\par " +
             Lines("\\pard\\sl-276\\slmult0", 43) +
             "\\trowd\\clbrdrl\\brdrs\\clbrdrr\\brdrs\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx4000\\pard\\intbl\\sl-"
             "240\\slmult0 "
             "top\\par middle\\par bottom\\cell\\row\\pard after\\par}");
    const TPagination pages(*document);
    ASSERT_EQ(pages.PageCount(), 2);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    const auto isDark = [&](int x, int y) { return qGray(page.pixel(x, y)) < 160; };
    // The rule above the notes, and below it nothing right of its end: the cell's border at its right stops above.
    int rule = -1;
    for (int y = 1000; y > 700 && rule < 0; --y)
        if (std::ranges::all_of(std::views::iota(140, 300), [&](int x) { return isDark(x, y); }))
            rule = y;
    ASSERT_GT(rule, 0);
    int below = 0;
    for (int y = rule + 1; y < 1000; ++y)
        for (int x = 340; x < 800; ++x)
            below += isDark(x, y);
    EXPECT_EQ(below, 0);
}

TEST(PageLayout, PrintsTheHeadsOfALineAcrossBeyondItsBox) {
    // A line of no height, a point wide, with large heads at both ends: a triangle and an oval, 10 points long and
    // wide.
    const auto document = Open(
        "{\\rtf1{\\shp{\\*\\shpinst\\shpleft1440\\shptop720\\shpright5760\\shpbottom720\\shpwr3{\\sp{\\sn shapeType}"
        "{\\sv 20}}{\\sp{\\sn lineWidth}{\\sv 12700}}{\\sp{\\sn lineEndArrowhead}{\\sv 1}}{\\sp{\\sn "
        "lineEndArrowWidth}{\\sv 2}}{\\sp{\\sn lineEndArrowLength}{\\sv 2}}{\\sp{\\sn lineStartArrowhead}{\\sv 4}}"
        "{\\sp{\\sn lineStartArrowWidth}{\\sv 2}}{\\sp{\\sn lineStartArrowLength}{\\sv 2}}}}text\\par}");
    const TPagination pages(*document);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    const auto dark = [&](int y, int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            count += qGray(page.pixel(x, y)) < 160;
        return count;
    };
    int line = -1;
    for (int y = 0; y < 400 && line < 0; ++y)
        if (dark(y, 0, 850) > 250)
            line = y;
    ASSERT_GT(line, 0);
    // Well above the line, only the heads at its two ends are drawn.
    int left = -1, right = -1;
    for (int x = 0; x < 850; ++x)
        if (qGray(page.pixel(x, line - 4)) < 160) {
            right = x;
            if (left < 0)
                left = x;
        }
    ASSERT_GE(left, 0);
    EXPECT_GT(right - left, 250);
    EXPECT_GT(dark(line - 4, left, left + 30), 4);
    EXPECT_GT(dark(line - 4, right - 30, right + 1), 4);
    EXPECT_EQ(dark(line - 4, left + 30, right - 30), 0);
}

TEST(PageLayout, ClosesEachPagesPartOfATableWithOneLine) {
    // 150 shaded rows with borders of 1.5 points: more rows than the layout takes in one piece, over four pages.
    QByteArray rows;
    const QByteArray cell = "\\clcbpat2\\clbrdrt\\brdrs\\brdrw30\\clbrdrl\\brdrs\\brdrw30\\clbrdrb\\brdrs\\brdrw30"
                            "\\clbrdrr\\brdrs\\brdrw30";
    for (int i = 0; i < 150; ++i)
        rows += "\\trowd" + cell + "\\cellx3000" + cell + "\\cellx6000\\pard\\intbl r" + QByteArray::number(i) +
                "\\cell v\\cell\\row\n";
    const auto document = Open("{\\rtf1{\\colortbl;\\red221\\green221\\blue221;\\red221\\green221\\blue221;}" + rows +
                               "\\pard after\\par}");
    const TPagination pages(*document);
    ASSERT_GE(pages.PageCount(), 3);
    const auto isInk = [](QRgb pixel) { return qGray(pixel) < 100; };
    const auto isShaded = [](QRgb pixel) { return qGray(pixel) < 240; };
    for (int number = 0; number < 3; ++number) {
        QImage page(1700, 2200, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, number, page.rect());
        painter.end();
        // The table's outer borders, half way down the page.
        int left = 0, right = page.width() - 1;
        while (left < right && !isInk(page.pixel(left, 1100)))
            ++left;
        while (right > left && !isInk(page.pixel(right, 1100)))
            --right;
        ASSERT_GT(right - left, 500) << number;
        // The lowest line of ink within the table runs across all of it, and no shading is left below it.
        int lowest = page.height() - 1;
        while (lowest > 0 && std::ranges::none_of(std::views::iota(left, right + 1),
                                                  [&](int x) { return isShaded(page.pixel(x, lowest)); }))
            --lowest;
        // Where the edge of a pixel is shaded in part, the line is just above.
        const auto isLine = [&](int y) {
            return std::ranges::count_if(std::views::iota(left, right + 1),
                                         [&](int x) { return isInk(page.pixel(x, y)); }) > (right - left) * 9 / 10;
        };
        EXPECT_TRUE(isLine(lowest) || isLine(lowest - 1)) << "page " << number + 1 << " ends at " << lowest;
        // Each line between rows is drawn once, also where one piece of the table meets the next.
        const int x = right - 20;
        std::vector<int> tops, widths;
        for (int y = 1; y < page.height(); ++y) {
            if (isInk(page.pixel(x, y)) && !isInk(page.pixel(x, y - 1)))
                tops.push_back(y);
            if (!isInk(page.pixel(x, y)) && isInk(page.pixel(x, y - 1)))
                widths.push_back(y - tops.back());
        }
        ASSERT_GT(tops.size(), 20u) << number;
        EXPECT_LE(std::ranges::max(widths), std::ranges::min(widths) + 2) << "page " << number + 1;
        for (size_t i = 2; i < tops.size(); ++i)
            EXPECT_NEAR(tops[i] - tops[i - 1], tops[1] - tops[0], 2) << "page " << number + 1 << " line " << i;
    }
}

TEST(PageLayout, KeepsParagraphsTogetherAsTheyAsk) {
    // The words of each column of the first page, left to right, of a page of Letter with margins of an inch.
    const auto printedColumnsOf = [](const QByteArray& file) {
        QByteArray columns[2] = {" ", " "};
        for (const auto& [word, at] : PrintedWords(file))
            columns[at.x() < 72 + 234 ? 0 : 1] += word.toUtf8() + ' ';
        return std::vector<QByteArray>(std::begin(columns), std::end(columns));
    };
    const auto lineCount = [](const QString& page) { return page.count(QRegularExpression("\\bline \\d+")); };
    const QStringList plain = PrintedPages("{\\rtf1 " + Lines("\\pard", 80) + "}");
    ASSERT_EQ(plain.size(), 2);
    const int perPage = lineCount(plain[0]);
    const struct {
        const char* Name;
        int Free; ///< The lines of the first page that its one-line paragraphs leave to the others.
        QByteArray Others;
        QString Moves; ///< What the second page shows.
    } cases[] = {
        // A heading at the foot of a page goes on with the paragraph after it, and so do those before it that keep
        // with theirs; one before a table goes on with the table.
        {"heading", 1, "\\pard\\keepn Heading\\par\\pard Text\\par", "Heading Text"},
        {"headings", 2, "\\pard\\keepn Part\\par\\pard\\keepn Heading\\par\\pard Text\\par", "Part Heading Text"},
        {"caption", 1, "\\pard\\keepn Caption\\par\\trowd\\cellx3000\\pard\\intbl cell\\cell\\row", "Caption cell"},
        // A paragraph that keeps its lines together goes on whole.
        {"kept lines", 2, "\\pard\\keep a\\line b\\line c\\line d\\par", "a b c d"},
        // No first line stands alone at the foot of a page, and no last line alone at the head of the next: two lines
        // go on together.
        {"orphan", 1, "\\pard\\widctlpar a\\line b\\line c\\par", "a b c"},
        {"widow", 3, "\\pard\\widctlpar a\\line b\\line c\\line d\\par", "c d"},
        {"widow in a document that controls them", 3, "\\widowctrl\\pard a\\line b\\line c\\line d\\par", "c d"},
        // Where a paragraph asks for none of them, the page ends where it is full.
        {"free heading", 1, "\\pard Heading\\par\\pard Text\\par", "Text"},
        {"free widow", 3, "\\widowctrl\\pard\\nowidctlpar a\\line b\\line c\\line d\\par", "d"},
    };
    for (const auto& c : cases) {
        const QByteArray file = "{\\rtf1 " + Lines("\\pard", perPage - c.Free) + c.Others + "\\pard after\\par}";
        const QStringList pages = PrintedPages(file);
        ASSERT_EQ(pages.size(), 2) << c.Name;
        EXPECT_EQ(lineCount(pages[0]), perPage - c.Free) << c.Name;
        EXPECT_EQ(pages[1], c.Moves + " after") << c.Name << ": " << pages[0].right(40).toStdString();
    }
    // In a section of two columns, wherever the column ends.
    for (int fillers = 40; fillers <= 50; ++fillers) {
        QByteArray rtf = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440\\sectd\\cols2 ";
        for (int i = 0; i < fillers; ++i)
            rtf += "\\pard f\\par ";
        for (const QByteArray& column : printedColumnsOf(rtf + "\\pard\\keepn Heading\\par\\pard Text\\par}"))
            EXPECT_TRUE(column.contains("Heading") == column.contains("Text")) << fillers << ": " << column.constData();
        for (const QByteArray& column : printedColumnsOf(rtf + "\\pard\\keep a\\line b\\line c\\line d\\par}"))
            EXPECT_TRUE(column.contains(" a ") == column.contains(" d ")) << fillers << ": " << column.constData();
    }
    // While the user has edits to undo, the text is left as the user made it; its printed pages still keep the
    // heading with its text.
    const QByteArray heading =
        "{\\rtf1 " + Lines("\\pard", perPage - 1) + "\\pard\\keepn Heading\\par\\pard Text\\par}";
    const auto document = Open(heading);
    document->setUndoRedoEnabled(true);
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(" edited");
    const int blocks = document->blockCount();
    const std::optional<QByteArray> pdf = WritePdf(*document, {});
    ASSERT_TRUE(pdf);
    const QStringList pages = QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf)).split(u'\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_EQ(pages[1].simplified(), "Heading Text edited");
    EXPECT_EQ(document->blockCount(), blocks);
    EXPECT_TRUE(document->isUndoAvailable());
}

TEST(PageLayout, FloatsFramedParagraphsAtTheirPlace) {
    const QByteArray section = "<w:sectPr><w:footerReference w:type='default' r:id='footer1'/>"
                               "<w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1440' "
                               "w:right='1440' w:header='720' w:footer='720'/></w:sectPr>";
    QByteArray lines;
    for (int i = 0; i < 80; ++i)
        lines += "<w:p><w:r><w:t>L" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    // A tall page number framed at the right of the footer takes no room from the body, which ends as low as under a
    // footer of an empty line.
    const auto footer = [](const QByteArray& frame) {
        return "<w:p><w:pPr>" + frame +
               "</w:pPr><w:r><w:rPr><w:sz w:val='96'/></w:rPr><w:t>Num</w:t></w:r></w:p><w:p/>";
    };
    const auto firstPage = [&](const QByteArray& footerText) {
        return PrintedPages(Docx(lines + section, {{"footer1", footerText}})).value(0);
    };
    const QString plain = firstPage("<w:p/>");
    const QString framed =
        firstPage(footer("<w:framePr w:wrap='around' w:vAnchor='text' w:hAnchor='margin' w:xAlign='right' w:y='1'/>"));
    QStringList framedWords = framed.split(' ');
    framedWords.removeOne("Num");
    EXPECT_EQ(framedWords.join(' '), plain);
    EXPECT_LT(firstPage(footer("")).size(), plain.size() + 4);
    const auto words = PrintedWords(Docx(
        lines + section,
        {{"footer1", footer("<w:framePr w:wrap='around' w:vAnchor='text' w:hAnchor='margin' w:xAlign='right'/>")}}));
    const auto number = std::ranges::find(words, "Num", &std::pair<QString, QPointF>::first);
    ASSERT_NE(number, words.end());
    EXPECT_GT(number->second.x(), 612 / 2);
    EXPECT_GT(number->second.y(), 792 - 36 - 48);

    // In the body, a frame lies where it says, from the page, the margins or the paragraph after it, and leaves the
    // text its room.
    const struct {
        const char* Frame;
        QPointF Place; ///< In points.
    } cases[] = {
        {"w:hAnchor='page' w:x='4320' w:vAnchor='page' w:y='7200'", {216, 360}},
        {"w:hAnchor='margin' w:xAlign='right' w:vAnchor='margin' w:y='1440'", {612 - 72 - 144, 144}},
        {"w:hAnchor='text' w:x='720' w:vAnchor='text' w:y='720'", {108, 108}},
    };
    for (const auto& c : cases) {
        const auto placed = PrintedWords(Docx("<w:p><w:pPr><w:framePr w:w='2880' w:wrap='none' " + QByteArray(c.Frame) +
                                                  "/></w:pPr><w:r><w:t>Framed</w:t></w:r></w:p>" +
                                                  "<w:p><w:r><w:t>After</w:t></w:r></w:p>" + section,
                                              {{"footer1", "<w:p/>"}}));
        ASSERT_EQ(placed.size(), 2u) << c.Frame;
        std::map<QString, QPointF> at(placed.begin(), placed.end());
        EXPECT_NEAR(at["Framed"].x(), c.Place.x(), 2) << c.Frame;
        EXPECT_NEAR(at["Framed"].y(), c.Place.y(), 3) << c.Frame;
        EXPECT_NEAR(at["After"].y(), 72, 3) << c.Frame;
    }
    // One that the text flows around stands as low on the page as it says, the text beside it.
    QByteArray pageOfLines;
    for (int i = 0; i < 20; ++i)
        pageOfLines += "<w:p><w:r><w:t>L" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    const auto wrapped = PrintedWords(Docx("<w:p><w:pPr><w:framePr w:w='2880' w:h='720' w:wrap='around' "
                                           "w:hAnchor='margin' w:x='0' w:vAnchor='margin' w:y='1080'/></w:pPr><w:r>"
                                           "<w:t>Framed</w:t></w:r></w:p>" +
                                               pageOfLines + section,
                                           {{"footer1", "<w:p/>"}}));
    const auto framedWord = std::ranges::find(wrapped, "Framed", &std::pair<QString, QPointF>::first);
    ASSERT_NE(framedWord, wrapped.end());
    EXPECT_NEAR(framedWord->second.x(), 72, 2);
    EXPECT_NEAR(framedWord->second.y(), 72 + 54, 3);
    int beside = 0;
    for (const auto& [text, at] : wrapped) {
        if (text != "Framed" && at.y() > framedWord->second.y() - 2 && at.y() < framedWord->second.y() + 30) {
            ++beside;
            EXPECT_GT(at.x(), 72 + 144) << text;
        }
    }
    EXPECT_GT(beside, 0);
    // A frame without a size grows with its text, which starts here with an empty paragraph.
    const QByteArray frame = "<w:pPr><w:framePr w:wrap='none' w:hAnchor='page' w:x='4320' w:vAnchor='page' "
                             "w:y='7200'/></w:pPr>";
    const auto grown =
        PrintedWords(Docx("<w:p>" + frame + "</w:p><w:p>" + frame + "<w:r><w:t>Framed</w:t></w:r></w:p>" + section,
                          {{"footer1", "<w:p/>"}}));
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_NEAR(grown[0].second.x(), 216, 2);
    EXPECT_GT(grown[0].second.y(), 360 + 5);
    EXPECT_LT(grown[0].second.y(), 360 + 20);
}

TEST(PageLayout, SetsBoxesAndFramesAgainstThePagesEdgeWhereTheyArePlacedAcrossThePage) {
    QByteArray lines;
    for (int i = 0; i < 8; ++i)
        lines += "<w:p><w:r><w:t>Line" + QByteArray::number(i) + " flows beside the box</w:t></w:r></w:p>";
    const QByteArray section = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                               "w:left='1440' w:right='1440' w:header='720' w:footer='720'/></w:sectPr>";
    const auto frame = [&](const char* place) {
        return Docx("<w:p><w:pPr><w:framePr w:w='2880' w:wrap='around' w:vAnchor='text' " + QByteArray(place) +
                        "/></w:pPr><w:r><w:t>Boxed</w:t></w:r></w:p>" + lines + section,
                    {});
    };
    const auto anchored = [&](const char* across) {
        return Docx("<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='" + QByteArray(across) +
                        "'><wp:align>right</wp:align></wp:positionH><wp:positionV relativeFrom='paragraph'>"
                        "<wp:posOffset>0</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='914400'/>"
                        "<wp:wrapSquare wrapText='bothSides'/><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                        "<w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>"
                        "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>Anchor</w:t></w:r></w:p>" +
                        lines + section,
                    {});
    };
    const QByteArray rtfPage = "{\\rtf1\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440";
    const auto rtfFrame = [&](const char* place) {
        return rtfPage + "\\pard" + place + "\\absw2880 Boxed\\par\\pard " +
               Lines("Text flows beside the box", 8).replace("\\par ", "\\par\\pard ") + "}";
    };
    // The page is 612 points wide, its text 468 from 72; a frame is 144 points wide, a text box 144 with its text
    // 7.2 in from its left.
    const struct {
        const char* Name;
        QByteArray File;
        double Left; ///< Of the word "Boxed".
    } cases[] = {
        {"frame at the page's right", frame("w:hAnchor='page' w:xAlign='right'"), 612 - 144},
        {"frame at the margin's right", frame("w:hAnchor='margin' w:xAlign='right'"), 612 - 72 - 144},
        {"frame at the page's left", frame("w:hAnchor='page' w:xAlign='left'"), 0},
        {"frame a quarter inch into the page", frame("w:hAnchor='page' w:x='360'"), 18},
        {"frame a quarter inch in from the margin", frame("w:hAnchor='margin' w:x='360'"), 72 + 18},
        {"rtf frame at the page's right", rtfFrame("\\phpg\\posxr"), 612 - 144},
        {"rtf frame at the margin's right", rtfFrame("\\phmrg\\posxr"), 612 - 72 - 144},
        {"rtf frame at the page's left", rtfFrame("\\phpg\\posxl"), 0},
        {"box at the page's right", anchored("page"), 612 - 144 + 7.2},
        {"box at the margin's right", anchored("margin"), 612 - 72 - 144 + 7.2},
    };
    for (const auto& c : cases) {
        // Saved, a text box keeps its place.
        const bool isBox = QByteArray(c.Name).startsWith("box");
        for (const auto& [format, file] :
             {std::pair{"as read", c.File},
              std::pair{"saved as doc", WriteDocument(*Open(c.File), TDocumentFormat::Doc)},
              std::pair{"saved as docx", WriteDocument(*Open(c.File), TDocumentFormat::Docx)},
              std::pair{"saved as rtf", WriteDocument(*Open(c.File), TDocumentFormat::Rtf)}}) {
            if (!isBox && file != c.File)
                continue;
            const auto words = PrintedWords(file);
            const auto boxed = std::ranges::find(words, "Boxed", &std::pair<QString, QPointF>::first);
            ASSERT_NE(boxed, words.end()) << c.Name << ' ' << format;
            EXPECT_NEAR(boxed->second.x(), c.Left, 1) << c.Name << ' ' << format;
            // The text beside the box keeps to the other side of it.
            for (const auto& [text, at] : words) {
                if (text.startsWith("Line") && std::abs(at.y() - boxed->second.y()) < 2) {
                    EXPECT_TRUE(at.x() + 20 < boxed->second.x() || at.x() > boxed->second.x() + 140)
                        << c.Name << ' ' << format << ' ' << at.x();
                }
            }
        }
    }
}

TEST(PageLayout, SetsTheTextAboveAndBelowABoxThatItDoesNotFlowBeside) {
    QByteArray lines;
    for (int i = 0; i < 10; ++i)
        lines += "<w:p><w:r><w:t>Line" + QByteArray::number(i) + " passes above or below the box</w:t></w:r></w:p>";
    const QByteArray section = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                               "w:left='1440' w:right='1440' w:header='720' w:footer='720'/></w:sectPr>";
    // A text box two inches wide and one high, at the left or the right of the column.
    const auto drawing = [&](const char* across, const char* wrap) {
        return Docx(lines.left(lines.indexOf("<w:p>", 10)) +
                        "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='column'>" +
                        QByteArray(across) +
                        "</wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>0</wp:posOffset>"
                        "</wp:positionV><wp:extent cx='1828800' cy='914400'/>" +
                        wrap +
                        "<a:graphic><a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed</w:t>"
                        "</w:r></w:p></w:txbxContent></wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor>"
                        "</w:drawing></w:r><w:r><w:t>Anchor</w:t></w:r></w:p>" +
                        lines.mid(lines.indexOf("<w:p>", 10)) + section,
                    {});
    };
    const QByteArray vml = Docx("<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:0;margin-top:0;"
                                "width:144pt;height:72pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t>"
                                "</w:r></w:p></w:txbxContent></v:textbox><w10:wrap type='topAndBottom'/></v:rect>"
                                "</w:pict></w:r><w:r><w:t>Anchor</w:t></w:r></w:p>" +
                                    lines + section,
                                {});
    const QByteArray rtf = R"({\rtf1\paperw12240\paperh15840\margl1440\margr1440\margt1440\margb1440\pard )"
                           R"({\shp{\*\shpinst\shpleft5040\shptop0\shpright7920\shpbottom1440\shpbxcolumn\shpbypara)"
                           R"(\shpwr1{\shptxt\pard Boxed\par}}}Anchor\par )" +
                           Lines("Line passes above or below the box", 10).replace("\\par ", "\\par\\pard ") + "}";
    const struct {
        const char* Name;
        QByteArray File;
        bool IsBeside; ///< Lines run beside the box.
    } cases[] = {
        {"docx box at the left", drawing("<wp:posOffset>0</wp:posOffset>", "<wp:wrapTopAndBottom/>"), false},
        {"docx box at the right", drawing("<wp:align>right</wp:align>", "<wp:wrapTopAndBottom/>"), false},
        {"docx box in the middle", drawing("<wp:posOffset>1828800</wp:posOffset>", "<wp:wrapTopAndBottom/>"), false},
        {"vml box", vml, false},
        {"rtf shape", rtf, false},
        {"docx box that the text flows beside", drawing("<wp:posOffset>0</wp:posOffset>", "<wp:wrapSquare/>"), true},
    };
    // The page's text is 468 points wide from 72; the box 144 wide and 72 high.
    for (const auto& c : cases) {
        for (const auto& [format, file] :
             {std::pair{"as read", c.File},
              std::pair{"saved as doc", WriteDocument(*Open(c.File), TDocumentFormat::Doc)},
              std::pair{"saved as docx", WriteDocument(*Open(c.File), TDocumentFormat::Docx)},
              std::pair{"saved as rtf", WriteDocument(*Open(c.File), TDocumentFormat::Rtf)}}) {
            const auto words = PrintedWords(file);
            const auto boxed = std::ranges::find(words, "Boxed", &std::pair<QString, QPointF>::first);
            ASSERT_NE(boxed, words.end()) << c.Name << ' ' << format;
            int beside = 0, below = 0;
            for (const auto& [text, at] : words) {
                if (!text.startsWith("Line") && text != u"Anchor")
                    continue;
                // Every line starts at the margin, and none stands beside the box.
                const bool isBeside = at.y() > boxed->second.y() - 6 && at.y() < boxed->second.y() + 66;
                beside += isBeside;
                below += at.y() >= boxed->second.y() + 66;
                if (!c.IsBeside) {
                    EXPECT_NEAR(at.x(), 72, 1) << c.Name << ' ' << format << ' ' << text.toStdString();
                }
            }
            EXPECT_EQ(beside > 0, c.IsBeside) << c.Name << ' ' << format;
            EXPECT_GT(below, 3) << c.Name << ' ' << format;
        }
    }
    // A box placed half its height above its anchor, after a first line: the anchor's text starts below the box, which
    // reaches half its height down from the anchor's top.
    const auto raised = [&](int down) {
        const auto words =
            PrintedWords(Docx("<w:p><w:r><w:t>First</w:t></w:r></w:p><w:p><w:r><w:pict><v:rect style='position:"
                              "absolute;margin-left:0;margin-top:" +
                                  QByteArray::number(down) +
                                  "pt;width:144pt;height:72pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t>"
                                  "</w:r></w:p></w:txbxContent></v:textbox><w10:wrap type='topAndBottom'/></v:rect>"
                                  "</w:pict></w:r><w:r><w:t>Anchor</w:t></w:r></w:p>" +
                                  section,
                              {}));
        std::map<QString, QPointF> at(words.begin(), words.end());
        return std::pair(at["First"].y(), at["Anchor"].y());
    };
    const auto [first, anchored] = raised(0);
    EXPECT_NEAR(anchored - first, 14 + 72, 6);
    EXPECT_NEAR(raised(-36).second, anchored - 36, 1.5);
    EXPECT_NEAR(raised(-36).first, first, 0.5);
}

TEST(PageLayout, KeepsTheRoomBelowABoxThatTheTextPassesAboveAndBelowWhenTheTextAfterItIsLaidOutAgain) {
    // A box an inch high at its anchor or raised half an inch above it, which the text passes above and below; then an
    // edit at the end lays the text out again from a later place.
    for (const int down : {0, -36}) {
        const auto document = Open(Docx(
            "<w:p><w:r><w:t>First</w:t></w:r></w:p><w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:0;"
            "margin-top:" +
                QByteArray::number(down) +
                "pt;width:144pt;height:72pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p>"
                "</w:txbxContent></v:textbox><w10:wrap type='topAndBottom'/></v:rect></w:pict></w:r><w:r><w:t>Anchor"
                "</w:t></w:r></w:p>" +
                "<w:p><w:r><w:t>After</w:t></w:r></w:p><w:p><w:r><w:t>End</w:t></w:r></w:p>"
                "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1440' "
                "w:right='1440' w:header='720' w:footer='720'/></w:sectPr>",
            {}));
        const auto placesOf = [&] {
            std::map<QString, double> at;
            for (const auto& [word, place] : PrintedWords(*document))
                at.try_emplace(word, place.y());
            return at;
        };
        const std::map<QString, double> before = placesOf();
        ASSERT_TRUE(before.contains("Anchor") && before.contains("Boxed")) << down;
        EXPECT_GT(before.at("Anchor"), before.at("Boxed") + 66) << down;
        QTextCursor end(document.get());
        end.movePosition(QTextCursor::End);
        end.insertText(" edited");
        std::map<QString, double> after = placesOf();
        EXPECT_NEAR(after["Anchor"], before.at("Anchor"), 0.5) << down;
        EXPECT_NEAR(after["After"], before.at("After"), 0.5) << down;
    }
}

TEST(PageLayout, SetsTheLineOfAnEmptyAnchorAboveABoxPlacedLowerThanIt) {
    // A box an inch high that the text passes above and below, anchored in an empty paragraph, placed at the
    // paragraph's top or 18 points lower: there the empty line fits above the box, and the text after it follows the
    // box at once.
    const auto placesOf = [](int down) {
        std::map<QString, double> at;
        for (const auto& [word, place] : PrintedWords(Docx(
                 "<w:p><w:r><w:t>First</w:t></w:r></w:p><w:p><w:r><w:t>Second</w:t></w:r></w:p><w:p><w:r><w:pict>"
                 "<v:rect style='position:absolute;margin-left:0;margin-top:" +
                     QByteArray::number(down) +
                     "pt;width:144pt;height:72pt'><v:textbox><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p>"
                     "</w:txbxContent></v:textbox><w10:wrap type='topAndBottom'/></v:rect></w:pict></w:r></w:p><w:p>"
                     "<w:r><w:t>After</w:t></w:r></w:p>",
                 {})))
            at.try_emplace(word, place.y());
        return at;
    };
    std::map<QString, double> atTop = placesOf(0);
    std::map<QString, double> lower = placesOf(18);
    const double line = atTop["Second"] - atTop["First"];
    ASSERT_GT(line, 10);
    EXPECT_NEAR(atTop["After"] - atTop["Second"], line + 72 + line, 2);
    EXPECT_NEAR(lower["After"] - lower["Second"], line + 18 + 72, 2);
}

TEST(PageLayout, PrintsAllTheTextAfterATableWhoseRowsAreMeasured) {
    // Rows with space around their text, whose heights Qt rounds, and pages of paragraphs after them.
    QByteArray rows;
    for (int i = 0; i < 5; ++i)
        rows += "<w:tr><w:tc><w:p><w:pPr><w:spacing w:before='40' w:after='40'/></w:pPr><w:r><w:t>Cell</w:t></w:r>"
                "</w:p></w:tc><w:tc><w:p><w:r><w:t>Cell</w:t></w:r></w:p></w:tc></w:tr>";
    QByteArray paragraphs;
    for (int i = 0; i < 100; ++i)
        paragraphs += "<w:p><w:r><w:rPr><w:rFonts w:ascii='Liberation Sans' w:hAnsi='Liberation Sans'/><w:sz "
                      "w:val='18'/></w:rPr><w:t>Paragraph " +
                      QByteArray::number(i) + "</w:t></w:r></w:p>";
    const QByteArray file =
        Docx("<w:p><w:r><w:t>Start</w:t></w:r></w:p><w:tbl><w:tblPr><w:tblW w:w='9000' w:type='dxa'/><w:tblBorders>"
             "<w:top w:val='single' w:sz='4'/><w:bottom w:val='single' w:sz='4'/></w:tblBorders></w:tblPr><w:tblGrid>"
             "<w:gridCol w:w='4500'/><w:gridCol w:w='4500'/></w:tblGrid>" +
                 rows + "</w:tbl>" + paragraphs,
             {});
    const auto words = PrintedWords(file);
    EXPECT_EQ(std::ranges::count(words, "Paragraph", &std::pair<QString, QPointF>::first), 100);
    EXPECT_EQ(std::ranges::count(words, "99", &std::pair<QString, QPointF>::first), 1);
}

TEST(PageLayout, SetsTheBoxesOfAHeaderAtTheirHeight) {
    // A text box beside the header's text, placed from its paragraph, the margin or the page; the header stands half
    // an inch down, the text an inch.
    const auto header = [](const char* from, int down) {
        return Docx("<w:p><w:r><w:t>Body</w:t></w:r></w:p><w:sectPr><w:headerReference w:type='default' "
                    "r:id='header1'/><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                    "w:left='1440' w:right='1440' w:header='720'/></w:sectPr>",
                    {{"header1", "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='column'>"
                                 "<wp:align>right</wp:align></wp:positionH><wp:positionV relativeFrom='" +
                                     QByteArray(from) + "'><wp:posOffset>" + QByteArray::number(down * 12700) +
                                     "</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='254000'/>"
                                     "<wp:wrapSquare wrapText='bothSides'/><a:graphic><a:graphicData><wps:wsp>"
                                     "<wps:txbx><w:txbxContent><w:p><w:r><w:t>Logo</w:t></w:r></w:p></w:txbxContent>"
                                     "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>"
                                     "<w:r><w:t>Head</w:t></w:r></w:p>"}});
    };
    const auto placeOf = [](const QByteArray& file, const char* word) {
        for (const auto& [text, at] : PrintedWords(file))
            if (text == QLatin1String(word))
                return at;
        return QPointF(-1, -1);
    };
    const QPointF atAnchor = placeOf(header("paragraph", 0), "Logo");
    ASSERT_GT(atAnchor.y(), 0);
    EXPECT_NEAR(atAnchor.y(), placeOf(header("paragraph", 0), "Head").y(), 2);
    const double inset = atAnchor.y() - 36;
    const struct {
        const char* From;
        int Down;
        double Top; ///< Of the box, in points.
    } cases[] = {
        {"paragraph", -20, 16},
        {"page", 10, 10},
        {"margin", -60, 12},
        {"paragraph", 10, 46},
    };
    for (const auto& c : cases) {
        const QByteArray file = header(c.From, c.Down);
        const QPointF logo = placeOf(file, "Logo");
        EXPECT_NEAR(logo.y(), c.Top + inset, 1.5) << c.From << ' ' << c.Down;
        EXPECT_NEAR(logo.x(), atAnchor.x(), 1.5) << c.From << ' ' << c.Down;
        // The header's text and the body keep their places.
        EXPECT_NEAR(placeOf(file, "Head").y(), 36, 2) << c.From << ' ' << c.Down;
        EXPECT_NEAR(placeOf(file, "Body").y(), 72, 2) << c.From << ' ' << c.Down;
    }
}

TEST(PageLayout, SetsFloatingBoxesAndTablesWhereTheirPlaceSaysAndKeepsTheirDistancesFromTheText) {
    QByteArray lines;
    for (int i = 0; i < 12; ++i)
        lines += "<w:p><w:r><w:t>Line" + QByteArray::number(i) + " flows beside the box</w:t></w:r></w:p>";
    const QByteArray section = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                               "w:left='1800' w:right='1080' w:header='720' w:footer='720'/></w:sectPr>";
    // Margins of 150 and 36 points leave the text 426 points.
    const QByteArray wideLeft = "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                                "w:left='3000' w:right='720' w:header='720' w:footer='720'/></w:sectPr>";
    // A text box 144 points wide and 72 high, its text 7.2 points in from its left.
    // An alignment in place of an offset across, where `left` is negative.
    const auto anchor = [](const char* across, int left, int down, const char* downFrom = "paragraph") {
        const QByteArray acrossPlace = left < 0
                                           ? QByteArray("<wp:align>center</wp:align>")
                                           : "<wp:posOffset>" + QByteArray::number(left * 12700) + "</wp:posOffset>";
        return "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='" + QByteArray(across) +
               "'>" + acrossPlace + "</wp:positionH><wp:positionV relativeFrom='" + downFrom + "'><wp:posOffset>" +
               QByteArray::number(down * 12700) +
               "</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='914400'/>"
               "<wp:wrapSquare wrapText='bothSides'/><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
               "<w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>"
               "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>Anchor</w:t></w:r></w:p>";
    };
    const auto anchored = [&](const char* across, int left, int down, const QByteArray& page = {},
                              const char* downFrom = "paragraph") {
        return Docx(anchor(across, left, down, downFrom) + lines + (page.isEmpty() ? section : page), {});
    };
    // A table of one row of two cells, 144 points wide, placed for the text to flow beside it.
    const auto placed = [&](const char* place) {
        return Docx("<w:tbl><w:tblPr><w:tblpPr " + QByteArray(place) +
                        "/></w:tblPr><w:tblGrid><w:gridCol w:w='1440'/><w:gridCol w:w='1440'/></w:tblGrid><w:tr>"
                        "<w:tc><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl>" +
                        lines + section,
                    {});
    };
    // The page is 612 points wide, its text 468 from 90, and the first line at 72.
    const struct {
        const char* Name;
        QByteArray File;
        QPointF At;          ///< Of the word "Boxed", where it is known; otherwise its height below the anchor.
        double BesideLeft;   ///< Where the lines beside it start; 0 where they end before it.
        double BesideRight;  ///< Where the lines beside it end, at most; 0 where they start after it.
        bool IsSaved = true; ///< Its place is kept by the three writers.
        double Height = 72;  ///< Of the box or the table, in points.
    } cases[] = {
        {"box at the right, placed from the page's edge", anchored("page", 360, 0), {360 + 7.2, 0}, 90, 360 - 5},
        {"box at the right, placed from the margin", anchored("margin", 216, 0), {90 + 216 + 7.2, 0}, 90, 306 - 5},
        {"box at the left, placed from the margin", anchored("margin", 100, 0), {90 + 100 + 7.2, 0}, 90 + 244 + 9, 0},
        {"box reaching into the right margin", anchored("column", 360, 0), {90 + 360 + 7.2, 0}, 90, 450 - 5},
        {"box a line below its anchor", anchored("column", 0, 15), {97.2, 15}, 90 + 144 + 9, 0},
        {"box an inch below its anchor", anchored("column", 0, 72), {97.2, 72}, 90 + 144 + 9, 0},
        {"box placed down from the margin", anchored("column", 0, 60, {}, "margin"), {97.2, 60}, 90 + 144 + 9, 0},
        {"box placed down from the page", anchored("column", 0, 130, {}, "page"), {97.2, 130 - 72}, 90 + 144 + 9, 0},
        // One so wide leaves the lines beside it a word or two: it stays within about a line of its anchor.
        {"wide box placed down from the margin",
         Docx(QByteArray(anchor("column", 0, 60, "margin")).replace("cx='1828800'", "cx='5080000'") + lines + section,
              {}),
         {97.2, 0},
         90 + 400 + 9,
         0},
        {"box placed down from the top margin's area",
         anchored("column", 0, 100, {}, "topMargin"),
         {97.2, 100 - 72},
         90 + 144 + 9,
         0},
        // Qt lets the text flow at its right only.
        {"box centred on the text", anchored("margin", -1, 0), {90 + 162 + 7.2, 0}, 90 + 162 + 144 + 9, 0},
        {"box centred on the page", anchored("page", -1, 0), {234 + 7.2, 0}, 234 + 144 + 9, 0},
        // Its middle lies left of the text's, counted from the section's own margin.
        {"box at the left, placed from the page's edge beside a wide margin",
         anchored("page", 280, 0, wideLeft),
         {280 + 7.2, 0},
         280 + 144 + 9,
         0},
        {"table a line below its paragraph",
         placed("w:vertAnchor='text' w:horzAnchor='margin' w:tblpY='300'"),
         {0, 15},
         90 + 144,
         0,
         false,
         14},
        {"table placed two inches in from the margin",
         placed("w:vertAnchor='text' w:horzAnchor='margin' w:tblpX='2880'"),
         {90 + 144 + 5.4, 0},
         90 + 288,
         0,
         false,
         14},
        {"table keeping its distance from the text",
         placed("w:vertAnchor='text' w:horzAnchor='margin' w:rightFromText='1440'"),
         {0, 0},
         90 + 144 + 72,
         0,
         false,
         14},
    };
    for (const auto& c : cases) {
        for (const auto& [format, file] :
             {std::pair{"as read", c.File},
              std::pair{"saved as doc", WriteDocument(*Open(c.File), TDocumentFormat::Doc)},
              std::pair{"saved as docx", WriteDocument(*Open(c.File), TDocumentFormat::Docx)},
              std::pair{"saved as rtf", WriteDocument(*Open(c.File), TDocumentFormat::Rtf)}}) {
            if (!c.IsSaved && file != c.File)
                continue;
            const auto words = PrintedWords(file);
            const auto boxed = std::ranges::find(words, "Boxed", &std::pair<QString, QPointF>::first);
            const auto first = std::ranges::find_if(
                words, [](const auto& word) { return word.first == "Anchor" || word.first == "Line0"; });
            ASSERT_NE(boxed, words.end()) << c.Name << ' ' << format;
            ASSERT_NE(first, words.end()) << c.Name << ' ' << format;
            if (c.At.x() > 0) {
                EXPECT_NEAR(boxed->second.x(), c.At.x(), 1) << c.Name << ' ' << format;
            }
            EXPECT_NEAR(boxed->second.y() - first->second.y(), c.At.y(), 3) << c.Name << ' ' << format;
            // The lines beside it keep to the other side of it.
            int beside = 0;
            for (const auto& [text, at] : words) {
                if (text == "Boxed" || at.y() < boxed->second.y() - 10 || at.y() > boxed->second.y() + c.Height - 4)
                    continue;
                beside += text.startsWith("Line") || text == "Anchor";
                if (c.BesideLeft > 0) {
                    EXPECT_GT(at.x(), c.BesideLeft - 2) << c.Name << ' ' << format << ' ' << text;
                }
                if (c.BesideRight > 0) {
                    EXPECT_LT(at.x(), c.BesideRight) << c.Name << ' ' << format << ' ' << text;
                }
            }
            EXPECT_EQ(beside > 0, c.BesideLeft > 0 || c.BesideRight > 0) << c.Name << ' ' << format;
        }
    }
    // A box in a header keeps to its side by the margins of its section too.
    QByteArray headed = wideLeft;
    headed.insert(headed.indexOf("<w:pgSz"), "<w:headerReference w:type='default' r:id='header1'/>");
    const auto words = PrintedWords(Docx("<w:p/>" + headed, {{"header1", anchor("page", 280, 0) + lines}}));
    const auto boxed = std::ranges::find(words, "Boxed", &std::pair<QString, QPointF>::first);
    ASSERT_NE(boxed, words.end());
    EXPECT_NEAR(boxed->second.x(), 280 + 7.2, 1);
    int beside = 0;
    for (const auto& [text, at] : words) {
        if (text.startsWith("Line") && at.y() < boxed->second.y() + 60) {
            ++beside;
            EXPECT_GT(at.x(), 280 + 144 + 9 - 2) << text;
        }
    }
    EXPECT_GT(beside, 0);
}

TEST(PageLayout, SetsABoxPlacedFromItsParagraphAboveItOrFarBelowItAtItsPlace) {
    // Lines of 11.5 points from 72 down; the box, 144 points wide and 72 high, is anchored in the ninth paragraph,
    // which may hold nothing else, as may the third to the seventh. In the first of two columns, the lines are a word
    // each.
    const auto file = [](int down, bool isAnchorEmpty, bool isInColumns, bool areAboveEmpty) {
        QByteArray body;
        for (int i = 0; i < 40; ++i) {
            QByteArray box;
            if (i == 8)
                box = "<w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='column'><wp:posOffset>0"
                      "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='paragraph'><wp:posOffset>" +
                      QByteArray::number(down * 12700) +
                      "</wp:posOffset></wp:positionV><wp:extent cx='1828800' cy='914400'/>"
                      "<wp:wrapSquare wrapText='bothSides'/><a:graphic><a:graphicData><wps:wsp><wps:txbx>"
                      "<w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></wps:txbx></wps:wsp>"
                      "</a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>";
            const QByteArray text = "<w:r><w:t>Line" + QByteArray::number(i) +
                                    (isInColumns ? "" : " flows beside the box") + "</w:t></w:r>";
            const bool isEmpty = (i == 8 && isAnchorEmpty) || (i >= 2 && i <= 6 && areAboveEmpty);
            body += "<w:p>" + box + (isEmpty ? QByteArray() : text) + "</w:p>";
        }
        return Docx(body +
                        "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' "
                        "w:left='1800' w:right='1080' w:header='720' w:footer='720'/>" +
                        (isInColumns ? "<w:cols w:num='2' w:space='720'/>" : "") + "</w:sectPr>",
                    {});
    };
    const struct {
        int Down;
        bool IsAnchorEmpty;
        bool IsInColumns = false;
        bool AreAboveEmpty = false;
    } cases[] = {{-75, false}, {-30, false}, {120, false},       {150, false},
                 {-75, true},  {150, true},  {-75, false, true}, {-30, false, false, true}};
    for (const auto [down, isAnchorEmpty, isInColumns, areAboveEmpty] : cases) {
        const QByteArray docx = file(down, isAnchorEmpty, isInColumns, areAboveEmpty);
        const auto opened = Open(docx);
        for (const auto& [format, printed] :
             {std::pair{"as read", docx}, std::pair{"saved as docx", WriteDocument(*opened, TDocumentFormat::Docx)},
              std::pair{"saved as rtf", WriteDocument(*opened, TDocumentFormat::Rtf)},
              std::pair{"saved as doc", WriteDocument(*opened, TDocumentFormat::Doc)}}) {
            const auto words = PrintedWords(printed);
            const auto at = [&](const QString& word) {
                const auto found = std::ranges::find(words, word, &std::pair<QString, QPointF>::first);
                return found == words.end() ? QPointF(-1, -1) : found->second;
            };
            const QPointF boxed = at("Boxed");
            const QPointF anchor = isAnchorEmpty ? at("Line7") + QPointF(0, 11.5) : at("Line8");

            ASSERT_GE(boxed.y(), 0) << down << isAnchorEmpty << ' ' << format;
            EXPECT_NEAR(boxed.y() - anchor.y(), down, 3) << down << isAnchorEmpty << ' ' << format;
            EXPECT_NEAR(boxed.x(), 90 + 7.2, 1) << down << isAnchorEmpty << ' ' << format;
            // The lines keep their places, and those beside it, and only those, start right of it.
            int beside = 0;
            for (int i = 0; i < 40; ++i) {
                if ((i == 8 && isAnchorEmpty) || (i >= 2 && i <= 6 && areAboveEmpty))
                    continue;
                const QPointF line = at(QString("Line%1").arg(i));
                ASSERT_GE(line.y(), 0) << down << isAnchorEmpty << ' ' << format << ' ' << i;
                EXPECT_NEAR(line.y() - at("Line0").y(), 11.5 * i, 1)
                    << down << isAnchorEmpty << ' ' << format << ' ' << i;
                const bool isBeside = line.y() > boxed.y() - 12 && line.y() < boxed.y() + 72 - 4;
                // A line that just meets its foot may go either way.
                if (!isBeside && line.y() > boxed.y() && line.y() < boxed.y() + 72 + 4)
                    continue;
                beside += isBeside;
                EXPECT_NEAR(line.x(), isBeside ? 90 + 144 + 9 : 90, 2)
                    << down << isAnchorEmpty << ' ' << format << ' ' << i;
            }
            EXPECT_GE(beside, 4) << down << isAnchorEmpty << ' ' << format;
        }
        // Saved, the box keeps its own paragraph and its offset.
        const TStory body = opened->Model().Body;
        const auto box = std::ranges::find_if(body, [](const TStoryBlock& block) { return block.Table(); });
        ASSERT_NE(box, body.end()) << down;
        ASSERT_NE(box + 1, body.end()) << down;
        ASSERT_TRUE((box + 1)->Paragraph()) << down;
        EXPECT_EQ(StoryText({*(box + 1)}).trimmed(), isAnchorEmpty ? ""
                                                     : isInColumns ? "Line8"
                                                                   : "Line8 flows beside the box")
            << down;
        EXPECT_EQ(box->Table()->Place.Offset.y(), down * 20) << down;
        // As many paragraphs as where the box stays at its anchor.
        const auto paragraphs = [](const TStory& story) {
            return std::ranges::count_if(story, [](const TStoryBlock& block) { return block.Paragraph(); });
        };
        EXPECT_EQ(paragraphs(body), paragraphs(Open(file(0, isAnchorEmpty, isInColumns, areAboveEmpty))->Model().Body))
            << down;
        EXPECT_GE(paragraphs(body), 40) << down;
    }
}

TEST(PageLayout, KeepsTheRoomOfABoxAtItsPlaceOnThePagesOfTheWindow) {
    QByteArray lines;
    for (int i = 0; i < 12; ++i)
        lines += "<w:p><w:r><w:t>Line" + QByteArray::number(i) + "</w:t></w:r></w:p>";
    // A box 144 points wide and 72 high at the margin's left, 60 points below its top.
    const auto document = Open(Docx(
        "<w:p><w:r><w:drawing><wp:anchor behindDoc='0'><wp:positionH relativeFrom='margin'><wp:posOffset>0"
        "</wp:posOffset></wp:positionH><wp:positionV relativeFrom='margin'><wp:posOffset>762000</wp:posOffset>"
        "</wp:positionV><wp:extent cx='1828800' cy='914400'/><wp:wrapSquare wrapText='bothSides'/><a:graphic>"
        "<a:graphicData><wps:wsp><wps:txbx><w:txbxContent><w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent>"
        "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r><w:r><w:t>Anchor</w:t></w:r>"
        "</w:p>" +
            lines +
            "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:bottom='1440' w:left='1440' "
            "w:right='1440' w:header='720' w:footer='720'/></w:sectPr>",
        {}));
    // Where each line starts, and how far down, in points from the text's top left.
    const auto lineStarts = [&] {
        std::map<QString, QPointF> starts;
        const QAbstractTextDocumentLayout& layout = *document->documentLayout();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (!block.text().startsWith("Line") || block.layout()->lineCount() == 0)
                continue;
            const QPointF at = layout.blockBoundingRect(block).topLeft() + block.layout()->lineAt(0).position();
            starts[block.text()] = at * TRichDocument::TwipsPerLayoutUnit / TwipsPerPoint - QPointF(72, 72);
        }
        return starts;
    };
    // Laid out on pages after flowing, as the window shows them, the lines beside the box start right of it, and
    // the lines below it at the margin. Those between the anchor and the box keep its room too.
    document->LayOut(400);
    document->LayOut(std::nullopt);
    int beside = 0;
    for (const auto& [text, at] : lineStarts()) {
        if (at.y() > 60 + 2 && at.y() < 60 + 72 - 12) {
            ++beside;
            EXPECT_GT(at.x(), 144) << text.toStdString();
        } else if (at.y() > 60 + 72 + 2) {
            EXPECT_LT(at.x(), 1) << text.toStdString();
        }
    }
    EXPECT_GT(beside, 2);
    // The text that flows without pages flows beside the box at its anchor.
    document->LayOut(936);
    EXPECT_GT(lineStarts()["Line0"].x(), 144);
}

TEST(PageLayout, TurnsTheLinesOfCellsAndTextBoxes) {
    const QByteArray words = "alpha beta gamma";
    const auto docxCell = [&](const char* direction) {
        return Docx("<w:tbl><w:tblGrid><w:gridCol w:w='1440'/><w:gridCol w:w='1440'/></w:tblGrid><w:tr><w:tc><w:tcPr>"
                    "<w:textDirection w:val='" +
                        QByteArray(direction) + "'/></w:tcPr><w:p><w:r><w:t>" + words +
                        "</w:t></w:r></w:p></w:tc><w:tc><w:p/></w:tc></w:tr></w:tbl><w:p><w:r><w:t>after</w:t>"
                        "</w:r></w:p>",
                    {});
    };
    const auto rtfCell = [&](const char* flow) {
        return "{\\rtf1\\fs24\\trowd" + QByteArray(flow) + "\\cellx1440\\cellx2880\\pard\\intbl " + words +
               "\\cell\\cell\\row\\pard after\\par}";
    };
    const auto vmlBox = [&](const char* flow) {
        return Docx("<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:100pt;margin-top:100pt;"
                    "width:40pt;height:200pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:"
                    "page'><v:textbox style='" +
                        QByteArray(flow) + "'><w:txbxContent><w:p><w:r><w:t>" + words +
                        "</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict></w:r><w:r><w:t>after</w:t>"
                        "</w:r></w:p>",
                    {});
    };
    const struct {
        const char* Name;
        QByteArray File;
        bool RunsUpward;
        bool IsCell;
    } cases[] = {
        {"docx btLr", docxCell("btLr"), true, true},
        {"docx tbRl", docxCell("tbRl"), false, true},
        {"rtf cltxbtlr", rtfCell("\\cltxbtlr"), true, true},
        {"rtf cltxtbrl", rtfCell("\\cltxtbrl"), false, true},
        {"vml upward", vmlBox("layout-flow:vertical;mso-layout-flow-alt:bottom-to-top"), true, false},
        {"vml downward", vmlBox("layout-flow:vertical"), false, false},
    };
    for (const auto& c : cases) {
        const auto printed = PrintedWords(c.File);
        const auto at = [&](const QString& text) {
            const auto found = std::ranges::find(printed, text, &std::pair<QString, QPointF>::first);
            return found == printed.end() ? QPointF(-1, -1) : found->second;
        };
        const QPointF alpha = at("alpha"), beta = at("beta"), gamma = at("gamma"), after = at("after");
        ASSERT_GE(alpha.x(), 0) << c.Name;
        // The words of one line stand one above the other, in the order of their flow.
        EXPECT_NEAR(alpha.x(), gamma.x(), 1) << c.Name;
        EXPECT_EQ(alpha.y() > beta.y() && beta.y() > gamma.y(), c.RunsUpward) << c.Name;
        EXPECT_EQ(alpha.y() < beta.y() && beta.y() < gamma.y(), !c.RunsUpward) << c.Name;
        // The row is as high as its turned line is long, and the text after it lies below.
        EXPECT_TRUE(!c.IsCell || after.y() > std::max(alpha.y(), gamma.y()) + 20) << c.Name;
        // Saving keeps the flow of the lines of the cell or the box.
        for (const TDocumentFormat format : {TDocumentFormat::Docx, TDocumentFormat::Doc, TDocumentFormat::Rtf}) {
            const auto saved = Open(WriteDocument(*Open(c.File), format));
            EXPECT_EQ(FlowOf(saved->Model().Body, words), c.RunsUpward ? TTextFlow::Upward : TTextFlow::Downward)
                << c.Name << ' ' << int(format);
        }

        // The ink of the turned words is far higher than it is wide.
        const auto document = Open(c.File);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        QRect ink;
        const int above = c.IsCell ? int(after.y()) - 2 : page.height();
        for (int y = 0; y < above; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 128 && !(!c.IsCell && std::abs(y - after.y() - 5) < 10))
                    ink |= QRect(x, y, 1, 1);
        EXPECT_GT(ink.height(), 4 * ink.width()) << c.Name << " " << ink.width() << "x" << ink.height();
    }
    // A box only as wide as its three turned lines shows them all: they are not clipped as lines across it would be.
    const auto narrow = PrintedWords(
        Docx("<w:p><w:r><w:pict><v:rect style='position:absolute;margin-left:100pt;margin-top:100pt;width:48pt;"
             "height:30pt;mso-position-horizontal-relative:page;mso-position-vertical-relative:page'><v:textbox "
             "style='layout-flow:vertical'><w:txbxContent><w:p><w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>two"
             "</w:t></w:r></w:p><w:p><w:r><w:t>three</w:t></w:r></w:p></w:txbxContent></v:textbox></v:rect></w:pict>"
             "</w:r></w:p>",
             {}));
    EXPECT_EQ(narrow.size(), 3u);
}

TEST(PageLayout, GivesALaterRowOfATableItsOwnCellMargins) {
    // The second row keeps its cells' text 18 points from their edge, the others 5.4; Word reads each row's own.
    const QByteArray rtf =
        "{\\rtf1\\fs20\\trowd\\trgaph108\\cellx2880\\pard\\intbl first\\cell\\row\\trowd\\trgaph108"
        "\\trpaddl360\\trpaddfl3\\cellx2880\\pard\\intbl second\\cell\\row\\trowd\\trgaph108\\cellx2880"
        "\\pard\\intbl third\\cell\\row}";
    const auto opened = Open(rtf);
    const struct {
        const char* Name;
        QByteArray File;
    } cases[] = {{"rtf", rtf},
                 {"doc", WriteDoc(ReadRtf(AsBytes(rtf)))},
                 {"saved docx", WriteDocument(*opened, TDocumentFormat::Docx)},
                 {"saved rtf", WriteDocument(*opened, TDocumentFormat::Rtf)}};
    for (const auto& [name, file] : cases) {
        std::map<QString, double> lefts;
        for (const auto& [word, at] : PrintedWords(file))
            lefts[word] = at.x();
        ASSERT_EQ(lefts.size(), 3u) << name;
        EXPECT_NEAR(lefts["second"] - lefts["first"], 18 - 5.4, 0.5) << name;
        EXPECT_NEAR(lefts["third"], lefts["first"], 0.5) << name;
    }
}

TEST(PageLayout, KeepsTheSpaceBeforeAParagraphThatFollowsATable) {
    // The paragraph after the table asks for 12 points above it.
    const auto rtf = [](const char* space) {
        return "{\\rtf1\\trowd\\trgaph108\\cellx3000\\pard\\intbl cell\\cell\\row\\pard" + QByteArray(space) +
               " after\\par}";
    };
    const auto docx = [](const char* space) {
        return Docx("<w:tbl><w:tblGrid><w:gridCol w:w='3000'/></w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r>"
                    "</w:p></w:tc></w:tr></w:tbl><w:p><w:pPr><w:spacing w:before='" +
                        QByteArray(space) + "' w:after='0'/></w:pPr><w:r><w:t>after</w:t></w:r></w:p>",
                    {});
    };
    const std::tuple<const char*, QByteArray, QByteArray> cases[] = {
        {"rtf", rtf("\\sb240"), rtf("")},
        {"docx", docx("240"), docx("0")},
        {"doc", WriteDoc(ReadRtf(AsBytes(rtf("\\sb240")))), WriteDoc(ReadRtf(AsBytes(rtf(""))))},
    };
    for (const auto& [name, spaced, plain] : cases) {
        const auto below = [](const QByteArray& file) {
            std::map<QString, double> tops;
            for (const auto& [word, at] : PrintedWords(file))
                tops[word] = at.y();
            return tops["after"] - tops["cell"];
        };
        EXPECT_NEAR(below(spaced) - below(plain), 12, 0.5) << name;
    }
}

TEST(PageLayout, KeepsTheOwnPaddingsOfCellsAndTheSpacingBetweenThem) {
    const auto at = [](const std::vector<std::pair<QString, QPointF>>& words, const QString& text) {
        const auto found = std::ranges::find(words, text, &std::pair<QString, QPointF>::first);
        return found == words.end() ? QPointF(-1, -1) : found->second;
    };
    // Word writes a cell's left padding of 36 points as \clpadt and its top one of 12 points as \clpadl.
    const auto padded = PrintedWords("{\\rtf1\\fs20\\trowd\\trgaph108\\cellx2880\\pard\\intbl plain\\cell\\row"
                                     "\\trowd\\trgaph108\\clpadt720\\clpadft3\\clpadl240\\clpadfl3\\cellx2880\\pard"
                                     "\\intbl padded\\cell\\row}");
    const double pitch = SingleLineEms("Liberation Serif") * 10;
    EXPECT_NEAR(at(padded, "padded").x() - at(padded, "plain").x(), 36 - 5.4, 0.5);
    EXPECT_NEAR(at(padded, "padded").y() - at(padded, "plain").y(), pitch + 12, 0.5);
    // Two cells of an inch, and the room between them: twice what Word keeps at each side of each.
    const auto docx = [](const char* spacing) {
        return Docx("<w:tbl><w:tblPr>" + QByteArray(spacing) +
                        "</w:tblPr><w:tblGrid><w:gridCol w:w='1440'/><w:gridCol w:w='1440'/></w:tblGrid><w:tr><w:tc>"
                        "<w:p><w:r><w:t>left</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>right</w:t></w:r></w:p>"
                        "</w:tc></w:tr></w:tbl>",
                    {});
    };
    const auto rtf = [](const char* spacing) {
        return "{\\rtf1\\trowd" + QByteArray(spacing) +
               "\\cellx1440\\cellx2880\\pard\\intbl left\\cell right\\cell\\row}";
    };
    const std::tuple<const char*, QByteArray, double> cases[] = {
        {"docx without", docx(""), 72},
        {"docx", docx("<w:tblCellSpacing w:w='180' w:type='dxa'/>"), 72 + 18},
        {"docx in percent", docx("<w:tblCellSpacing w:w='180' w:type='pct'/>"), 72},
        {"rtf", rtf("\\trspdl180\\trspdfl3\\trspdr180\\trspdfr3"), 72 + 18},
        {"rtf without a unit", rtf("\\trspdl180\\trspdr180"), 72},
    };
    for (const auto& [name, file, apart] : cases) {
        const auto words = PrintedWords(file);
        EXPECT_NEAR(at(words, "right").x() - at(words, "left").x(), apart, 0.5) << name;
        EXPECT_NEAR(at(words, "right").y(), at(words, "left").y(), 0.5) << name;
    }
}

TEST(PageLayout, HoldsAGridOfLinesToThePagesHeight) {
    // A pitch far beyond any page, as a damaged file may give, puts each line on a page of its own.
    const auto document = Open(Docx("<w:p><w:r><w:t>one</w:t></w:r></w:p><w:p><w:r><w:t>two</w:t></w:r></w:p>"
                                    "<w:sectPr><w:docGrid w:type='lines' w:linePitch='42949672'/></w:sectPr>",
                                    {}));
    EXPECT_LE(document->Page().LinePitch, 15840);
    const TPagination pages(*document);
    EXPECT_LE(pages.PageCount(), 2);
}

TEST(PageLayout, KeepsALongTextWholeAndItsCursorsInPlaceWhileItsPagesAreLaidOut) {
    const auto lineCount = [](const QString& page) { return page.count(QRegularExpression("\\bline \\d+")); };
    const QStringList plain = PrintedPages("{\\rtf1 " + Lines("\\pard", 80) + "}");
    ASSERT_EQ(plain.size(), 2);
    const int perPage = lineCount(plain[0]);
    // Twenty pages of text, a heading at the foot of the last one that keeps with the paragraph after it, a table
    // and a footnote.
    const int lines = 20 * perPage - 1;
    const QByteArray file = "{\\rtf1 " + Lines("\\pard", lines) +
                            "\\pard\\keepn Heading\\par\\pard Text{\\super\\chftn{\\footnote\\pard\\super\\chftn "
                            "Note}}\\par\\trowd\\cellx3000\\pard\\intbl cell\\cell\\row\\pard after\\par}";
    const QStringList pages = PrintedPages(file);
    ASSERT_EQ(pages.size(), 21);
    EXPECT_EQ(lineCount(pages.join(' ')), lines);
    EXPECT_TRUE(pages[20].startsWith("Heading Text")) << pages[20].toStdString();
    EXPECT_TRUE(pages[20].contains("cell after")) << pages[20].toStdString();
    EXPECT_TRUE(pages[20].endsWith("Note")) << pages[20].toStdString();
    // A selection far into the text, as the caret's, still holds its words; another cursor ends where it did.
    const auto document = Open(file);
    QTextCursor selection =
        document->find(QStringLiteral("line %1").arg(lines - 2 * perPage), 0, QTextDocument::FindWholeWords);
    ASSERT_FALSE(selection.isNull());
    QTextCursor end(document.get());
    end.movePosition(QTextCursor::End);
    QTextCursor backward = document->find(QStringLiteral("line %1").arg(lines / 2), 0, QTextDocument::FindWholeWords);
    ASSERT_FALSE(backward.isNull());
    backward.setPosition(backward.selectionEnd());
    backward.setPosition(backward.position() - 4, QTextCursor::KeepAnchor);
    for (QTextCursor* cursor : {&selection, &end, &backward})
        document->KeepCursor(*cursor);
    const std::optional<QByteArray> pdf = WritePdf(*document, {});
    ASSERT_TRUE(pdf);
    EXPECT_EQ(selection.selectedText(), QStringLiteral("line %1").arg(lines - 2 * perPage));
    EXPECT_TRUE(end.atEnd());
    EXPECT_EQ(backward.selectedText(), QStringLiteral("line %1").arg(lines / 2).right(4));
    EXPECT_LT(backward.position(), backward.anchor());
    for (QTextCursor* cursor : {&selection, &end, &backward})
        document->ForgetCursor(*cursor);
}

TEST(PageLayout, ShadesTheBoxOfTheFirstParagraphAndNothingAboveIt) {
    const auto document = Open("{\\rtf1{\\colortbl;\\red94\\green158\\blue255;}\\pard\\brdrt\\brdrs\\brdrw20\\brsp60"
                               "\\brdrb\\brdrs\\brdrw20\\brsp60\\cbpat1\\fs48 Boxed\\par\\pard after\\par}");
    const TPagination pages(*document);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    painter.end();
    // The text starts an inch down; the box, beside the text, reaches no higher than its top border.
    EXPECT_EQ(page.pixelColor(600, 92), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(600, 115), QColor(0x5E9EFF));
}

TEST(PageLayout, DrawsABarBesideTheLinesOfTablesRowsAndCellsWhosePropertiesChanged) {
    const auto row = [](const QByteArray& rowProperties, const QByteArray& cellProperties, const char* text) {
        return "<w:tr><w:trPr>" + rowProperties + "</w:trPr><w:tc><w:tcPr>" + cellProperties +
               "</w:tcPr><w:p><w:r><w:t>" + text + "</w:t></w:r></w:p></w:tc></w:tr>";
    };
    const QByteArray change = " w:id='1' w:author='Ann'";
    const QByteArray table =
        "<w:tbl><w:tblGrid><w:gridCol w:w='3000'/></w:tblGrid>" +
        row("<w:cantSplit/><w:trPrChange" + change + "><w:trPr/></w:trPrChange>", {}, "first") + row({}, {}, "second") +
        row({}, "<w:shd w:val='clear' w:fill='FFFF00'/><w:tcPrChange" + change + "><w:tcPr/></w:tcPrChange>", "third") +
        row({}, "<w:cellMerge" + change + " w:vMerge='rest'/>", "fourth") + "</w:tbl>";
    const QByteArray changedTable = "<w:tbl><w:tblPr><w:tblPrChange" + change +
                                    "><w:tblPr/></w:tblPrChange></w:tblPr><w:tblGrid><w:gridCol w:w='3000'/>"
                                    "</w:tblGrid>" +
                                    row({}, {}, "fifth") + "</w:tbl><w:p><w:r><w:t>sixth</w:t></w:r></w:p>";
    for (const bool shows : {true, false}) {
        const auto document =
            Open(Docx(table + "<w:p/>" + changedTable,
                      {{"settings", shows ? QByteArray() : QByteArray("<w:revisionView w:markup='0'/>")}}));
        const std::vector<std::pair<QString, QPointF>> words = PrintedWords(*document);
        ASSERT_EQ(words.size(), 6u);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        for (const auto& [word, place] : words) {
            bool hasBar = false;
            for (int x = 48; x < 70; ++x)
                for (int y = int(place.y()) + 2; y < int(place.y()) + 8; ++y)
                    hasBar |= qGray(page.pixel(x, y)) < 128;
            EXPECT_EQ(hasBar, shows && word != "second" && word != "sixth") << word.toStdString() << ' ' << shows;
        }
    }
}

TEST(PageLayout, DrawsABarInTheMarginBesideEachLineWithAChange) {
    // An inserted word, and a paragraph whose look was changed, between lines without changes.
    const QByteArray body =
        "<w:p><w:r><w:t>first</w:t></w:r></w:p><w:p><w:ins w:id='1' w:author='Ann'><w:r><w:t>second</w:t></w:r>"
        "</w:ins></w:p><w:p><w:r><w:t>third</w:t></w:r></w:p><w:p><w:pPr><w:jc w:val='center'/><w:pPrChange "
        "w:id='2' w:author='Ann'><w:pPr/></w:pPrChange></w:pPr><w:r><w:t>fourth</w:t></w:r></w:p><w:p><w:r><w:t>fifth"
        "</w:t></w:r></w:p>";
    for (const bool shows : {true, false}) {
        const auto document =
            Open(Docx(body, {{"settings", shows ? QByteArray() : QByteArray("<w:revisionView w:markup='0'/>")}}));
        const std::vector<std::pair<QString, QPointF>> words = PrintedWords(*document);
        ASSERT_EQ(words.size(), 5u);
        const TPagination pages(*document);
        QImage page(612, 792, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        pages.PaintPage(painter, 0, page.rect());
        painter.end();
        // The text starts an inch from the paper's left edge; the bar stands in the margin beside it.
        for (const auto& [word, place] : words) {
            bool hasBar = false;
            for (int x = 48; x < 70; ++x)
                for (int y = int(place.y()) + 2; y < int(place.y()) + 8; ++y)
                    hasBar |= qGray(page.pixel(x, y)) < 128;
            EXPECT_EQ(hasBar, shows && (word == "second" || word == "fourth")) << word.toStdString() << ' ' << shows;
        }
    }
}
