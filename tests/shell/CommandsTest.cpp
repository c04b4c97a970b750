#include "controls/hex/HexView.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"
#include "tests/shell/WindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenuBar>
#include <QTextBrowser>

using Commands = TWindowFixture;
using enum TCommand;

TEST_F(Commands, NeedAFileAndFollowWhatItsFrameCanDo) {
    Start();
    for (const TCommand command : {FileMenuPrintAction, FileMenuSaveAsAction, FileMenuExportFileInfoAction,
                                   ViewMenuInfoAction, ViewMenuHexViewAction, ViewMenuZoomIn, ViewMenuFullScreenAction,
                                   EditMenuCopy, EditMenuRedoAction, SearchFind1})
        EXPECT_FALSE(IsEnabled(command)) << int(command);
    QMenu* imageMenu = Window->Actions().ImageMenu;
    const auto submenusEnabled = [imageMenu] {
        imageMenu->popup({});
        imageMenu->close();
        return std::ranges::count_if(imageMenu->actions(),
                                     [](QAction* item) { return item->menu() && item->isEnabled(); });
    };
    EXPECT_EQ(submenusEnabled(), 0);
    Open("a.png");
    EXPECT_FALSE(IsEnabled(ViewMenuZoomOut));
    Window->Actions().Tool(ViewMenuZoomIn)->trigger();
    Press("Ctrl+4");
    EXPECT_TRUE(IsEnabled(ViewMenuZoomIn) && !Window->Actions().Tool(ViewMenuZoomIn)->isEnabled());

    EXPECT_EQ(submenusEnabled(), 2);
    for (const TImageCommand command : {TImageCommand::ImageMenuCropAction, TImageCommand::ImageMenuSharpenAction})
        Window->Actions().ImageActions().at(command)->trigger();
    EXPECT_EQ(TFakeFrame::Calls.join('|'), "ZoomIn|MenuClosed|Image");

    Dialogs.ExpectMessage();
    Trigger(FileMenuPrintAction);
    EXPECT_EQ(Dialogs.Messages(), QStringList{"No paper."});
}

TEST_F(Commands, CopyRightAfterASearchTakesWhatWasFound) {
    Open("a.bin", "one Two three");
    ButtonOf(*Window, "View as Text")->click();
    auto* view = Window->findChild<THexView*>();
    Press("Ctrl+F");
    QTest::keyClicks(Window->focusWidget(), "two");
    Press("Return");
    ASSERT_TRUE(WaitFor([&] { return !view->IsSearching(); }));
    Press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "Two");
    EXPECT_TRUE(IsEnabled(EditMenuCopy));
    // What is selected in the search box is still the box's to copy.
    qobject_cast<QLineEdit*>(Window->focusWidget())->selectAll();
    Press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
}

TEST_F(Commands, SwitchSearchAndCopyInTheSideViews) {
    Open("a.bin", "one Two three two");
    EXPECT_FALSE(Window->findChild<THexView*>());
    ButtonOf(*Window, "View as Text")->click();
    EXPECT_TRUE(ButtonOf(*Window, "Text")->isChecked() && !ButtonOf(*Window, "Native")->isChecked());
    EXPECT_FALSE(IsEnabled(SearchFindNext1));

    auto* view = Window->findChild<THexView*>();
    const auto startOfMatchAfter = [&](const char* keys) {
        Press(keys);
        EXPECT_TRUE(WaitFor([&] { return !view->IsSearching(); }));
        return view->Selection().Start;
    };
    Press("Ctrl+F");
    QTest::keyClicks(Window->focusWidget(), "two");
    EXPECT_EQ(startOfMatchAfter("Return"), 4u);
    EXPECT_EQ(startOfMatchAfter("F3"), 14u);
    EXPECT_EQ(startOfMatchAfter("F3"), 4u);
    EXPECT_EQ(startOfMatchAfter("F3"), 14u);
    EXPECT_EQ(startOfMatchAfter("Shift+F3"), 4u);
    // Escape leaves the search box for the view, where the match stays selected.
    Press("Escape");
    EXPECT_EQ(Window->focusWidget(), view);
    EXPECT_EQ(view->Selection().Start, 4u);
    Press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "Two");

    Press("Ctrl+3");
    Window->FreeTexHexViews();
    Folder.Write("a.bin", "saved over");
    Window->RecreateTextAndHexViews();
    Press("Ctrl+A");
    Press("Ctrl+C");
    EXPECT_EQ(QApplication::clipboard()->text(), "saved over");

    Open("b.bin");
    EXPECT_EQ(Window->Views().View(), TView::Native);
}

