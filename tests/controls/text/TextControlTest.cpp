#include "controls/text/TextControl.h"

#include "base/ZipWriter.h"
#include "controls/text/DocumentPrinting.h"
#include "controls/text/TextStatusBar.h"
#include "richtext/DocumentFormats.h"
#include "richtext/document/TextFormats.h"
#include "richtext/rtf/RtfWriter.h"
#include "services/Printing.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

class TextControl : public testing::Test {
protected:
    void Load(const char* content, TDocumentFormat format = TDocumentFormat::Text) {
        auto document = std::make_unique<TRichDocument>();
        AppendDocument(*document, AsBytes(content), format);
        Control.SetDocument(std::move(document));
        Control.resize(900, 500);
        Control.show();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&Control, key, modifiers); }
    void Type(const char* text) { QTest::keyClicks(&Control, text); }
    QString Text() const { return Control.Document().PlainText(); }

    TTextControl Control;
};

} // namespace

TEST_F(TextControl, TypesUndoesAndRedoesAcrossAChangeOfView) {
    Load("one\r\ntwo");
    EXPECT_FALSE(Control.CanEdit(TEditCommand::Undo));
    Press(Qt::Key_End);
    Type(" more");
    Press(Qt::Key_Return);
    EXPECT_EQ(Text(), "one more\n\ntwo");
    Control.SetViewMode(TViewMode::Normal);
    Control.ExecuteEdit(TEditCommand::Undo);
    Control.ExecuteEdit(TEditCommand::Undo);
    EXPECT_EQ(Text(), "one\ntwo");
    Control.Editor().Redo();
    EXPECT_EQ(Text(), "one more\ntwo");
}

TEST_F(TextControl, RenumbersListsAsTheyAreEdited) {
    Load("a\nb");
    Control.Editor().SelectAll();
    Control.Editor().ToggleList(TNumberFormat::Decimal);
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    Type("new");
    EXPECT_EQ(Control.Document().toPlainText(), "1.\ta\n2.\tnew\n3.\tb");
    Press(Qt::Key_Delete);
    EXPECT_EQ(Control.Document().toPlainText(), "1.\ta\n2.\tnewb");
    Press(Qt::Key_Home);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Control.Document().toPlainText(), "1.\ta\nnewb");
}

TEST_F(TextControl, SaysWhereTheCaretIsAndCountsColumnsFromWhereTheTextOfAListItemBegins) {
    Load("ab\ncd");
    const TTextStatusBar bar(Control);
    const auto place = [&bar] {
        QStringList fields;
        for (const QLabel* field : bar.findChildren<QLabel*>())
            if (!field->isHidden())
                fields << field->text();
        return fields.join(" | ");
    };
    Control.Editor().SelectAll();
    Control.Editor().ToggleList(TNumberFormat::Decimal);
    Press(Qt::Key_Down);
    Press(Qt::Key_Home);
    EXPECT_TRUE(place().endsWith("Column 1")) << place().toStdString();
    Press(Qt::Key_Right);
    EXPECT_EQ(place(), "Page 1/1 | Section 1 | Line 2 | Column 2");
    // Without pages there is no page to name.
    Control.SetViewMode(TViewMode::Normal);
    EXPECT_EQ(place(), "Section 1 | Line 2 | Column 2");
}

TEST_F(TextControl, PastesWhatItCutWithFormattingAndTables) {
    Load(R"({\rtf1 {\b bold}\par\trowd\cellx900\cellx1800\intbl x\cell y\cell\row\pard end})", TDocumentFormat::Rtf);
    Control.ExecuteEdit(TEditCommand::SelectAll);
    Control.ExecuteEdit(TEditCommand::Cut);
    EXPECT_EQ(Text(), "");
    Control.ExecuteEdit(TEditCommand::Paste);
    EXPECT_EQ(Text(), "bold\nx\ty\nend");
    EXPECT_TRUE(Control.Document().Model().Body[0].Paragraph()->Runs.at(0).Style.Bold);
    Control.ExecuteEdit(TEditCommand::Undo);
    EXPECT_EQ(Text(), "");
    Control.Editor().Redo();
    EXPECT_EQ(Text(), "bold\nx\ty\nend");
}

