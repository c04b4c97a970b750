#include "base/Errors.h"
#include "base/InputFile.h"
#include "base/ZipWriter.h"
#include "controls/text/Ruler.h"
#include "frames/text/TextFiles.h"
#include "frames/text/UTextFrame.h"
#include "services/SearchBar.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

class TextFrame : public testing::Test {
protected:
    void Open(const QString& name, const QByteArray& content) {
        Frame.RedoAction = &Redo;
        Frame.SetupFrame();
        Frame.resize(1000, 600);
        Frame.show();
        ASSERT_EQ(Frame.OpenFile(Folder.Write(name, content)), TOpenResult::Shown);
        Control = Frame.findChild<TTextControl*>();
    }

    /// The frame's group of the information panel, in a line.
    QString ShownProperties() {
        TFileInfoGroup group;
        Frame.GetFileInfo(group);
        QString lines = group.Title;
        for (const TFileInfoItem& item : group.FiiList)
            lines += ' ' + item.TheLabel + item.Description;
        return lines;
    }

    template <class TWidget> TWidget* Child(const std::function<bool(TWidget&)>& isWanted) {
        for (QWidget* child : Frame.findChildren<QWidget*>())
            if (auto* found = dynamic_cast<TWidget*>(child); found && isWanted(*found))
                return found;
        return nullptr;
    }

    TScratchFolder Folder;
    QAction Redo;
    TTextFrame Frame;
    TTextControl* Control = nullptr;
};

} // namespace

TEST(TextFiles, ChooseTheReaderByExtensionAndForWordFilesByContent) {
    const TScratchFolder folder;
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"a.DOC", "{\\rtf1 rtf}", "rtf"},
        {"a.dot", "<html><meta charset=windows-1251><p>\xC6", "Ж"},
        {"a.txt", "{\\rtf1 caf\xE9}", "{\\rtf1 café}"},
        {"a.fb2", "<FictionBook><body><p>book</p></body></FictionBook>", "book"}};
    for (const auto& [name, content, text] : cases)
        EXPECT_EQ(LoadTextDocument(folder.Write(name, content))->PlainText().trimmed(), text);
    for (const char* name : {"b.doc", "b.docx", "b.rtf", "b.wps", "b.wpd", "b.fb2"})
        EXPECT_THROW(LoadTextDocument(folder.Write(name, "This is none of those formats.")), EError) << name;
}

TEST_F(TextFrame, ShowsWordProperties) {
    TZipWriter zip;
    zip.Add("word/document.xml", "<document><body><p/></body></document>");
    zip.Add("docProps/core.xml", "<coreProperties><creator>Ann</creator></coreProperties>");
    zip.Add("docProps/app.xml", "<Properties><Pages>0</Pages><Words>5</Words></Properties>");
    Open("a.docx", zip.Finish());
    EXPECT_EQ(ShownProperties(), "Document Title:-- Subject:-- Author:Ann Keywords:-- Comments:-- Words:5");
}

TEST_F(TextFrame, ShowsTheRtfHeadsProperties) {
    Open("b.rtf", "{\\rtf1{\\info{\\title Tides}{\\author Bo}{\\nofpages3}{\\nofwords7}}text}");
    EXPECT_EQ(ShownProperties(), "Document Title:Tides Subject:-- Author:Bo Keywords:-- Comments:-- Pages:3 Words:7");
}

TEST_F(TextFrame, ShowsThePagesAndWordsOfTheFileThatItSavedAs) {
    Open("a.rtf", "{\\rtf1 one two\\par three\\page four\\par}");
    for (const char* name : {"b.docx", "b.doc", "b.rtf"}) {
        TDialogDriver dialogs;
        dialogs.ExpectFileDialog(Folder.Path(name));
        ASSERT_TRUE(Frame.SaveAs()) << name;
        EXPECT_TRUE(ShownProperties().endsWith("Pages:2 Words:4")) << ShownProperties() << ' ' << name;
    }
}

TEST_F(TextFrame, LeavesADocumentWithFootnotesUnchangedWhenItIsPrinted) {
    // The note takes room at the foot of the first page, which moves the text after it on.
    QByteArray lines;
    for (int i = 0; i < 70; ++i)
        lines += "\\pard line " + QByteArray::number(i) +
                 (i == 30 ? "\\chftn{\\footnote\\pard\\chftn  Note.\\par}" : "") + "\\par ";
    Open("a.rtf", "{\\rtf1 " + lines + "}");
    const QString text = Control->Document().toPlainText();
    TDialogDriver dialogs;
    dialogs.ExpectFileDialog(Folder.Path("a.pdf"));
    ASSERT_TRUE(Frame.SaveAs());
    EXPECT_TRUE(RunProgram("pdftotext", {Folder.Path("a.pdf"), "-"}).contains("1 Note."));
    EXPECT_FALSE(Frame.GetShouldAskForSave());
    EXPECT_FALSE(Control->Document().isUndoAvailable());
    EXPECT_EQ(Control->Document().toPlainText(), text);
}

