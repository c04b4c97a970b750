#include "controls/image/ImageView.h"
#include "frames/UContentFrame.h"
#include "image/io/ImageIO.h"
#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(ImageWindow, CopiesTheSelectionByTheEditMenuOnceThereIsOne) {
    const TScratchFolder folder;
    TDavadOvIO io;
    io.IEBitmap().Allocate(120, 80, ie24RGB);
    io.IEBitmap().Fill(0x3366CC);
    ASSERT_TRUE(io.SaveToFile(folder.Path("a.png")));
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    window.OpenFile(folder.Path("a.png"));
    auto* view = window.CurrentFrame()->findChild<TDavadOvView*>();
    ASSERT_NE(view, nullptr);
    QAction* copy = window.Actions()[TCommand::EditMenuCopy];
    EXPECT_FALSE(copy->isEnabled());

    window.CurrentFrame()->findChild<QToolButton*>("select-rectangle")->click();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->ToViewport({10, 10}).toPoint());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->ToViewport({70, 50}).toPoint());
    ASSERT_TRUE(view->Selected());
    EXPECT_TRUE(copy->isEnabled());
    QApplication::clipboard()->clear();
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(60, 40));
}