TEST_F(TextControl, SelectsByMouseAtAnyZoomAndStaysUnchangedWhenReadOnly) {
    Load(R"({\rtf1 first\page second word})", TDocumentFormat::Rtf);
    Control.SetReadOnly(true);
    Control.SetZoomFactor(170);
    ASSERT_TRUE(Control.Editor().Find("SEC", false));
    EXPECT_EQ(Control.PageAt(Control.CaretRect().top()), 1);
    const QPoint point = Control.ToViewport(Control.CaretRect().center()).toPoint();
    ASSERT_TRUE(Control.viewport()->rect().contains(point));
    QTest::mouseDClick(Control.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(Control.Editor().Cursor().selectedText(), "second");
    Type("x");
    Press(Qt::Key_Delete);
    Press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text(), "first\nsecond word");
}

TEST_F(TextControl, ShowsOnlyPicturesThatWereSupplied) {
    const TScratchFolder folder;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder.Path("red.png")));
    const auto showsRed = [&](const QString& source) {
        auto document = std::make_unique<TRichDocument>();
        document->AddPicture("cid:red", RunProgram("cat", {folder.Path("red.png")}));
        document->AppendHtml(QStringLiteral("<body background='%1'><img width=40 height=40 src='%1'>").arg(source));
        Control.SetDocument(std::move(document));
        Control.SetViewMode(TViewMode::Normal);
        return Control.grab().toImage().pixelColor(30, 35) == Qt::red;
    };
    EXPECT_TRUE(showsRed("cid:red"));
    EXPECT_FALSE(showsRed(folder.Path("red.png")));
    EXPECT_FALSE(showsRed("file://" + folder.Path("red.png")));
}

TEST_F(TextControl, PrintsARangeCopyAfterCopyFromTheNormalView) {
    Load(R"({\rtf1{\footer p\chpgn}A\page B\page C\page D})", TDocumentFormat::Rtf);
    Control.SetViewMode(TViewMode::Normal);
    const TScratchFolder folder;
    QPrinter printer;
    printer.setOutputFileName(folder.Path("out.pdf"));
    printer.setFromTo(2, 3);
    printer.setCopyCount(2);
    ASSERT_TRUE(PrintPages(Control.Document(), printer));
    EXPECT_EQ(RunProgram("pdftotext", {folder.Path("out.pdf"), "-"}).simplified(), "B p2 C p3 B p2 C p3");
    EXPECT_EQ(Control.Document().pageCount(), 1);
}

TEST_F(TextControl, LaysOutTextWithoutPaperOfItsOwnOnThePrintersAndADocumentOnItsOwn) {
    QByteArray text, html, paragraphs;
    for (int i = 0; i < 40; ++i) {
        text += "The tide came in at noon.\n";
        html += "<div>The tide came in at noon.</div>";
        paragraphs += "<w:p><w:r><w:t>The tide came in at noon.</w:t></w:r></w:p>";
    }
    TZipWriter letter;
    letter.Add("word/document.xml", "<w:document xmlns:w='w'><w:body>" + paragraphs +
                                        "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/></w:sectPr></w:body></w:document>");
    const struct {
        const char* Name;
        QByteArray Content;
        TDocumentFormat Format;
        bool HasOwnPaper;
    } cases[] = {
        {"text", text, TDocumentFormat::Text, false},
        {"html", html, TDocumentFormat::Html, false},
        {"letter", letter.Finish(), TDocumentFormat::Docx, true},
    };
    const TScratchFolder folder;
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The number of pages, and the name of their paper as pdfinfo gives it.
    const auto print = [&](QPageSize::PageSizeId paper) {
        printer.setPageSize(QPageSize(paper));
        printer.setOutputFileName(folder.Path("out.pdf"));
        TDialogDriver dialogs;
        dialogs.Expect(&QDialog::accept);
        PrintDocument(nullptr, Control.Document(), "failed");
        EXPECT_TRUE(dialogs.IsDone());
        const QString facts = QString::fromUtf8(RunProgram("pdfinfo", {folder.Path("out.pdf")}));
        const auto field = [&](const char* pattern) { return QRegularExpression(pattern).match(facts).captured(1); };
        return std::pair(field(R"(Pages:\s+(\d+))").toInt(), field(R"(Page size:.*\((\w+)\))"));
    };
    for (const auto& c : cases) {
        auto document = std::make_unique<TRichDocument>();
        AppendDocument(*document, AsBytes(c.Content), c.Format);
        Control.SetDocument(std::move(document));
        const QSizeF shown = Control.Document().PaperSize();
        const auto [letterPages, letterPaper] = print(QPageSize::Letter);
        const auto [a5Pages, a5Paper] = print(QPageSize::A5);
        EXPECT_EQ(letterPaper, "letter") << c.Name;
        EXPECT_EQ(a5Paper, QString(c.HasOwnPaper ? "letter" : "A5")) << c.Name;
        // Laid out anew on the smaller paper, the text needs more pages; a document keeps its own.
        EXPECT_EQ(a5Pages > letterPages, !c.HasOwnPaper) << c.Name << " " << letterPages << " " << a5Pages;
        EXPECT_EQ(Control.Document().PaperSize(), shown) << c.Name;
    }
}

