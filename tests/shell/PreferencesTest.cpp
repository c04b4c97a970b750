#include "base/AtomicFile.h"
#include "base/InputFile.h"
#include "base/Paths.h"
#include "platform/desktop/Applications.h"
#include "services/Skin.h"
#include "tests/shell/WindowFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QProcess>
#include <QScreen>
#include <QTreeWidget>

using Preferences = TWindowFixture;

TEST_F(Preferences, AreReadLenientlyAndWrittenWhole) {
    WritePreferences("hideinfo = 5\r\nRememberWindowPosition=2\nWindowWidth=0x200\nWindowHeight=tall\nLocCode=9\n"
                     "UpdateCheckDate=13/45/2026\nOther=1\n");
    TINIPreferencesHandler preferences;
    EXPECT_TRUE(preferences.Pref_LocalizationCodeFound());
    EXPECT_GT(TINIPreferencesHandler::GetDateFromString(preferences.Pref_UpdateCheckDate), QDate::currentDate());
    preferences.Pref_UpdateCheckDate = "7/4/2026";
    EXPECT_TRUE(preferences.SavePreferencesToFile());
    EXPECT_EQ(StoredPreferences(),
              "[Prefs]\nHideInfo=1\nHideStatusBar=0\nRememberWindowPosition=0\nAllowUpdateCheck=0\n"
              "UpdateCheckDate=7/4/2026\nWindowIsMaximized=0\nWindowXPosition=0\nWindowYPosition=0\n"
              "WindowWidth=512\nWindowHeight=600\nUseDirectDraw=0\nSkin=LMXLight\nLocCode=0\n");

    QFile::remove(PreferencesPath());
    QDir().mkpath(PreferencesPath());
    EXPECT_FALSE(preferences.SavePreferencesToFile());
}

// They lived in the data folder, and a file left there by an earlier version is moved on the first start.
TEST_F(Preferences, LiveInTheConfigurationFolder) {
    const TScratchFolder config;
    qputenv("XDG_CONFIG_HOME", config.Path().toUtf8());
    const QString old = UserPath("prefs.ini");
    QDir().mkpath(UserPath(""));
    SaveFile(old, "[Prefs]\nHideInfo=1\n");
    EXPECT_TRUE(TINIPreferencesHandler().Pref_HideInfo);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(StoredPreferences(), "[Prefs]\nHideInfo=1\n");
    EXPECT_EQ(PreferencesPath(), config.Path("Lumiscope/prefs.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(PreferencesPath(), QDir::homePath() + "/.config/Lumiscope/prefs.ini");
}

TEST_F(Preferences, TheProgramsFirstRunIsDarkAndSwitchesUpdateChecksOn) {
    QProcess program;
    program.start(LibraryPath("../lx"), {Folder.Write("a.bin", "Hello")});
    EXPECT_TRUE(
        WaitFor([] { return QFile::exists(PreferencesPath()) && StoredPreferences().contains("UpdateCheck=1"); }));
    EXPECT_TRUE(StoredPreferences().contains("UseDirectDraw=1\nSkin=LMXDark"));
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished();
}

TEST_F(Preferences, ThePlacementComesBackWithinTheDesktop) {
    WritePreferences("Skin=Purple\nWindowXPosition=9000\nWindowYPosition=20\nWindowWidth=600\nWindowHeight=9000\n");
    Start();
    const QRect desktop = Window->screen()->virtualGeometry();
    EXPECT_EQ(QRect(Window->pos(), Window->size()), QRect((desktop.width() - 600) / 2, 0, 600, desktop.height()));
    EXPECT_TRUE(StoredPreferences().contains("Skin=LMXLight"));

    Window->resize(640, 400);
    Window->move(30, 40);
    Window->close();
    Start();
    EXPECT_EQ(QRect(Window->pos(), Window->size()), QRect(30, 40, 640, 400));
}

TEST_F(Preferences, TheDialogChangesNothingUntilAccepted) {
    Start();
    for (const bool accepted : {false, true}) {
        Dialogs.Expect([accepted](QDialog& dialog) {
            ButtonOf(dialog, "Hide the left information panel when opening files")->click();
            const auto* list = dialog.findChild<QTreeWidget*>();
            EXPECT_EQ(list->topLevelItemCount(), 285);
            EXPECT_EQ(list->topLevelItem(0)->text(1), "Hasselblad 3F RAW Image");
            list->findItems("jpg", Qt::MatchExactly).first()->setCheckState(0, Qt::Checked);
            EXPECT_EQ(list->findItems("jpeg", Qt::MatchExactly).first()->checkState(0), Qt::Checked);
            ButtonOf(dialog, accepted ? "OK" : "Cancel")->click();
        });
        Trigger(TCommand::FileMenuPreferencesAction);
        Open("a.jpg");
        EXPECT_EQ(Window->Actions()[TCommand::ViewMenuInfoAction]->isChecked(), !accepted);
        EXPECT_EQ(StoredPreferences().contains("HideInfo=1"), accepted);
        EXPECT_EQ(Window->Views().CurrentFileInfo().FigList[0].FiiList[1].Description == "Lumiscope", accepted);
    }
    QFile::remove(TMimeApps::UserListPaths().last());
}

TEST_F(Preferences, ANewSkinRestartsUnlessEditsWouldBeLost) {
    Open("a.cpp");
    Frame()->Modified = true;
    Dialogs.ExpectMessage(QMessageBox::No).ExpectMessage(QMessageBox::Yes).ExpectMessage(QMessageBox::Yes);
    Trigger(TCommand::LightSkinAction);
    Trigger(TCommand::LightSkinAction);
    EXPECT_TRUE(Window->isVisible() && Window->Actions()[TCommand::DarkSkinAction]->isChecked());
    EXPECT_TRUE(StoredPreferences().contains("Skin=LMXDark"));

    Dialogs.ExpectMessage(QMessageBox::Yes).ExpectMessage(QMessageBox::No);
    Trigger(TCommand::LightSkinAction);
    ASSERT_TRUE(AwaitRestart());
    EXPECT_EQ(ReadFile(Folder.Path("lx.started")), "0\n");
    Start();
    EXPECT_FALSE(IsDarkSkin());
}

TEST_F(Preferences, ANewLanguageRestartsAfterAskingAboutEdits) {
    Open("a.txt");
    Frame()->Modified = true;
    Dialogs.Expect([](QDialog& dialog) {
        dialog.findChild<QComboBox*>()->setCurrentIndex(3);
        ButtonOf(dialog, "OK")->click();
        EXPECT_TRUE(dialog.isVisible());
        ButtonOf(dialog, "OK")->click();
    });
    Dialogs.ExpectMessage(QMessageBox::Cancel).ExpectMessage(QMessageBox::Yes).ExpectMessage(QMessageBox::No);
    Trigger(TCommand::FileMenuPreferencesAction);
    ASSERT_TRUE(AwaitRestart());
    Start();
    EXPECT_EQ(Window->Actions()[TCommand::FileMenuOpenAction]->text(), "Ouvrir...");
}
