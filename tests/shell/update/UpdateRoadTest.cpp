#include "base/InputFile.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"
#include "tests/shell/WindowFixture.h"
#include "tests/shell/update/WebServer.h"
#include "tests/updater/support/Publisher.h"

#include <QAbstractButton>
#include <QPlainTextEdit>

namespace {

class UpdateRoad : public TWindowFixture {
protected:
    UpdateRoad() {
        WritePreferences("");
        QDir().mkpath(Folder.Path("lib"));
        QFile::copy(TPublisher::UpdaterPath(), Folder.Path("lib/lxupdate"));
        Server.Responses[LatestVersionAddress] = TWebServer::Ok("99.1\r\n");
        Server.Responses[ReleaseNotesAddress] = TWebServer::Ok("<b>Faster</b>");
        Server.Responses[InstallerAddress] = "HTTP/1.1 302 Found\r\nLocation: /setup\r\nContent-Length: 2\r\n\r\nGo";
        Server.Responses["/setup"] = TWebServer::Ok(Publisher.Sign(Publisher.Installer()));
    }

    /// Expects a dialog that comes to show `text`, and then presses its button.
    void ExpectDialog(const QString& text, const QString& button) {
        Dialogs.Expect([text, button](QDialog& dialog) {
            EXPECT_TRUE(WaitFor([&] { return LabelsOf(dialog).contains(text); })) << text << " in " << LabelsOf(dialog);
            QAbstractButton* found = ButtonOf(dialog, button);
            found ? found->click() : dialog.done(QDialog::Rejected);
            EXPECT_TRUE(found) << button;
        });
    }

    void ExpectOffer(const QString& button) {
        ExpectDialog("Lumiscope 99.1 is now available - you have version", button);
    }
    static QString UserFiles() { return QDir(UserPath("")).entryList(QDir::Files | QDir::Hidden).join(' '); }

    TWebServer Server;
    TPublisher Stranger;
    TPublisher Publisher; // made last, so that the updater trusts it
};

} // namespace

TEST_F(UpdateRoad, ChecksDownloadsVerifiesInstallsAndGreets) {
    Open("a.txt");
    ExpectOffer("Download");
    Dialogs.ExpectMessage(QMessageBox::No);
    ExpectDialog("ready to install", "Install Update");
    Trigger(TCommand::CheckForUpdatesAction);
    EXPECT_FALSE(Window->isVisible());
    ASSERT_TRUE(WaitFor([] { return UserFiles() == "lxupdate"; })) << UserFiles();
    EXPECT_EQ(Publisher.InstallerRun(), "/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /LXP\n");

    ExpectDialog("You now have Lumiscope", "OK");
    Dialogs.ExpectMessage();
    Start("/notifyupgrade");
    ASSERT_TRUE(WaitFor([&] { return Dialogs.IsDone(); }));
    EXPECT_EQ(UserFiles(), "");
}

TEST_F(UpdateRoad, AnInstallerWithoutThePublishersSignatureIsDownloadedButNeverRun) {
    const QByteArray installer = Publisher.Installer();
    const QByteArray altered = Publisher.Sign(installer).replace("exit 0", "exit  ");
    for (const QByteArray& unsafe : {installer, Stranger.Sign(installer), altered}) {
        Server.Responses["/setup"] = TWebServer::Ok(unsafe);
        QFile::remove(UserPath("lx_setup_99.1.0.0"));
        QFile::remove(qEnvironmentVariable("TEST_FAILURE_FILE"));
        Start();
        ExpectOffer("Download");
        ExpectDialog("ready to install", "Install Update");
        Trigger(TCommand::CheckForUpdatesAction);
        EXPECT_TRUE(WaitFor([&] { return Publisher.FailureShown().contains("There was an error"); }));
        EXPECT_EQ(Publisher.InstallerRun(), "");
    }
}