TEST_F(TextControl, PrintsEachSectionOnItsOwnPaperOfNoStandardSizeOnceThePrintDialogIsAccepted) {
    Load(R"({\rtf1\paperw11905\paperh15307 One.\sect\pgwsxn9000\pghsxn6000\lndscpsxn Two.})", TDocumentFormat::Rtf);
    const TScratchFolder folder;
    QPrinter& printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(folder.Path("out.pdf"));
    TDialogDriver dialogs;
    dialogs.Expect(&QDialog::accept);
    PrintDocument(nullptr, Control.Document(), "failed");
    EXPECT_TRUE(dialogs.IsDone());
    const QString facts =
        QString::fromUtf8(RunProgram("pdfinfo", {"-f", "1", "-l", "2", folder.Path("out.pdf")})).simplified();
    // Papers are held in whole points.
    EXPECT_TRUE(facts.contains("Page 1 size: 595 x 765 pts")) << facts.toStdString();
    EXPECT_TRUE(facts.contains("Page 2 size: 450 x 300 pts")) << facts.toStdString();
}

TEST_F(TextControl, KeepsItsPlaceWhileTheTextIsLaidOutOnAnotherPaperForPrinting) {
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "The tide came in at noon, and the boats went out again before the evening.\n";
    Load(text.constData());
    const TScratchFolder folder;
    QPrinter printer;
    printer.setOutputFileName(folder.Path("out.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A3));
    for (const TViewMode mode : {TViewMode::Page, TViewMode::Normal}) {
        Control.SetViewMode(mode);
        QScrollBar& bar = *Control.verticalScrollBar();
        bar.setValue(bar.maximum() - 10);
        const int place = bar.value();
        Control.KeepingPlace([&] { ASSERT_TRUE(PrintPages(Control.Document(), printer)); });
        EXPECT_EQ(bar.value(), place) << int(mode);
    }
}

TEST_F(TextControl, PrintsTheFootnotesOfAnEditedDocumentAtTheFootOfTheirPage) {
    QByteArray lines;
    for (int i = 0; i < 70; ++i)
        lines += "\\pard line " + QByteArray::number(i) +
                 (i == 3 ? "\\chftn{\\footnote\\pard\\chftn  The note.\\par}" : "") + "\\par ";
    Load(("{\\rtf1\\paperw11906\\paperh16838 " + lines + "}").constData(), TDocumentFormat::Rtf);
    Control.SetViewMode(TViewMode::Page);
    Press(Qt::Key_Home, Qt::ControlModifier);
    Type("x");
    TRichDocument& document = Control.Document();
    ASSERT_TRUE(document.isUndoAvailable());
    const QString text = document.toPlainText();
    // Printed, and saved as PDF on the document's own paper.
    const TScratchFolder folder;
    QPrinter printer;
    printer.setOutputFileName(folder.Path("printed.pdf"));
    ASSERT_TRUE(PrintPages(document, printer));
    const std::optional<QByteArray> pdf = WritePdf(document, {});
    ASSERT_TRUE(pdf);
    const QString saved = folder.Write("saved.pdf", *pdf);
    EXPECT_TRUE(QString::fromUtf8(RunProgram("pdfinfo", {saved})).contains("(A4)"));
    for (const QString& file : {folder.Path("printed.pdf"), saved}) {
        const auto page = [&](int number) {
            const QString shown = QString::number(number);
            return QString::fromUtf8(RunProgram("pdftotext", {"-f", shown, "-l", shown, file, "-"})).simplified();
        };
        EXPECT_TRUE(page(1).startsWith("xline 0 line 1")) << page(1).toStdString();
        EXPECT_TRUE(page(1).endsWith("1 The note.")) << page(1).toStdString();
        EXPECT_FALSE(page(2).contains("The note.")) << page(2).toStdString();
    }
    // The document is left as the user made it, with the steps to undo.
    EXPECT_EQ(document.toPlainText(), text);
    EXPECT_TRUE(document.isUndoAvailable());
}

TEST_F(TextControl, KeepsTheRoomOfFootnotesOutOfWhatIsEditedUndoneAndFound) {
    // One paragraph over two pages, which the note on its first page breaks where that page ends.
    QByteArray words;
    for (int i = 1000; i < 1900; ++i)
        words += " w" + QByteArray::number(i);
    const QByteArray rtf = "{\\rtf1\\pard" + words.left(60) + "\\chftn{\\footnote\\pard\\chftn  The note.\\par}" +
                           words.mid(60) + "\\par}";
    TRichDocument unbroken;
    AppendDocument(unbroken, AsBytes(rtf), TDocumentFormat::Rtf);
    Load(rtf.constData(), TDocumentFormat::Rtf);
    TRichDocument& document = Control.Document();
    document.setModified(false);
    Control.SetViewMode(TViewMode::Normal);
    Control.SetViewMode(TViewMode::Page);
    EXPECT_FALSE(document.isModified());
    QTextBlock broken = document.begin();
    while (broken.isValid() && !broken.blockFormat().boolProperty(TextProperty::JoinsPrevious))
        broken = broken.next();
    ASSERT_TRUE(broken.isValid());
    const QString before = broken.previous().text().split(' ', Qt::SkipEmptyParts).last();
    const QString phrase = before + " " + broken.text().section(' ', 0, 0);
    // What is saved knows nothing of the break.
    const auto saved = [](const TRichDocument& text) { return WriteRtf({{}, text.Model().Body}); };
    EXPECT_EQ(saved(document), saved(unbroken));

    ASSERT_TRUE(Control.Editor().Find(phrase, false));
    EXPECT_EQ(Control.Editor().Cursor().selectedText().replace(QChar::ParagraphSeparator, ""), phrase);
    ASSERT_TRUE(Control.Editor().Find(phrase, true));
    EXPECT_EQ(Control.Editor().Cursor().selectionStart(), broken.position() - before.size() - 2);

    Press(Qt::Key_Home, Qt::ControlModifier);
    Type("x");
    EXPECT_TRUE(document.isModified());
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.toPlainText(), unbroken.toPlainText());
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
    Control.Editor().Redo();
    EXPECT_TRUE(document.toPlainText().startsWith("xw1000"));
    Control.Editor().Undo();
    ASSERT_TRUE(Control.Editor().Find(phrase, false));
    EXPECT_EQ(Control.Editor().Cursor().selectedText(), phrase);
}

TEST_F(TextControl, ShowsAndPrintsEachPageOnThePaperOfItsSection) {
    // Portrait A4, then landscape Letter with narrower margins.
    Load(R"({\rtf1\paperw11906\paperh16838\sectd first page\sect)"
         R"(\sectd\lndscpsxn\pgwsxn15840\pghsxn12240\marglsxn720\margrsxn720 second word})",
         TDocumentFormat::Rtf);
    Control.SetZoomFactor(20);
    const TRichDocument& document = Control.Document();
    ASSERT_EQ(document.PagesWithNotes(), 2);
    // Across the middle of each page, the paper is as wide as its own.
    const QImage shown = Control.viewport()->grab().toImage();
    const QColor desk = shown.pixelColor(1, 1);
    for (const int page : {0, 1}) {
        ASSERT_TRUE(Control.Editor().Find(page == 0 ? "first" : "second", false));
        const int y = Control.ToViewport(Control.CaretRect().center()).toPoint().y();
        int width = 0;
        for (int x = 0; x < shown.width(); ++x)
            width += shown.pixelColor(x, y) != desk;
        const double expected = (page == 0 ? 11906 : 15840) / TRichDocument::TwipsPerLayoutUnit * Control.Scale();
        EXPECT_NEAR(width, expected, 3) << page;
    }
    // A word of the landscape page is found where it is shown, at that page's margin.
    const QPoint point = Control.ToViewport(Control.CaretRect().center()).toPoint();
    QTest::mouseDClick(Control.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(Control.Editor().Cursor().selectedText(), "second");

    const TScratchFolder folder;
    QPrinter printer;
    printer.setOutputFileName(folder.Path("out.pdf"));
    ASSERT_TRUE(PrintPages(Control.Document(), printer));
    const QString info = QString::fromUtf8(RunProgram("pdfinfo", {"-f", "1", "-l", "2", folder.Path("out.pdf")}));
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page +1 size: +595 x 842)"))) << info;
    EXPECT_TRUE(info.contains(QRegularExpression(R"(Page +2 size: +792 x 612)"))) << info;
    EXPECT_EQ(RunProgram("pdftotext", {folder.Path("out.pdf"), "-"}).simplified(), "first page second word");
    // Once the user edits the text, which the layout then leaves alone, the lower page grows to hold all that the
    // layout may put on it.
    const double landscape = 12240 / TRichDocument::TwipsPerLayoutUnit;
    EXPECT_DOUBLE_EQ(document.PaperOf(1).height(), landscape);
    Type("x");
    EXPECT_GT(document.PaperOf(1).height(), landscape);
    EXPECT_EQ(document.PaperOf(1).width(), 15840 / TRichDocument::TwipsPerLayoutUnit);
    // The paragraphs of the narrower page keep to its width when the user changes their format or pastes more.
    ASSERT_TRUE(Control.Editor().Find("first", false));
    Control.Editor().ChangeParagraphs([](TParaStyle& style) { style.Alignment = TAlignment::Center; });
    QMimeData pasted;
    pasted.setHtml("<p>one</p><p>pasted</p>");
    Control.Editor().Insert(pasted);
    for (const char* text : {"one", "pasted"}) {
        const QTextBlockFormat format = document.find(text).blockFormat();
        EXPECT_EQ(ToStyle(format).RightIndent, 0) << text;
        EXPECT_GT(format.rightMargin(), 0) << text;
    }
}

TEST_F(TextControl, FindsAndCopiesTheTextOfTrackedChangesWithoutTheDeletionsThatItShows) {
    Load(R"({\rtf1 kept {\revised new}{\deleted old} end\par})", TDocumentFormat::Rtf);
    ASSERT_EQ(Control.Document().toPlainText(), "kept newold end");
    EXPECT_FALSE(Control.Editor().Find("old", false));
    ASSERT_TRUE(Control.Editor().Find("new end", false));
    EXPECT_EQ(Control.Editor().Cursor().selectedText(), "newold end");
    Control.Editor().SelectAll();
    EXPECT_EQ(Control.Editor().SelectionData()->text(), "kept new end");
}

TEST_F(TextControl, FindsAndCopiesRaisedAndLoweredTextAsItReads) {
    Load(R"({\rtf1 x{\up6 2} plus {\dn4 y} end\par})", TDocumentFormat::Rtf);
    ASSERT_TRUE(Control.Editor().Find("x2 plus y end", false));
    EXPECT_EQ(Control.Editor().SelectionData()->text(), "x2 plus y end");
}

TEST_F(TextControl, DrawsTheBarsOfTrackedChangesLeftOfTheTextInTheNormalView) {
    // The bar of the second line, and nothing beside the others.
    const auto barRows = [&](const char* rtf) {
        Load(rtf, TDocumentFormat::Rtf);
        Control.SetViewMode(TViewMode::Normal);
        const QImage shown = Control.viewport()->grab().toImage();
        std::vector<int> rows;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < 9; ++x)
                if (qGray(shown.pixel(x, y)) < 128) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    };
    const std::vector<int> rows = barRows(R"({\rtf1{\*\revtbl{Unknown;}}\fs40 kept\par{\revised new}\par kept\par})");
    ASSERT_FALSE(rows.empty());
    // One line high, below the first line.
    EXPECT_GT(rows.front(), 20);
    EXPECT_LT(rows.back() - rows.front(), 40);
    EXPECT_TRUE(barRows(R"({\rtf1{\*\revtbl{Unknown;}}\fs40 kept\par new\par kept\par})").empty());
}
