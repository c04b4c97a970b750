#include "base/InputFile.h"
#include "controls/text/TextControl.h"
#include "frames/mail/UEmailFrame.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

constexpr char Message[] = R"(From: Jo <jo@x.org>
Subject: <b>Grüße</b>
Content-Type: multipart/mixed; boundary=b

--b

plain
--b
Content-Type: text/html; charset=utf-8

<p>rich 語</p>
--b
Content-Type: text/plain; name="../../a.txt"

one
--b
Content-Type: text/plain; name=a.txt

two
--b
Content-Type: text/plain; name=old.txt

three
--b--
)";

struct EmailFrame : testing::Test {
    void Open(const QByteArray& message) {
        Frame.SetupFrame();
        ASSERT_EQ(Frame.OpenFile(Folder.Write("message.eml", message)), TOpenResult::Shown);
        Frame.show();
    }

    QString Body() const { return Frame.findChild<TTextControl*>()->Document().PlainText().trimmed(); }

    TScratchFolder Folder;
    TEmailFrame Frame;
    TDialogDriver Dialogs;
};

} // namespace

TEST_F(EmailFrame, ShowsTheHeaderAndPrefersTheHtmlBody) {
    Open(Message);
    EXPECT_EQ(Frame.findChild<QLineEdit*>("FromEdit")->text(), "Jo <jo@x.org>");
    EXPECT_EQ(Frame.findChild<QLabel*>("NumAttachmentsLabel")->text(), "(3 Attachments)");
    EXPECT_EQ(Body(), "rich 語");
}

TEST_F(EmailFrame, SaysWhenThereIsNothing) {
    Open("Subject: empty\n\n");
    EXPECT_EQ(Body(), "<No message body>");
    EXPECT_FALSE(Frame.findChild<QPushButton*>()->isEnabled());
}

TEST_F(EmailFrame, AttachmentsStayInTheChosenFolderAndReplaceNothingUnasked) {
    Open(Message);
    Folder.Write("old.txt", "mine");
    Dialogs.ExpectFileDialog(Folder.Path()).ExpectMessage(QMessageBox::Yes).ExpectMessage(QMessageBox::No);
    Frame.findChild<QPushButton*>()->click();
    EXPECT_EQ(ReadFile(Folder.Path("a.txt")), "two");
    EXPECT_EQ(ReadFile(Folder.Path("old.txt")), "mine");

    auto* list = Frame.findChild<QListWidget*>();
    list->setCurrentRow(2);
    Dialogs.ExpectFileDialog(Folder.Path("chosen"));
    list->actions().first()->trigger();
    EXPECT_EQ(ReadFile(Folder.Path("chosen")), "three");
}

TEST_F(EmailFrame, SavesAsTextAndSaysWhatItCannotWrite) {
    Open(Message);
    Dialogs.ExpectFileDialog(Folder.Path("out.TXT"));
    EXPECT_TRUE(Frame.SaveAs());
    const QByteArray text = ReadFile(Folder.Path("out.TXT"));
    EXPECT_TRUE(text.contains("Subject: <b>Grüße</b>") && text.contains("rich 語")) << text.constData();

    Dialogs.ExpectFileDialog(Folder.Path("out.pdf")).ExpectMessage();
    EXPECT_FALSE(Frame.SaveAs());
}