TEST_F(TextFrame, FormatsByButtonAndRulerAndSaves) {
    Open("a.txt", "one two");
    Frame.ZoomIn();
    EXPECT_FALSE(Frame.GetShouldAskForSave());
    Frame.ExecuteEdit(TEditCommand::SelectAll);
    Child<QToolButton>([](QToolButton& button) { return button.toolTip() == "Bold"; })->click();
    EXPECT_TRUE(Frame.GetShouldAskForSave());

    auto* ruler = Child<TRuler>([](TRuler&) { return true; });
    const QPoint marker(Control->ToViewport(QPointF(Control->Document().BodyMargins().left(), 0)).toPoint().x(), 20);
    QTest::mousePress(ruler, Qt::LeftButton, {}, marker);
    QTest::mouseMove(ruler, marker + QPoint(106, 0));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, marker + QPoint(106, 0));
    EXPECT_NEAR(Control->Editor().ParaStyle().LeftIndent, TwipsPerInch, 50);
    Frame.ExecuteEdit(TEditCommand::Undo);
    EXPECT_TRUE(Redo.isEnabled());
    Frame.Redo();
    EXPECT_FALSE(Redo.isEnabled());

    TDialogDriver dialogs;
    dialogs.ExpectFileDialog(Folder.Path("b.RTF")).ExpectFileDialog(Folder.Path("b.xyz")).ExpectMessage();
    EXPECT_TRUE(Frame.SaveAs());
    EXPECT_TRUE(ReadFile(Folder.Path("b.RTF")).contains("\\b one two"));
    EXPECT_FALSE(Frame.SaveAs());
    EXPECT_FALSE(QFile::exists(Folder.Path("b.xyz")));
}

TEST_F(TextFrame, SearchesBothWays) {
    Open("a.txt", "ab AB ab");
    EXPECT_FALSE(Frame.CanEdit(TEditCommand::FindNext));
    Frame.ExecuteEdit(TEditCommand::Find);
    QTest::keyClicks(Frame.findChild<TSearchBar*>()->Edit(), "ab\r");
    EXPECT_TRUE(Frame.CanEdit(TEditCommand::FindNext));
    Frame.ExecuteEdit(TEditCommand::FindNext);
    EXPECT_EQ(Control->Editor().Cursor().selectionStart(), 3);
    Frame.SearchPrevious();
    EXPECT_EQ(Control->Editor().Cursor().selectionStart(), 0);
    EXPECT_FALSE(Frame.GetShouldAskForSave());
}

TEST_F(TextFrame, AsksBeforeASaveThatLosesWhatTheFormatHasNoFormFor) {
    TZipWriter zip;
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='c' Type='x/comments' Target='comments.xml'/></Relationships>");
    zip.Add("word/comments.xml", "<comments><comment id='1' author='Ann'><p><r><t>Why?</t></r></p></comment>"
                                 "</comments>");
    zip.Add("word/document.xml", "<document><body><p><commentRangeStart id='1'/><r><t>noted</t></r>"
                                 "<commentRangeEnd id='1'/><r><commentReference id='1'/></r></p></body></document>");
    Open("a.docx", zip.Finish());
    {
        // Cancelled, nothing is written.
        TDialogDriver dialogs;
        dialogs.ExpectFileDialog(Folder.Path("b.txt")).ExpectMessage(QMessageBox::Cancel);
        EXPECT_FALSE(Frame.SaveAs());
        EXPECT_FALSE(QFile::exists(Folder.Path("b.txt")));
        ASSERT_EQ(dialogs.Messages().size(), 1);
        EXPECT_TRUE(dialogs.Messages()[0].contains("Lost on saving: comments.")) << dialogs.Messages()[0];
    }
    {
        TDialogDriver dialogs;
        dialogs.ExpectFileDialog(Folder.Path("b.txt")).ExpectMessage(QMessageBox::Yes);
        EXPECT_TRUE(Frame.SaveAs());
        EXPECT_TRUE(QFile::exists(Folder.Path("b.txt")));
    }
    {
        // The binary format keeps it too.
        TDialogDriver dialogs;
        dialogs.ExpectFileDialog(Folder.Path("d.doc"));
        EXPECT_TRUE(Frame.SaveAs());
        EXPECT_TRUE(dialogs.Messages().empty());
    }
    // A package keeps the comment: nobody is asked.
    TDialogDriver dialogs;
    dialogs.ExpectFileDialog(Folder.Path("c.docx"));
    EXPECT_TRUE(Frame.SaveAs());
    EXPECT_TRUE(LoadTextDocument(Folder.Path("c.docx"))->Model().Body[0].Paragraph()->Runs[0].Style.Marks.size() == 1);
}
