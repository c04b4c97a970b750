#include "shell/LMXMain.h"
#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

// The Edit menu offers what the keys do in the frame that is shown.
TEST(EditMenu, SelectsAllOfASheetAsCtrlADoes) {
    const TScratchFolder folder;
    TForm1 window(QCoreApplication::applicationFilePath());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.OpenFile(folder.Write("table.csv", "1,2\n3,4\n"));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget(); }));

    QAction* selectAll = window.Actions()[TCommand::EditSelectAll1];
    emit window.Actions().EditMenu->aboutToShow();
    ASSERT_TRUE(selectAll->isEnabled());
    selectAll->trigger();
    window.Actions()[TCommand::EditMenuCopy]->trigger();
    const QString fromTheMenu = QApplication::clipboard()->text();
    EXPECT_TRUE(fromTheMenu.contains(u'1') && fromTheMenu.contains(u'4')) << fromTheMenu.toStdString();

    QApplication::clipboard()->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::SelectAll);
    QTest::keySequence(QApplication::focusWidget(), QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), fromTheMenu);
}