TEST_F(UpdateRoad, OffersItselfOnceAWeekAndOtherwiseShowsTheButton) {
    WritePreferences("AllowUpdateCheck=1\nUpdateCheckDate=1/1/2020\n");
    ExpectOffer("Not Now");
    Start();
    ASSERT_TRUE(WaitFor([&] { return Dialogs.IsDone(); }));

    Start();
    Open("a.bin");
    ASSERT_TRUE(WaitFor([&] { return ButtonOf(*Window, "Update Available"); }));
    Server.Requests.clear();
    Dialogs.Expect([](QDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>()->toPlainText(), "<b>Faster</b>");
        dialog.reject();
    });
    ButtonOf(*Window, "Update Available")->click();
    EXPECT_TRUE(Server.Requests.isEmpty());
}

TEST_F(UpdateRoad, SaysHowTheCheckEnded) {
    Start();
    const struct {
        QByteArray response;
        int text;
        const char* button;
    } cases[] = {
        {TWebServer::Ok("0.9"), 303, "Close"},
        {TWebServer::Ok("99/../../x"), 303, "Close"},
        {"HTTP/1.1 500 Broken\r\nContent-Length: 2\r\n\r\n99", 309, "OK"},
        {"HTTP/1.1 302 Found\r\nLocation: http://example.invalid/\r\nContent-Length: 0\r\n\r\n", 309, "OK"},
        {"HTTP/1.1 302 Found\r\nLocation: /rd/lxp/latest\r\nConnection: close\r\nContent-Length: 0\r\n\r\n", 309, "OK"},
    };
    for (const auto& c : cases) {
        Server.Responses[LatestVersionAddress] = c.response;
        ExpectDialog(GetLocalizedString(c.text), c.button);
        Trigger(TCommand::CheckForUpdatesAction);
    }
    Server.close();
    ExpectDialog(GetLocalizedString(308), "OK");
    Trigger(TCommand::CheckForUpdatesAction);

    GlobalWebHost.clear();
    Dialogs.ExpectMessage();
    Trigger(TCommand::CheckForUpdatesAction);
}

TEST_F(UpdateRoad, AFailedOrCancelledDownloadLeavesNothingBehind) {
    Start();
    const QByteArray cut = TWebServer::Ok(QByteArray(40'960, 'x')).chopped(20'480);
    const struct {
        QByteArray response;
        bool stalls;
        QString text;
        const char* button;
    } cases[] = {
        {"HTTP/1.1 503 Busy\r\nContent-Length: 4\r\n\r\nBusy", false, GetLocalizedString(280), "OK"},
        {TWebServer::Ok(""), false, GetLocalizedString(280), "OK"},
        {cut, false, GetLocalizedString(279), "OK"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nhalf\r\n", false, GetLocalizedString(279), "OK"},
        {cut, true, "20.0 KB of 40.0 KB", "Cancel"},
    };
    for (const auto& c : cases) {
        Server.Responses[InstallerAddress] = c.response;
        Server.Stalls = c.stalls;
        ExpectOffer("Download");
        ExpectDialog(c.text, c.button);
        Dialogs.ExpectMessage(QMessageBox::Yes);
        Trigger(TCommand::CheckForUpdatesAction);
        EXPECT_EQ(UserFiles(), "") << c.text;
        EXPECT_TRUE(Window->isVisible());
    }
}

TEST_F(UpdateRoad, StaysOpenAndKeepsTheInstallerWhenTheUpdaterDoesNotStart) {
    Server.Responses.erase(ReleaseNotesAddress);
    QFile::remove(Folder.Path("lib/lxupdate"));
    Start();
    for (const int text : {277, 278}) {
        ExpectOffer("Download");
        ExpectDialog(GetLocalizedString(text), "Install Update");
        Dialogs.ExpectMessage();
        Trigger(TCommand::CheckForUpdatesAction);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_EQ(UserFiles(), "lx_setup_99.1.0.0");
        Folder.Write("lib/lxupdate", "#!/no/such/program\n");
    }
    EXPECT_EQ(Server.Requests.count("/setup"), 1);
}
