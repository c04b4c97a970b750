#include "base/Errors.h"
#include "base/InputFile.h"
#include "controls/source/SyntaxTreeView.h"
#include "frames/source/USourceCodeFrame.h"
#include "services/Printing.h"
#include "shell/ViewerChoice.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPrinter>
#include <Qsci/qsciscintilla.h>
#include <cstring>

namespace {

class SourceFrame : public testing::Test {
protected:
    void Open(const QString& name, const QByteArray& content) {
        Frame = std::make_unique<TSourceCodeFrame>();
        Frame->RedoAction = &RedoAction;
        Frame->SetupFrame();
        Frame->OpenFile(Folder.Write(name, content));
        Frame->show();
    }

    void Paste(const QString& text) const {
        QApplication::clipboard()->setText(text);
        Frame->ExecuteEdit(TEditCommand::Paste);
    }

    QByteArray SavedAs(const QString& name) {
        Dialogs.ExpectFileDialog(Folder.Path(name));
        EXPECT_TRUE(Frame->SaveAs());
        return ReadFile(Folder.Path(name));
    }

    /// The text with brackets around whatever is not plain black.
    QByteArray Highlighted() const {
        QByteArray marked;
        Frame->Editor().ForEachRun([&](TBytes run, const TSourceStyle& style) {
            marked += style.Ink == qRgb(0, 0, 0) ? ToByteArray(run) : '[' + ToByteArray(run) + ']';
        });
        return marked;
    }

