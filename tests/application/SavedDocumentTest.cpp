#include "controls/text/TextControl.h"
#include "frames/UContentFrame.h"
#include "shell/LMXMain.h"
#include "shell/window/FileViews.h"
#include "tests/application/SavingUser.h"
#include "tests/support/Fixtures.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class SavedDocument : public testing::Test {
protected:
    SavedDocument() {
        qputenv("XDG_CONFIG_HOME", Folder.Path().toUtf8());
        qputenv("XDG_DATA_HOME", Folder.Path().toUtf8());
        Window.emplace(QCoreApplication::applicationFilePath());
        Window->show();
        Window->OpenFile(Folder.Write("first.rtf", "{\\rtf1 {\\b Tides}\\par}"));
        QTest::keyClicks(Window->CurrentFrame()->findChild<TTextControl*>(), "x");
    }

    ~SavedDocument() override {
        Window.reset();
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    void SaveAs(const QString& name) {
        const TSavingUser user(Folder.Path(name));
        Window->Actions()[TCommand::FileMenuSaveAsAction]->trigger();
        EXPECT_TRUE(user.Errors.isEmpty()) << user.Errors.join(u'\n').toStdString();
    }

    TScratchFolder Folder;
    std::optional<TForm1> Window;
};

} // namespace

TEST_F(SavedDocument, IsTheWindowsFileOnceSavedUnderAnotherName) {
    ASSERT_TRUE(Window->CurrentFrame()->GetShouldAskForSave());
    // A PDF is a print of the document, which stays the file that was opened.
    SaveAs("print.pdf");
    EXPECT_TRUE(Window->windowTitle().startsWith("first.rtf"));
    EXPECT_TRUE(Window->CurrentFrame()->GetShouldAskForSave());

    SaveAs("second.docx");
    EXPECT_TRUE(Window->windowTitle().startsWith("second.docx")) << Window->windowTitle().toStdString();
    EXPECT_EQ(Window->Views().CurrentFileInfo().FilePath, Folder.Path("second.docx"));
    EXPECT_FALSE(Window->CurrentFrame()->GetShouldAskForSave());
    EXPECT_TRUE(Window->close());
}
