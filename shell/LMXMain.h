#pragma once

#include "frames/ShellHandlers.h"
#include "services/DlgHelper.h"
#include "shell/preferences/INIPreferencesHandler.h"
#include "shell/window/FileViews.h"
#include "shell/window/MainActions.h"

#include <QWidget>
#include <memory>
#include <optional>

class TDropPanel;
class TMappedFile;
class TStatusBar;
struct TVersionAnswer;

/// The main window. Its life cycle is in LMXMain.cpp; opening files, its commands and its views each have a file in
/// window/, and updating has one in update/.
class TForm1 : public QWidget,
               public TFullScreenHandler,
               public TRecreateTextHexViewsHandler,
               public SwitchViewHandler,
               public TEditStateHandler {
    Q_OBJECT

public:
    /// `programPath` is started again for a new skin or language. `argument` is the first on the command line.
    explicit TForm1(const QString& programPath, const QString& argument = {});
    ~TForm1() override;

    /// Shows the file, without asking about changes. A path that cannot be read gets a message, and what was open
    /// stays.
    void OpenFile(const QString& filePath);

    /// Asks about unsaved changes. False means that they are still wanted, and the caller must not go on.
    bool PerformSaveAsIfNeeded();

    TContentFrame* CurrentFrame() const { return FViews->CurrentFrame(); }
    const TFileViews& Views() const { return *FViews; }
    const TMainActions& Actions() const { return FActions; }

    bool ToggleFullScreen() override;
    void FreeTexHexViews() override;
    void RecreateTextAndHexViews() override;
    void SwitchToTextView() override;
    void SwitchToHexView() override;
    void EditStateChanged() override { UpdateEditActions(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The life cycle
    void BuildLayout();
    void RestorePlacement();
    void StorePlacement();
    void FirstActivation();
    void DelayedStartup();
    bool SavePreferencesOrReport();
    void Restart();
    void ForceForegroundWindow();
    void RegainKeyboard();

    // Opening files
    void FileMenuOpenActionExecute();
    bool CanAcceptDrop() const;
    bool HandleFileDrag(QEvent& event);
    std::unique_ptr<TMappedFile> MapReadable(const QString& filePath, bool& isReadable);
    void ShowBarsForFile();
    /// In the title bar and the status bar.
    void ShowFileName(const QString& path);
    bool IsSavableFrameOpen() const;
    bool AskToSave(const QString& message, const QString& title, TMsgDlgType type);
    bool OfferSaveBeforeLeaving(int messageText, int titleText, TMsgDlgType type);

    // Commands
    void On(TCommand command, std::function<void()> handler);
    void ConnectFileCommands();
    void ConnectEditCommands();
    void ConnectImageCommands();
    void ConnectHelpCommands();
    void FileMenuPreferencesActionExecute();
    void EnableFileActions();
    void UpdateEditActions();
    void ChangeSkin(const QString& skin);
    void CheckCurrentSkin();

    // Views and bars
    void ConnectViewCommands();
    void ShowView(TView view);
    void EnableZoomActions();
    void EnterFullScreen();
    void LeaveFullScreen();

    // Updating
    void ConnectUpdateCommands();
    void StartVersionCheck();
    void VersionCheckComplete(const TVersionAnswer& answer);
    void NoteLatestVersion(const TVersionAnswer& answer);
    void ShowUpdateDialog(bool useLastAnswer);
    void InstallUpdate();
    void NotifyUpgrade();

    /// What full screen hides, to bring back afterwards.
    struct TWindowedState {
        bool StatusBar = false;
        bool InfoPanel = false;
        bool Toolbar = false;
    };

    QString FProgramPath;
    QString FArgument;
    TINIPreferencesHandler PreferencesHandler;
    TMainActions FActions;
    QMenuBar* FMenuBar;
    TToolStrip* FToolbar;
    QStackedWidget* FPages;
    TDropPanel* FDropPanel;
    TFileViews* FViews;
    TStatusBar* FStatusBar;
    std::optional<TWindowedState> FWindowed; ///< Set while in full screen.
    QString LatestVersion;
    QString LatestReleaseNotes;
    bool FirstActivationDone = false;
    bool FOpening = false;
    bool FCloseAfterOpening = false;
    bool SuppressPerformSaveAsIfNeeded = false;
};
