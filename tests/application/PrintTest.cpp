#include "base/ZipWriter.h"
#include "tests/support/Fixtures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

/// A document of two pages in a section of that paper, in twips.
QByteArray Docx(int width, int height) {
    QByteArray paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs += "<w:p><w:r><w:t>The tide came in at noon.</w:t></w:r></w:p>";
    TZipWriter zip;
    zip.Add("word/document.xml", "<w:document xmlns:w='w'><w:body>" + paragraphs + "<w:sectPr><w:pgSz w:w='" +
                                     QByteArray::number(width) + "' w:h='" + QByteArray::number(height) +
                                     "'/></w:sectPr></w:body></w:document>");
    return zip.Finish();
}

/// Pages of A5 paper, the last one turned sideways.
QByteArray Pdf(int pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&pdf);
    for (int page = 0; page < pages; ++page) {
        if (page == pages - 1)
            pdf.setPageOrientation(QPageLayout::Landscape);
        if (page > 0)
            pdf.newPage();
        painter.drawText(100, 100, QStringLiteral("Page %1").arg(page + 1));
    }
    painter.end();
    return bytes;
}

QByteArray Png() {
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    picture.save(&buffer, "PNG");
    return bytes;
}

/// The number of pages, and the name of their paper as pdfinfo gives it, such as "A4" or "letter".
std::pair<int, QString> PagesOf(const QString& pdf) {
    const QString facts = QString::fromUtf8(RunProgram("pdfinfo", {pdf}));
    const auto field = [&](const char* pattern) { return QRegularExpression(pattern).match(facts).captured(1); };
    return {field(R"(Pages:\s+(\d+))").toInt(), field(R"(Page size:.*\((\w+)\))")};
}

// The developers' probe prints as File > Print does, to a PDF file.
TEST(Printing, PutsEachFileOnItsOwnPaperAndMakesTheCopiesAskedFor) {
    const TScratchFolder folder;
    const struct {
        const char* Name;
        QByteArray Content;
        int Copies;
        int Pages;
        const char* Paper;
    } cases[] = {
        {"a4.docx", Docx(11906, 16838), 1, 2, "A4"},
        {"letter.docx", Docx(12240, 15840), 1, 2, "letter"},
        {"a4-wide.docx", Docx(16838, 11906), 2, 6, "A4"},
        {"pages.pdf", Pdf(2), 3, 6, "A5"},
        {"picture.png", Png(), 3, 3, nullptr},
        {"source.cpp", "int main() {}\n", 2, 2, nullptr},
    };
    const QString probe = QCoreApplication::applicationDirPath() + "/lxprobe";
    for (const auto& c : cases) {
        const QString printed = folder.Path(c.Name + QStringLiteral(".pdf"));
        RunProgram(probe, {"print", folder.Write(c.Name, c.Content), printed, "--copies", QString::number(c.Copies)});
        const auto [pages, paper] = PagesOf(printed);
        EXPECT_EQ(pages, c.Pages) << c.Name;
        if (c.Paper) {
            EXPECT_EQ(paper, c.Paper) << c.Name;
        }
    }
    EXPECT_TRUE(RunProgram("pdfinfo", {folder.Path("a4-wide.docx.pdf")}).contains("842 x 595"));
    const QByteArray sizes = RunProgram("pdfinfo", {"-f", "1", "-l", "6", folder.Path("pages.pdf.pdf")}).simplified();
    EXPECT_TRUE(sizes.contains("Page 2 size: 595 x 420 pts (A5)")) << sizes.constData();
    EXPECT_EQ(sizes.count("420 x 595 pts (A5)"), 3) << sizes.constData();
}

// A page that was still loading when Print was chosen used to come out blank.
TEST(Printing, PrintsAWebPageOnceItHasLoaded) {
    const TScratchFolder folder;
    const QString page = folder.Write("page.html", "<html><body><h1 style='font-size:90px'>Tide</h1></body></html>");
    const QString printed = folder.Path("page.pdf");
    RunProgram(QCoreApplication::applicationDirPath() + "/lxprobe", {"print", page, printed});
    // The grey levels of the page follow a header of three lines.
    const QByteArray grey = RunProgram("pdftoppm", {"-gray", "-r", "20", "-f", "1", "-l", "1", printed});
    const qsizetype pixels = grey.indexOf('\n', grey.indexOf('\n', grey.indexOf('\n') + 1) + 1) + 1;
    ASSERT_GT(pixels, 0);
    EXPECT_TRUE(std::any_of(grey.begin() + pixels, grey.end(), [](char level) { return uint8_t(level) < 128; }));
}

} // namespace
