#pragma once

#include "frames/ImageCommands.h"

#include <QAction>
#include <map>

class QMenu;
class QMenuBar;
class TToolStrip;

enum class TCommand {
    FileMenuOpenAction,
    FileMenuPrintAction,
    FilePrintSetup1,
    FilePageSetup1,
    FileMenuSaveAsAction,
    FileMenuPreferencesAction,
    FileMenuExportFileInfoAction,
    FileExit1,
    EditMenuUndo,
    EditMenuRedoAction,
    EditMenuCut,
    EditMenuCopy,
    EditMenuPaste,
    EditSelectAll1,
    SearchFind1,
    SearchFindNext1,
    SearchFindPreviousAction,
    ViewMenuInfoAction,
    ViewMenuToolbarAction,
    ViewMenuStatusBarAction,
    ViewMenuZoomOut,
    ViewMenuZoomIn,
    ViewMenuZoomActual,
    ViewMenuZoomFit,
    ViewMenuRotate,
    ViewMenuNativeViewAction,
    ViewMenuTextViewAction,
    ViewMenuHexViewAction,
    ViewMenuIconViewAction,
    LightSkinAction,
    DarkSkinAction,
    ViewMenuFullScreenAction,
    CheckForUpdatesAction,
    UserManualAction,
    HelpAction,
    GotoFolderAction,
    GooglePlusButton,
    FBLikeButton,
};

/// The main window's commands with their captions, icons and keys, and the menus and the toolbar that show them.
class TMainActions {
public:
    /// The actions belong to `window`, where their keys work even while the menu bar is hidden.
    explicit TMainActions(QWidget* window);

    QAction* operator[](TCommand command) const { return FActions.at(command); }

    /// The toolbar's own action for a command, which triggers the menu's.
    QAction* Tool(TCommand command) const { return FTools.at(command); }

    const std::map<TImageCommand, QAction*>& ImageActions() const { return FImageActions; }

    void FillMenuBar(QMenuBar* bar);
    void FillToolbar(TToolStrip* bar);

    /// Enables the menu item and the toolbar button alike.
    void Enable(std::initializer_list<TCommand> commands, bool enabled) const;

    QMenu* EditMenu = nullptr;
    QMenu* ImageMenu = nullptr;

private:
    void AddItems(QMenu* menu, std::initializer_list<std::initializer_list<TCommand>> sections) const;
    void FillViewMenu(QMenu* menu) const;
    void FillImageMenu();

    std::map<TCommand, QAction*> FActions;
    std::map<TCommand, QAction*> FTools;
    std::map<TImageCommand, QAction*> FImageActions;
};
