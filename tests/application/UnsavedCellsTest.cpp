#include "base/MappedFile.h"
#include "controls/sheet/view/CellEditor.h"
#include "controls/sheet/view/SheetView.h"
#include "frames/UContentFrame.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "shell/LMXMain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct UnsavedCells : testing::Test {
    UnsavedCells() {
        Window.show();
        Window.OpenFile(Folder.Write("book.csv", "kept\n"));
        Folder.Write("other.csv", "other\n");
    }

    TSheetView& View() const { return *Window.CurrentFrame()->findChild<TSheetView*>(); }
    QString FirstCell() const { return View().Sheet().GetAsString(0, 0); }
    QString Title() const { return Window.windowTitle(); }

    /// Types over the active cell; Enter stores the text, and without it the text stays in the cell's editor.
    void Type(const QString& text, bool enter) {
        QTest::keyClick(&View(), text.front().toLatin1());
        auto* editor = View().findChild<TCellEditor*>();
        QTest::keyClicks(editor, text.mid(1));
        if (!enter)
            return;
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(&View(), Qt::Key_Up);
    }

    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter({}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&Window, &enter);
        QDropEvent drop({}, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(&Window, &drop);
    }

    QByteArray Read(const QString& name) const { return ToByteArray(TMappedFile(Folder.Path(name)).Bytes()); }

    TScratchFolder Folder;
    TForm1 Window{QCoreApplication::applicationFilePath()};
    TDialogDriver Dialogs;
};

} // namespace

TEST_F(UnsavedCells, AreLostOnlyWhenTheUserSaysSo) {
    Type("edited", true);
    ASSERT_EQ(FirstCell(), "edited");

    // Cancel keeps the sheet and its edit, whether the window closes, another file opens or the skin changes.
    Dialogs.ExpectMessage(QMessageBox::Cancel);
    EXPECT_FALSE(Window.close());
    Dialogs.ExpectMessage(QMessageBox::Cancel);
    Window.Actions()[TCommand::FileMenuOpenAction]->trigger();
    Dialogs.ExpectMessage(QMessageBox::Cancel);
    Drop(Folder.Path("other.csv"));
    ASSERT_TRUE(WaitFor([&] { return Dialogs.IsDone(); }));
    const TCommand otherSkin = IsDarkSkin() ? TCommand::LightSkinAction : TCommand::DarkSkinAction;
    Dialogs.ExpectMessage(QMessageBox::Yes).ExpectMessage(QMessageBox::Cancel);
    Window.Actions()[otherSkin]->trigger();
    EXPECT_TRUE(Dialogs.IsDone());
    EXPECT_EQ(Title(), "book.csv - Lumiscope");
    EXPECT_EQ(FirstCell(), "edited");
    EXPECT_TRUE(Window.CurrentFrame()->GetShouldAskForSave());
    EXPECT_EQ(Dialogs.Messages().count(GetLocalizedString(11)), 3);
    EXPECT_EQ(Read("book.csv"), "kept\n");

    // Save As writes the edit, and then the other file opens.
    Dialogs.ExpectMessage(QMessageBox::Yes).ExpectFileDialog(Folder.Path("saved.csv"));
    Drop(Folder.Path("other.csv"));
    ASSERT_TRUE(WaitFor([&] { return Title() == "other.csv - Lumiscope"; }));
    EXPECT_EQ(Read("saved.csv"), "edited\r\n");
    EXPECT_FALSE(Window.CurrentFrame()->GetShouldAskForSave());

    // Discard drops even what is still being typed, and what was saved is not asked about again.
    Type("dropped", false);
    Dialogs.ExpectMessage(QMessageBox::No).ExpectFileDialog(Folder.Path("saved.csv"));
    Window.Actions()[TCommand::FileMenuOpenAction]->trigger();
    EXPECT_EQ(Title(), "saved.csv - Lumiscope");
    EXPECT_EQ(FirstCell(), "edited");
    EXPECT_EQ(Read("other.csv"), "other\n");
    EXPECT_TRUE(Window.close());
    EXPECT_TRUE(Dialogs.IsDone());
}
