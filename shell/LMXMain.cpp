#include "shell/LMXMain.h"

#include "frames/UContentFrame.h"
#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "shell/window/DropPanel.h"
#include "shell/window/StatusBar.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

namespace {

constexpr QSize DesignedSize(784, 562);
constexpr QSize SmallestSize(480, 320);
constexpr int FocusDelayMilliseconds = 150;
constexpr int StartupDelayMilliseconds = 500;
const QString NotifyUpgradeSwitch = QStringLiteral("/notifyupgrade");

// The language and the skin must be in force before the first caption or control is made.
TINIPreferencesHandler LoadAndApplyPreferences() {
    TINIPreferencesHandler preferences;
    if (!preferences.Pref_LocalizationCodeFound())
        preferences.Pref_LocalizationCode = GetLanguageIndexFromUILanguage();
    ApplyLanguage(preferences.Pref_LocalizationCode);
    ApplySkin(preferences.INIFileWasFound() ? preferences.Pref_Skin : DarkSkinName);
    if (GetLocalizedString(1).isEmpty())
        QMessageBox::critical(nullptr, GlobalProgramName, "Error loading language localization resources.");
    preferences.Pref_Skin = GlobalSkinName;
    preferences.SavePreferencesToFile();
    return preferences;
}

// One axis of a stored placement. A window that would leave the desktop is centred on it instead.
std::pair<int, int> FitToDesktop(int start, int size, int desktopStart, int desktopSize) {
    const int64_t end = int64_t(start) + size;
    if (end <= desktopStart + desktopSize && end > desktopStart)
        return {start, size};
    size = std::min(size, desktopSize);
    return {desktopStart + (desktopSize - size) / 2, size};
}

} // namespace

TForm1::TForm1(const QString& programPath, const QString& argument)
    : FProgramPath(programPath), FArgument(argument), PreferencesHandler(LoadAndApplyPreferences()), FActions(this),
      FMenuBar(new QMenuBar), FToolbar(new TToolStrip), FPages(new QStackedWidget), FDropPanel(new TDropPanel),
      FViews(new TFileViews(this, FActions)), FStatusBar(new TStatusBar) {
    setWindowTitle(GlobalProgramName);
    setAcceptDrops(true);
    BuildLayout();
    ConnectFileCommands();
    ConnectEditCommands();
    ConnectViewCommands();
    ConnectImageCommands();
    ConnectHelpCommands();
    ConnectUpdateCommands();
    EnableFileActions();
    RestorePlacement();
}

TForm1::~TForm1() {
    // The frames may call back while they go, so they go while the window is whole.
    qApp->removeEventFilter(this);
    delete FViews;
}

void TForm1::BuildLayout() {
    FActions.FillMenuBar(FMenuBar);
    FActions.FillToolbar(FToolbar);
    FPages->addWidget(FDropPanel);
    FPages->addWidget(FViews);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->setMenuBar(FMenuBar);
    column->addWidget(FToolbar);
    column->addWidget(FPages, 1);
    column->addWidget(FStatusBar);
    setMinimumSize(SmallestSize.expandedTo({FToolbar->minimumSizeHint().width(), 0}));
    FToolbar->hide();
    FStatusBar->hide();
}

void TForm1::RestorePlacement() {
    const TINIPreferencesHandler& stored = PreferencesHandler;
    resize(DesignedSize);
    move(screen()->availableGeometry().center() - rect().center());
    if (!stored.INIFileWasFound() || !stored.Pref_RememberWindowPosition)
        return;
    if (stored.Pref_WindowIsMaximized)
        return setWindowState(Qt::WindowMaximized);
    const QRect desktop = screen()->virtualGeometry();
    const QSize size = QSize(stored.Pref_WindowWidth, stored.Pref_WindowHeight).expandedTo(minimumSize());
    const auto [left, width] = FitToDesktop(stored.Pref_WindowsXPosition, size.width(), desktop.x(), desktop.width());
    const auto [top, height] = FitToDesktop(stored.Pref_WindowsYPosition, size.height(), desktop.y(), desktop.height());
    resize(width, height);
    move(left, top);
}

void TForm1::StorePlacement() {
    PreferencesHandler.Pref_WindowIsMaximized = isMaximized() || isFullScreen();
    PreferencesHandler.Pref_WindowsXPosition = x();
    PreferencesHandler.Pref_WindowsYPosition = y();
    PreferencesHandler.Pref_WindowWidth = width();
    PreferencesHandler.Pref_WindowHeight = height();
}

void TForm1::showEvent(QShowEvent*) {
    if (!std::exchange(FirstActivationDone, true))
        QTimer::singleShot(0, this, &TForm1::FirstActivation);
}

void TForm1::FirstActivation() {
    qApp->installEventFilter(this);
    if (!FArgument.isEmpty() && FArgument != NotifyUpgradeSwitch)
        OpenFile(FArgument);
    StartVersionCheck();
    QTimer::singleShot(StartupDelayMilliseconds, this, &TForm1::DelayedStartup);
}

void TForm1::DelayedStartup() {
    if (!PreferencesHandler.INIFileWasFound()) {
        PreferencesHandler.Pref_AllowVersionCheck = true;
        StorePlacement();
        PreferencesHandler.SavePreferencesToFile();
    } else if (FArgument == NotifyUpgradeSwitch) {
        NotifyUpgrade();
    }
}

void TForm1::ForceForegroundWindow() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

// When a dialog and its own question close together, some window managers give the keyboard to no window at all.
void TForm1::RegainKeyboard() {
    if (!QApplication::activeWindow() && !QApplication::activeModalWidget())
        activateWindow();
}

void TForm1::closeEvent(QCloseEvent* event) {
    FCloseAfterOpening = FOpening;
    event->setAccepted(!FOpening && (SuppressPerformSaveAsIfNeeded || PerformSaveAsIfNeeded()));
    // After a restart the file belongs to the new instance.
    if (SuppressPerformSaveAsIfNeeded)
        return;
    StorePlacement();
    PreferencesHandler.SavePreferencesToFile();
}

bool TForm1::SavePreferencesOrReport() {
    const bool saved = PreferencesHandler.SavePreferencesToFile();
    if (!saved)
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(423), GetLocalizedString(9));
    return saved;
}

void TForm1::Restart() {
    StorePlacement();
    if (!SavePreferencesOrReport())
        return;
    if (!QProcess::startDetached(FProgramPath, {}))
        return TDlgHelper::CreateErrorDlg(this, GetLocalizedString(424), GetLocalizedString(9));
    SuppressPerformSaveAsIfNeeded = true;
    close();
}

bool TForm1::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ShortcutOverride)
        UpdateEditActions();
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && CurrentFrame()) {
        CurrentFrame()->WindowPosChanging();
        CurrentFrame()->WindowPosChanged();
    }
    return handled;
}

// Watches the whole application, for menus and questions that close and for files dragged over any part of the window.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide && qobject_cast<QMenu*>(watched) && CurrentFrame())
        CurrentFrame()->ProcessClosePopupMenu();
    if (event->type() == QEvent::Hide && !event->spontaneous() && qobject_cast<QMessageBox*>(watched))
        QTimer::singleShot(FocusDelayMilliseconds, this, &TForm1::RegainKeyboard);
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget && widget->window() == this && HandleFileDrag(*event);
}