    TScratchFolder Folder;
    TDialogDriver Dialogs;
    QAction RedoAction;
    std::unique_ptr<TSourceCodeFrame> Frame;
};

TEST_F(SourceFrame, HighlightsEveryListedExtension) {
    for (const QString& extension : SourceCodeExtensions) {
        Open("a." + extension, "if \"text\" 12\n<a b=\"c\"> \\begin\n# note\n");
        EXPECT_TRUE(Highlighted().contains('[')) << extension;
    }
}

TEST_F(SourceFrame, HighlightsByItsOwnTables) {
    const struct {
        const char *name, *text, *marked;
    } cases[] = {
        {"a.EBA", "DIM remark = 12 ' é\nRem x", "[DIM] remark = [12] [' é\nRem x]"},
        {"a.hs", "let x' = \"a\\\"b\" {- if\nif -} Let", "[let] x' = [\"a\\\"b\"] [{- if\nif -}] Let"},
        {"a.cbl", "END-IF X-IF 'open\nMOVE", "[END-IF] X-IF ['open\n][MOVE]"},
    };
    for (const auto& c : cases) {
        Open(c.name, c.text);
        EXPECT_EQ(Highlighted(), c.marked);
    }
}

TEST_F(SourceFrame, SavesInTheFilesEncodingWithItsLineEnds) {
    const struct {
        QByteArray content;
        QString pasted;
        QByteArray saved;
    } cases[] = {
        {"a\r\nb\n", "é\n", "é\r\na\r\nb\n"},
        {"\xEF\xBB\xBFx\r", "\n", "\xEF\xBB\xBF\rx\r"},
        {QByteArray("\xE9\x81\0\n", 4), "€", QByteArray("\x80\xE9\x81\0\n", 5)},
        {"\xE9", "ж", "жé"},
        {QByteArray::fromHex("fffe 6100 0d00 0a00"), "ж\n", QByteArray::fromHex("fffe 3604 0d00 0a00 6100 0d00 0a00")},
        {QByteArray::fromHex("feff 0061"), "ж", QByteArray::fromHex("feff 0436 0061")},
        {"", "x", "x"},
    };
    for (const auto& c : cases) {
        Open("a.py", c.content);
        EXPECT_FALSE(Frame->GetShouldAskForSave());
        Paste(c.pasted);
        EXPECT_TRUE(Frame->GetShouldAskForSave());
        EXPECT_EQ(SavedAs("b.PY"), c.saved);
        EXPECT_FALSE(Frame->GetShouldAskForSave());
    }
}

TEST_F(SourceFrame, ExportsWithEscapesAndRefusesOtherExtensions) {
    Open("a.vb", "If a<b {é}\\\r\n");
    Paste(" ");
    EXPECT_TRUE(SavedAs("a.rtf").contains("{\\cf2\\b If}{\\cf1  a<b \\{\\u233\\'3f\\}\\\\\\par\n}"));
    EXPECT_TRUE(SavedAs("a.html").contains(">If</span><span class=\"s0\"> a&lt;b {é}\\\n</span>"));
    Dialogs.ExpectFileDialog(Folder.Path("a.doc")).ExpectMessage();
    EXPECT_FALSE(Frame->SaveAs());
    EXPECT_FALSE(QFile::exists(Folder.Path("a.doc")));
    EXPECT_TRUE(Frame->GetShouldAskForSave());
}

TEST_F(SourceFrame, LeavesALineTooLongToLayOutToTheTextView) {
    const QByteArray line(1 << 20, 'x');
    for (const QByteArray separator : {"\n", "\r", "\r\n"}) {
        Open("a.json", line + separator + line);
        EXPECT_EQ(Frame->Editor().Text().size(), 2 * line.size() + separator.size());
    }
    EXPECT_THROW(Open("b.json", line + 'x'), EError);
    EXPECT_THROW(Open("c.json", "\xFF\xFE" + QByteArray("x", 2).repeated(line.size() + 1)), EError);
}

TEST_F(SourceFrame, UndoesAndRedoesEditsButNotTheLoading) {
    Open("a.c", "int x;");
    EXPECT_FALSE(Frame->CanEdit(TEditCommand::Undo));
    Paste("long ");
    Frame->ExecuteEdit(TEditCommand::Undo);
    EXPECT_FALSE(Frame->GetShouldAskForSave());
    EXPECT_TRUE(RedoAction.isEnabled());
    Frame->Redo();
    EXPECT_FALSE(RedoAction.isEnabled());
    EXPECT_EQ(AsText(Frame->Editor().Text()), "long int x;");
}

TEST_F(SourceFrame, FindsBothWaysAndSaysWhenNothingIsThere) {
    Open("a.log", "Été\nétés\nÉTÉ\n");
    EXPECT_FALSE(Frame->CanEdit(TEditCommand::FindNext));
    Frame->ExecuteEdit(TEditCommand::Find);
    auto* dialog = Frame->findChild<TFindDialog*>();
    emit dialog->FindRequested({.Text = "été", .WholeWord = true});
    EXPECT_EQ(Frame->Editor().SelectedPhrase(), "Été");
    dialog->hide();
    Frame->show();
    Frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&*Frame));
    QTest::keyClick(Frame->Editor().Widget(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(Frame->Editor().SelectedPhrase(), "ÉTÉ");
    Frame->ExecuteEdit(TEditCommand::FindNext);
    EXPECT_EQ(Frame->Editor().SelectedPhrase(), "Été");

    Dialogs.ExpectMessage();
    emit dialog->FindRequested({.Text = "hiver"});
    EXPECT_EQ(Dialogs.Messages(), QStringList{"Search string 'hiver' not found."});
}

// The search looks for the term's rarest letter; each match is spelt differently, so the selection tells which one.
TEST_F(SourceFrame, FindsEveryMatchWhicheverLetterItLooksFor) {
    Open("a.txt", "needle nEedle-xneEdle needlE\nneeDle");
    const struct {
        const char* term;
        bool wholeWord, backward;
        const char* found;
    } cases[] = {
        {"needle", false, false, "needle nEedle neEdle needlE neeDle needle"},
        {"needle", false, true, "neeDle needlE neEdle nEedle needle neeDle"},
        {"needle", true, false, "needle nEedle needlE neeDle needle nEedle"},
        {"EDL", false, false, "edl edl Edl edl eDl edl"},
        {"xne", false, true, "xne xne xne xne xne xne"},
        {"zz", false, false, ""},
    };
    for (const auto& c : cases) {
        Frame->Editor().GotoLine(0);
        QStringList found;
        for (int i = 0;
             i < 6 && Frame->Editor().Find({.Text = c.term, .WholeWord = c.wholeWord, .Backward = c.backward}); ++i)
            found << Frame->Editor().SelectedPhrase();
        EXPECT_EQ(found.join(u' '), c.found) << c.term << c.backward;
    }
}

// A large text is searched by several threads, each over a part of it: the order of the matches stays as it is.
TEST_F(SourceFrame, FindsTheMatchesOfALargeTextInTheirOrder) {
    QByteArray text = QByteArray("abc de\n").repeated(10 << 20);
    const struct {
        qsizetype at;
        const char* spelling;
    } placed[] = {{1 << 20, "needle"},
                  {20 << 20, "nEedle"},
                  {40 << 20, "neEdle"},
                  {60 << 20, "needlex"},
                  {text.size() - 7, "needlE"}};
    // At the start of a line, each in place of one.
    for (const auto& one : placed)
        text.replace(one.at / 7 * 7, qsizetype(std::strlen(one.spelling)), one.spelling);
    Open("a.log", text);
    const struct {
        bool wholeWord, backward;
        const char* found;
    } cases[] = {
        {false, false, "needle nEedle neEdle needle needlE needle"},
        {true, false, "needle nEedle neEdle needlE needle nEedle"},
        {true, true, "needlE neEdle nEedle needle needlE neEdle"},
    };
    for (const auto& c : cases) {
        Frame->Editor().GotoLine(0);
        QStringList found;
        for (int i = 0;
             i < 6 && Frame->Editor().Find({.Text = "needle", .WholeWord = c.wholeWord, .Backward = c.backward}); ++i)
            found << Frame->Editor().SelectedPhrase();
        EXPECT_EQ(found.join(u' '), c.found) << c.wholeWord << c.backward;
    }
}

TEST_F(SourceFrame, FoldingABlockHidesItsInsideAlone) {
    const struct {
        const char* name;
        QByteArray text;
        int header;
        const char* shown; ///< Of each line after folding the header, whether it is in sight.
    } cases[] = {
        {"a.cpp", "int a() {\n    x;\n}\n\nint b()\n{\n    y;\n}\n", 0, "100111111"},
        {"b.cpp", "int b()\n{\n    if (y) {\n        z;\n    }\n\n    w;\n}\n", 2, "111001111"},
        {"c.pas", "begin\n  x;\nend;\n\nbegin\n  y;\nend.\n", 0, "10011111"},
    };
    for (const auto& c : cases) {
        Open(c.name, c.text);
        for (auto* box : Frame->findChildren<QCheckBox*>())
            box->setChecked(box->text() == "Folding" || box->isChecked());
        auto* editor = Frame->findChild<QsciScintilla*>();
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        editor->SendScintilla(QsciScintillaBase::SCI_FOLDLINE, c.header, QsciScintillaBase::SC_FOLDACTION_CONTRACT);
        QByteArray shown;
        for (int line = 0; line < editor->lines(); ++line)
            shown += editor->SendScintilla(QsciScintillaBase::SCI_GETLINEVISIBLE, line) ? '1' : '0';
        EXPECT_EQ(shown, c.shown) << c.name;
    }
}

TEST_F(SourceFrame, ShowsBlocksAsATree) {
    const struct {
        const char *name, *text, *outer, *inner;
    } cases[] = {
        {"a.cpp", "class A\n{\n  void f() {\n  }\n};\n", "class A", "void f() {"},
        {"a.vb", "Class A\n\n  Sub F\n    x\n  End Sub\nEnd Class", "Class A", "Sub F"},
    };
    for (const auto& c : cases) {
        Open(c.name, c.text);
        Frame->findChild<QCheckBox*>()->click();
        const auto* tree = Frame->findChild<TSyntaxTreeView*>();
        ASSERT_EQ(tree->topLevelItemCount(), 1) << c.name;
        EXPECT_EQ(tree->topLevelItem(0)->text(0), c.outer);
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), c.inner);
    }
}

TEST_F(SourceFrame, PreviewsAndPrintsEveryLineWrapped) {
    Open("a.py", QByteArray("word ").repeated(40) + QByteArray("\nline").repeated(150));
    SharedPrinter().setOutputFileName(Folder.Path("a.pdf"));
    Dialogs.Expect([](QDialog& preview) {
        preview.findChild<QAbstractButton*>("NextButton")->click();
        EXPECT_EQ(preview.findChild<QLabel*>("PagesLabel")->text(), "2 / 3");
        preview.findChild<QAbstractButton*>("PrintButton")->animateClick();
    });
    Dialogs.Expect([](QDialog& print) { print.accept(); });
    Frame->Print();
    const QByteArray printed = RunProgram("pdftotext", {Folder.Path("a.pdf"), "-"});
    EXPECT_EQ(printed.count("word"), 40);
    EXPECT_EQ(printed.count("line"), 150);
    EXPECT_EQ(printed.count("a.py"), 3);
}

} // namespace
