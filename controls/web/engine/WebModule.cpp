#include "controls/web/engine/WebModule.h"

#include "base/Errors.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMenu>
#include <QPrinter>
#include <QQuickWindow>
#include <QSaveFile>
#include <QTimer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <unistd.h>

namespace {

bool IsLocal(const QUrl& address) {
    static const QStringList inMemory = {"about", "blob", "data"};
    return (address.isLocalFile() && address.host().isEmpty()) || inMemory.contains(address.scheme());
}

/// Keeps a page off the network, and its scripts from reading files.
class TLocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& request) override {
        const bool readsFile =
            request.requestUrl().isLocalFile() && request.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr;
        request.block(readsFile || !IsLocal(request.requestUrl()));
    }
};

class TLocalPage : public QWebEnginePage {
public:
    TLocalPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            if (request.isUserInitiated() &&
                acceptNavigationRequest(request.requestedUrl(), NavigationTypeLinkClicked, true))
                load(request.requestedUrl());
        });
    }

    /// When the user last clicked or typed. A script can fake a click on a link, but not this.
    QDeadlineTimer UserAction{0};

protected:
    bool acceptNavigationRequest(const QUrl& address, NavigationType type, bool) override {
        static const QStringList forTheDesktop = {"http", "https", "mailto"};
        if (type == NavigationTypeLinkClicked && !UserAction.hasExpired() && forTheDesktop.contains(address.scheme())) {
            UserAction.setRemainingTime(0);
            QDesktopServices::openUrl(address);
        }
        return IsLocal(address);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        if (MayOpenDialog())
            QWebEnginePage::javaScriptAlert(origin, message);
    }

    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        return MayOpenDialog() && QWebEnginePage::javaScriptConfirm(origin, message);
    }

    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& offer, QString* answer) override {
        return MayOpenDialog() && QWebEnginePage::javaScriptPrompt(origin, message, offer, answer);
    }

private:
    /// A script that opened dialogs without end would lock the window.
    bool MayOpenDialog() {
        constexpr int MostDialogs = 5;
        FDialogCount = UserAction.hasExpired() ? FDialogCount + 1 : 1;
        UserAction.setRemainingTime(0);
        return FDialogCount <= MostDialogs;
    }

    int64_t FDialogCount = 0;
};

class TEngineBrowser final : public QWebEngineView, public IWebBrowser {
public:
    explicit TEngineBrowser(QWidget* parent) : QWebEngineView(parent), FPage(new TLocalPage(FProfile.get(), nullptr)) {
        FProfile->setUrlRequestInterceptor(new TLocalOnlyInterceptor(FProfile.get()));
        FProfile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
        setPage(FPage.get());
        // A dropped file is for the window to open.
        setAcceptDrops(false);
        connect(this, &QWebEngineView::loadStarted, this, [this] { FIsLoading = true; });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool loaded) {
            FIsLoading = false;
            if (OnLoadFinished)
                OnLoadFinished(loaded);
        });
    }

    QWidget* Widget() override { return this; }
    void Navigate(const QUrl& address) override {
        FIsLoading = true;
        load(address);
    }

    bool Print(QPrinter& printer) override {
        // A page that is still loading would print blank. It reads only local files, so it ends soon.
        if (FIsLoading) {
            constexpr int MostLoadingMilliseconds = 30'000;
            QEventLoop waiting;
            connect(this, &QWebEngineView::loadFinished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer::singleShot(MostLoadingMilliseconds, &waiting, &QEventLoop::quit);
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        }
        FitToWidth(printer.pageLayout().paintRect(QPageLayout::Point).width());
        QEventLoop loop;
        // To a PDF file the engine's own PDF goes as it is, with its text; on paper that PDF is printed as pictures.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() &&
            printer.copyCount() == 1) {
            bool isWritten = false;
            page()->printToPdf(
                [&](const QByteArray& pdf) {
                    QSaveFile file(printer.outputFileName());
                    isWritten = !pdf.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(pdf) == pdf.size() &&
                                file.commit();
                    loop.quit();
                },
                printer.pageLayout(), printer.pageRanges());
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            return isWritten;
        }
        connect(this, &QWebEngineView::printFinished, &loop, &QEventLoop::exit, Qt::QueuedConnection);
        print(&printer);
        return loop.exec(QEventLoop::ExcludeUserInputEvents) != 0;
    }

    /// Makes a page that is wider than the paper's printable width print smaller, as it is laid out at that width.
    void FitToWidth(double points) {
        constexpr double CssPixelsPerPoint = 96.0 / 72;
        const QString script = QStringLiteral(R"(
            (function (width) {
                var old = document.getElementById('lumiscope-print-fit');
                if (old) old.remove();
                var root = document.documentElement, kept = root.style.width;
                root.style.width = width + 'px';
                var needed = root.scrollWidth;
                root.style.width = kept;
                if (needed <= width) return;
                var style = document.createElement('style');
                style.id = 'lumiscope-print-fit';
                style.textContent = '@media print { html { zoom: ' + (width / needed) + '; } }';
                (document.head || root).appendChild(style);
            })(%1))");
        QEventLoop loop;
        page()->runJavaScript(script.arg(points * CssPixelsPerPoint), QWebEngineScript::ApplicationWorld,
                              [&](const QVariant&) { loop.quit(); });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

protected:
    /// The engine's own menu also offers downloads and new windows.
    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu menu(this);
        const auto add = [&](const QString& caption, QWebEnginePage::WebAction action) {
            menu.addAction(caption, pageAction(action), &QAction::trigger)->setEnabled(pageAction(action)->isEnabled());
        };
        add(MenuCaptions.Back, QWebEnginePage::Back);
        add(MenuCaptions.Forward, QWebEnginePage::Forward);
        menu.addSeparator();
        add(MenuCaptions.Copy, QWebEnginePage::Copy);
        add(MenuCaptions.SelectAll, QWebEnginePage::SelectAll);
        menu.exec(event->globalPos());
    }

    /// Input goes to a child that the engine makes for each page.
    void childEvent(QChildEvent* event) override {
        if (event->added())
            event->child()->installEventFilter(this);
        QWebEngineView::childEvent(event);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        constexpr int ActionMilliseconds = 2000;
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)
            FPage->UserAction.setRemainingTime(ActionMilliseconds);
        return false;
    }

private:
    // A profile without a name keeps nothing on disk. It must outlive its page.
    std::unique_ptr<QWebEngineProfile> FProfile = std::make_unique<QWebEngineProfile>();
    std::unique_ptr<TLocalPage> FPage;
    bool FIsLoading = false;
};

void PrepareEngine() {
    // Without its helper program, the engine ends the whole process.
    const QString helper = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + "/QtWebEngineProcess";
    if (!QFileInfo::exists(qEnvironmentVariable("QTWEBENGINEPROCESS_PATH", helper)))
        throw EFileError("The web engine is not installed.");
    // The sandbox refuses to run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // No name resolves, which also stops what bypasses the interceptor: sockets, and connecting ahead of time.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-gpu --log-level=3 --no-proxy-server --host-resolver-rules=MAP\t*\t~NOTFOUND");
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

} // namespace

IWebBrowser* CreateEngineBrowser(QWidget* parent) {
    [[maybe_unused]] static const bool prepared = (PrepareEngine(), true);
    return new TEngineBrowser(parent);
}
