#include "base/FileNames.h"
#include "base/InputFile.h"
#include "services/ByteSize.h"
#include "services/FileDialogs.h"
#include "services/FindDialog.h"
#include "services/FolderHelper.h"
#include "services/GlobalUndoRedo.h"
#include "services/Printing.h"
#include "services/VersionHelper.h"
#include "services/WebAddresses.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/FakeBrowser.h"
#include "tests/support/Fixtures.h"

#include <QLineEdit>
#include <QPrinter>
#include <QScopedValueRollback>
#include <QTest>
#include <gtest/gtest.h>

TEST(VersionHelper, ComparesAndPrintsVersions) {
    const struct {
        const char* current;
        const char* candidate;
        bool newer;
    } cases[] = {
        {"1.2.3.4", "1.2.4", true}, {"1.2.4", "1.2.4.0", false}, {"1.9", "1.10\r\n", true}, {"1.2", "1.2.3.4.5", false},
        {"1.0", "2.x", false},      {"1.0", "-2", false},        {"1.0", "", false},        {"1.0", "2.", false},
        {"x", "2", false},          {"2.1", "1.9.9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TVersionHelper::IsVersionNewer(c.current, c.candidate), c.newer) << c.candidate;
    EXPECT_EQ(TVersionHelper::GetPrintableVersion("3.0.0.512"), "3.0");
    EXPECT_EQ(TVersionHelper::GetPrintableVersion("3.1.2.0"), "3.1.2");
    EXPECT_EQ(TVersionHelper::GetPrintableVersion("3.1.x"), "3.1");
}

TEST(ByteSize, HasThreeDigitsAndNeverRoundsUp) {
    const std::pair<int64_t, const char*> cases[] = {
        {812, "812 bytes"},     {1024, "1.00 KB"},          {102'399, "99.9 KB"},   {1'024'000, "0.97 MB"},
        {1'234'567, "1.17 MB"}, {5'000'000'000, "4.65 GB"}, {INT64_MAX, "8.00 EB"},
    };
    for (const auto& [size, shown] : cases)
        EXPECT_EQ(FormatByteSize(size), shown);
}

TEST(UndoRedo, StacksGiveEntriesBackInReverse) {
    InitUndoRedoStacks();
    PushUndoOpCount(3);
    PushUndoSavedState(QByteArray("state"));
    PushRedoOpCount(1);
    EXPECT_EQ(std::any_cast<QByteArray>(PopUndoOp()->SavedStateStream), "state");
    EXPECT_EQ(PopUndoOp()->OpCount, 3);
    EXPECT_FALSE(PopUndoOp());
    EXPECT_EQ(RedoStackCount(), 1);
    FreeUndoRedoStacks();
    EXPECT_FALSE(PopRedoOp());
}

TEST(WebAddresses, AreEncryptedExceptOnThisMachineAndNeedAHost) {
    TFakeBrowser browser;
    const QScopedValueRollback host(GlobalWebHost, QString("example.org"));
    OpenWebPage(nullptr, ExtensionPageAddress, "a/../b?#");
    GlobalWebHost = "127.0.0.1:81";
    EXPECT_EQ(WebAddress(HomePageAddress).toString(), "http://127.0.0.1:81/rd/lxp/home");
    GlobalWebHost = "localhost.example.org";
    EXPECT_EQ(WebAddress(HomePageAddress).scheme(), "https");

    GlobalWebHost.clear();
    TDialogDriver dialogs;
    dialogs.ExpectMessage();
    OpenWebPage(nullptr, HomePageAddress);
    EXPECT_EQ(browser.Addresses, QStringList{"https://example.org/rd/lxp/ext/a%2F..%2Fb%3F%23"});
}

TEST(FolderHelper, LeavesAnExistingLauncherAlone) {
    EXPECT_TRUE(TFolderHelper::CreateDesktopShellLink("Viewer", "/opt/my viewer/lx", "First", "icon"));
    EXPECT_FALSE(TFolderHelper::CreateDesktopShellLink("Viewer", "/bin/false", "Second", "icon"));
    EXPECT_TRUE(
        ReadFile(TFolderHelper::GetUserDesktopFolder() + "/Viewer.desktop").contains("Exec=\"/opt/my viewer/lx\""));
}

TEST(FindDialog, AsksForTheTypedTextOnEnter) {
    TFindDialog dialog(nullptr);
    QStringList asked;
    QObject::connect(&dialog, &TFindDialog::FindRequested, [&](const TFindRequest& request) { asked << request.Text; });
    dialog.Open();
    auto* edit = dialog.findChild<QLineEdit*>();
    QTest::keyClick(edit, Qt::Key_Return);
    dialog.Open("old");
    QTest::keyClicks(edit, "new");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(asked, QStringList{"new"});
}

TEST(Printing, KeepsThePageButNotTheLastRange) {
    SharedPrinter().setPageOrientation(QPageLayout::Landscape);
    SharedPrinter().setFromTo(2, 3);
    TDialogDriver dialogs;
    dialogs.Expect(&QDialog::reject).Expect(&QDialog::reject).Expect(&QDialog::reject);
    ShowPrintSetup(nullptr);
    ShowPageSetup(nullptr);
    EXPECT_FALSE(AskToPrint(nullptr));
    EXPECT_EQ(SharedPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(SharedPrinter().fromPage(), 0);
}

TEST(Printing, GivesOneJobTheFilesPaperAndYieldsToAChosenOneWhereItShould) {
    QPrinter printer;
    printer.setPageLayout({QPageSize(QPageSize::Letter), QPageLayout::Portrait, {1, 1, 1, 1}, QPageLayout::Inch});
    const QPageLayout before = printer.pageLayout();
    const auto paperOf = [&] {
        return std::pair(printer.pageLayout().pageSize().id(), printer.pageLayout().orientation());
    };
    {
        // An A4 page in points, as a document's section in twips gives it, turned sideways.
        const TJobPaper job(printer, QSizeF(841.9, 595.3), TJobPaper::TPriority::BelowChosenPaper);
        EXPECT_EQ(paperOf(), std::pair(QPageSize::A4, QPageLayout::Landscape));
        EXPECT_EQ(printer.pageLayout().margins(QPageLayout::Inch), QMarginsF(1, 1, 1, 1));
        EXPECT_TRUE(job.IsFilePaper());
        printer.setPageSize(QPageSize(QPageSize::A5)); // as the user may in the print dialog
        EXPECT_FALSE(job.IsFilePaper());
    }
    EXPECT_TRUE(printer.pageLayout().isEquivalentTo(before));

    TDialogDriver dialogs;
    dialogs.Expect(&QDialog::accept);
    ShowPageSetup(nullptr);
    ASSERT_TRUE(IsPaperChosen());
    for (const auto priority : {TJobPaper::TPriority::BelowChosenPaper, TJobPaper::TPriority::OverChosenPaper}) {
        const TJobPaper job(printer, QSizeF(595.3, 841.9), priority);
        const bool isOver = priority == TJobPaper::TPriority::OverChosenPaper;
        EXPECT_EQ(paperOf().first, isOver ? QPageSize::A4 : QPageSize::Letter);
        EXPECT_EQ(job.IsFilePaper(), isOver);
    }
}

TEST(SuggestedName, KeepsAnExtensionWhereAFurtherDotWouldPassForOne) {
    EXPECT_EQ(WithoutExtension("/v1.2/offer.msg", ".eml"), "/v1.2/offer");
    EXPECT_EQ(WithoutExtension("/offer v1.2.msg", ".eml"), "/offer v1.2.eml");
}

TEST(SaveDialog, GivesBackANameThatIsNotUtf8AsItWasSuggested) {
    const TScratchFolder folder;
    const QString path = DecodeFileName(QFile::encodeName(folder.Path()) + "/out\xff.txt");
    TDialogDriver dialogs;
    dialogs.ExpectFileDialog(path);
    EXPECT_EQ(EncodeFileName(AskSavePath(nullptr, "Save", path, {{"Text", {"txt"}}})), EncodeFileName(path));
}