TEST_F(Commands, FullScreenHidesTheBarsAndBringsBackWhatWasThere) {
    Open("a.pdf");
    const auto shownBars = [&] {
        const auto isShown = [&](TCommand bar) { return Window->Actions()[bar]->isChecked(); };
        return std::tuple(Window->findChild<QMenuBar*>()->isVisible(), isShown(ViewMenuToolbarAction),
                          isShown(ViewMenuStatusBarAction), isShown(ViewMenuInfoAction));
    };
    Trigger(ViewMenuStatusBarAction);
    Press("F11");
    EXPECT_TRUE(Window->isFullScreen());
    EXPECT_EQ(shownBars(), std::tuple(true, true, false, false));
    Trigger(ViewMenuToolbarAction);
    Open("b.pdf");
    EXPECT_EQ(shownBars(), std::tuple(true, true, false, true));
    Press("F11");
    Open("a.mp4");
    Trigger(ViewMenuStatusBarAction);
    Press("F11");
    EXPECT_EQ(shownBars(), std::tuple(false, false, false, false));
    Press("Esc");
    EXPECT_FALSE(Window->isFullScreen());
    EXPECT_EQ(shownBars(), std::tuple(true, true, false, true));
}

TEST_F(Commands, NoCaptionIsEmptyOrClippedInAnyLanguage) {
    const auto checkCaptions = [](const QWidget& window) {
        for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->icon().isNull()) {
                EXPECT_TRUE(!button->text().isEmpty() && button->width() >= button->sizeHint().width())
                    << GlobalLanguageIndex << ' ' << button->text();
            }
        }
    };
    for (int language = 0; language < 8; ++language) {
        WritePreferences("LocCode=" + QByteArray::number(language));
        Start();
        Open("a.exe");
        checkCaptions(*Window);
        for (const QAction* action : Window->actions())
            EXPECT_FALSE(action->text().remove('.').isEmpty()) << language;
        for (const TCommand command : {FileMenuPreferencesAction, HelpAction}) {
            Dialogs.Expect([&](QDialog& dialog) {
                checkCaptions(dialog);
                dialog.reject();
            });
            Trigger(command);
        }
    }
}

TEST_F(Commands, ThatOnlyTheWebServiceAnswersAreOfferedOnlyWhereThereIsOne) {
    for (const bool hasService : {false, true}) {
        GlobalWebHost = hasService ? "example.org" : "";
        WritePreferences("AllowUpdateCheck=1\n");
        Start();
        Open("a.exe");
        QStringList help;
        for (const QAction* item : Window->findChildren<QMenuBar*>().first()->actions().last()->menu()->actions()) {
            if (item->isVisible() && !item->isSeparator())
                help << item->text();
        }
        EXPECT_EQ(help.join(", "), hasService ? "Check for Updates..., User Manual..., About..." : "About...");
        EXPECT_EQ(Window->findChildren<QMenuBar*>().first()->cornerWidget() != nullptr, hasService);
        // The default view and the information panel keep what they know of the type, and lose only the way on.
        EXPECT_TRUE(LabelsOf(*Window).contains(GetLocalizedString(150))) << hasService;
        EXPECT_EQ(LabelsOf(*Window).contains(GetLocalizedString(149)), hasService);
        EXPECT_EQ(ButtonOf(*Window, GetLocalizedString(116)) != nullptr, hasService);

        Dialogs.Expect([&](QDialog& about) {
            EXPECT_EQ(ButtonOf(about, GetLocalizedString(144)) != nullptr, hasService);
            EXPECT_EQ(LabelsOf(about).contains(ProductSiteName), hasService);
            const QString licence = about.findChild<QTextBrowser*>()->toPlainText();
            EXPECT_TRUE(licence.contains("does not send them anywhere."));
            EXPECT_EQ(licence.contains("web service"), hasService);
            about.accept();
        });
        Trigger(HelpAction);
        Dialogs.Expect([&](QDialog& preferences) {
            QAbstractButton* check = ButtonOf(preferences, GetLocalizedString(136));
            EXPECT_EQ(check->isEnabled(), hasService);
            EXPECT_EQ(check->toolTip().isEmpty(), hasService);
            EXPECT_EQ(check->isChecked(), hasService);
            preferences.accept();
        });
        Trigger(FileMenuPreferencesAction);
        // A build without the service keeps the choice for one that has it.
        EXPECT_TRUE(StoredPreferences().contains("AllowUpdateCheck=1")) << StoredPreferences().constData();
    }
}
