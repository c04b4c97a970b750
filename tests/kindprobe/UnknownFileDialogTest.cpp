#include "kindprobe/UnknownFileDialog.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/Paths.h"
#include "platform/desktop/Applications.h"
#include "services/WebAddresses.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Waiting.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <gtest/gtest.h>

TEST(Kindprobe, LooksTheExtensionUpInEveryFormOfItsCommandLine) {
    GlobalWebHost = "example.org";
    TFakeBrowser browser;
    TDialogDriver dialogs;
    dialogs.Expect([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QRadioButton*>()->text(), "  Search Dossier for programs that open .A&&B #1 files.");
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    ShowUnknownFileDialog({"/tmp/a.b/file.a&B #1"});
    ShowUnknownFileDialog({"ignored.abc", "/tmp/a.b/README"});
    dialogs.Expect([](QDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>()->text().contains(".ONE"));
        for (QLabel* label : dialog.findChildren<QLabel*>())
            emit label->linkActivated({});
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    ShowUnknownFileDialog({"a.one", "a.two", "a.three"});
    EXPECT_EQ(browser.Addresses.join(' '), "https://example.org/rd/tyh/ext1/a%26b%20%231 "
                                           "https://example.org/rd/tyh/ext2/readme "
                                           "https://example.org/rd/tyh/info?v=1.0.8");
    EXPECT_EQ(QProcess::execute(LibraryPath("../kindprobe"), {}), 255);
}

TEST(Kindprobe, WithoutAPortalItsOwnChooserStartsTheProgram) {
    const TScratchFolder folder;
    DesktopEntryOf({.Name = "Copier", .Exec = "cp %f " + QuoteForExec(folder.Path("copy"))})
        .Save(QDir::home().filePath(".local/share/applications/copier.desktop"));
    // The program gets the name's bytes as they came, also those that are not UTF-8.
    for (const QByteArray& name : {QByteArray("a \"b\" & $(c).xyz"), QByteArray("bad\xff\xfe.xyz")}) {
        QFile::remove(folder.Path("copy"));
        const QByteArray path = QFile::encodeName(folder.Path()) + '/' + name;
        FILE* file = std::fopen(path.constData(), "w");
        ASSERT_TRUE(file);
        std::fputs("content", file);
        std::fclose(file);
        TDialogDriver dialogs;
        dialogs.Expect([](QDialog& dialog) {
            dialog.findChildren<QRadioButton*>().last()->click();
            dialog.accept();
        });
        dialogs.Expect([](QDialog& chooser) {
            auto* list = chooser.findChild<QListWidget*>();
            list->setCurrentItem(list->findItems("Copier", Qt::MatchExactly).first());
            chooser.accept();
        });
        ShowUnknownFileDialog({DecodeFileName(path)});
        EXPECT_TRUE(WaitFor([&] { return QFileInfo(folder.Path("copy")).size() > 0; })) << name.toHex().constData();
    }
}

TEST(Kindprobe, WithoutAServiceKeepsOnlyTheChoiceOfAProgram) {
    const QScopedValueRollback host(GlobalWebHost, QString());
    TFakeBrowser browser;
    TDialogDriver dialogs;
    for (const QStringList& arguments : {QStringList{"/tmp/a.xyz"}, QStringList{"ignored.abc", "/tmp/a.xyz"}}) {
        dialogs.Expect([](QDialog& dialog) {
            const QList<QRadioButton*> choices = dialog.findChildren<QRadioButton*>();
            ASSERT_EQ(choices.size(), 1);
            EXPECT_TRUE(choices[0]->isChecked());
            QStringList labels;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                labels << label->text();
            EXPECT_TRUE(labels.contains("File:  a.xyz")) << labels.join('|').toStdString();
            for (const char* service : {"Search", "More information", "Typehound", "Dossier"})
                EXPECT_FALSE(labels.join('|').contains(service)) << service;
            dialog.accept();
        });
        dialogs.Expect([](QDialog& chooser) {
            EXPECT_TRUE(chooser.findChild<QListWidget*>());
            chooser.reject();
        });
        ShowUnknownFileDialog(arguments);
    }
    EXPECT_TRUE(dialogs.IsDone());
    EXPECT_TRUE(browser.Addresses.isEmpty());
}
