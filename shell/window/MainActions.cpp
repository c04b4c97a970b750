#include "shell/window/MainActions.h"

#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"
#include "services/WebAddresses.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QMenuBar>
#include <QToolButton>

namespace {

using enum TCommand;

enum TItemKind { Plain, Dialog, Check };

struct TCommandRow {
    TCommand Command;
    int Text;
    TItemKind Kind;
    const char* Keys = "";
    const char* Icon = nullptr;
};

constexpr TCommandRow Commands[] = {
    {FileMenuOpenAction, 17, Dialog, "Ctrl+O", "open"},
    {FileMenuPrintAction, 18, Dialog, "Ctrl+P", "print"},
    // No menu shows these two; the print dialogs offer the same settings.
    {FilePrintSetup1, 410, Dialog},
    {FilePageSetup1, 411, Dialog},
    {FileMenuSaveAsAction, 19, Dialog, "Ctrl+S", "save-as"},
    {FileMenuPreferencesAction, 20, Dialog, "", "preferences"},
    {FileMenuExportFileInfoAction, 21, Dialog, "Ctrl+Shift+X", "export"},
    {FileExit1, 22, Plain, "", "exit"},
    {EditMenuUndo, 24, Plain, "Ctrl+Z", "undo"},
    {EditMenuRedoAction, 25, Plain, "Ctrl+Y", "redo"},
    {EditMenuCut, 26, Plain, "Ctrl+X", "cut"},
    {EditMenuCopy, 27, Plain, "Ctrl+C", "copy"},
    {EditMenuPaste, 28, Plain, "Ctrl+V", "paste"},
    {EditSelectAll1, 29, Plain, "Ctrl+A"},
    {SearchFind1, 30, Dialog, "Ctrl+F", "find"},
    {SearchFindNext1, 31, Plain, "F3"},
    {SearchFindPreviousAction, 32, Plain, "Shift+F3"},
    {ViewMenuInfoAction, 33, Check, "Ctrl+I"},
    {ViewMenuToolbarAction, 34, Check},
    {ViewMenuStatusBarAction, 35, Check},
    {ViewMenuZoomOut, 37, Plain, "Ctrl+-", "zoom-out"},
    {ViewMenuZoomIn, 38, Plain, "Ctrl++; Ctrl+=", "zoom-in"},
    {ViewMenuZoomActual, 39, Plain, "Ctrl+0", "zoom-actual"},
    {ViewMenuZoomFit, 40, Plain, "Ctrl+9", "zoom-fit"},
    {ViewMenuRotate, 41, Plain, "Ctrl+R", "rotate"},
    {ViewMenuNativeViewAction, 42, Check, "Ctrl+1"},
    {ViewMenuTextViewAction, 43, Check, "Ctrl+2"},
    {ViewMenuHexViewAction, 44, Check, "Ctrl+3"},
    {ViewMenuIconViewAction, 45, Check, "Ctrl+4"},
    {LightSkinAction, 47, Check},
    {DarkSkinAction, 48, Check},
    {ViewMenuFullScreenAction, 49, Plain, "F11", "full-screen"},
    {CheckForUpdatesAction, 312, Dialog, "", "update"},
    {UserManualAction, 313, Dialog, "", "manual"},
    {HelpAction, 314, Dialog, "", "info"},
    {GotoFolderAction, 120, Plain, "", "goto-folder"},
    {GooglePlusButton, 316, Plain, "", "share"},
    {FBLikeButton, 317, Plain, "", "like"},
};

// They lead only to the web service, so a build without one does not offer them.
constexpr TCommand WebCommands[] = {CheckForUpdatesAction, UserManualAction, GooglePlusButton, FBLikeButton};

// What the toolbar calls them.
constexpr std::pair<TCommand, int> Tools[] = {
    {ViewMenuInfoAction, 119},     {GotoFolderAction, 120},      {ViewMenuZoomOut, 121},
    {ViewMenuZoomIn, 122},         {ViewMenuZoomActual, 123},    {ViewMenuZoomFit, 124},
    {ViewMenuRotate, 125},         {FileMenuSaveAsAction, 19},   {ViewMenuNativeViewAction, 128},
    {ViewMenuTextViewAction, 129}, {ViewMenuHexViewAction, 130}, {ViewMenuIconViewAction, 131},
};

enum TImageSubmenu { Adjustments, Rotation, TopLevel };

constexpr struct {
    TImageCommand Command;
    int Text;
    TItemKind Kind;
    TImageSubmenu Place;
} ImageCommands[] = {
    {TImageCommand::ImageMenuBrightnessContrastAction, 52, Dialog, Adjustments},
    {TImageCommand::ImageMenuGammaCorrectionAction, 53, Dialog, Adjustments},
    {TImageCommand::ImageMenuColorAdjustAction, 54, Dialog, Adjustments},
    {TImageCommand::ImageMenuSharpenAction, 55, Dialog, Adjustments},
    {TImageCommand::ImageMenuConvertToGrayscaleAction, 56, Dialog, Adjustments},
    {TImageCommand::ImageMenuRemoveRedEyeAction, 57, Plain, Adjustments},
    {TImageCommand::ImageMenuN180Action, 59, Plain, Rotation},
    {TImageCommand::ImageMenuN90CWAction, 60, Plain, Rotation},
    {TImageCommand::ImageMenuN90CCWAction, 61, Plain, Rotation},
    {TImageCommand::ImageMenuArbitraryAction, 62, Dialog, Rotation},
    {TImageCommand::ImageMenuFlipHorizontalAction, 63, Plain, Rotation},
    {TImageCommand::ImageMenuFlipVerticalAction, 64, Plain, Rotation},
    {TImageCommand::ImageMenuImageSizeAction, 65, Dialog, TopLevel},
    {TImageCommand::ImageMenuShadowAction, 66, Dialog, TopLevel},
    {TImageCommand::ImageMenuEffectsAction, 67, Dialog, TopLevel},
    {TImageCommand::ImageMenuCropAction, 68, Plain, TopLevel},
};

QString Caption(int text, TItemKind kind) {
    return kind == Dialog ? GetLocalizedCommand(text) : GetLocalizedString(text);
}

QAction* CreateTool(QAction* menuItem, int text) {
    auto* tool = new QAction(menuItem->icon(), GetLocalizedString(text), menuItem);
    tool->setCheckable(menuItem->isCheckable());
    QObject::connect(menuItem, &QAction::toggled, tool, &QAction::setChecked);
    QObject::connect(tool, &QAction::triggered, menuItem, [tool, menuItem] {
        menuItem->trigger();
        tool->setChecked(menuItem->isChecked());
    });
    return tool;
}

} // namespace

TMainActions::TMainActions(QWidget* window) {
    for (const TCommandRow& row : Commands) {
        auto* action = new QAction(Caption(row.Text, row.Kind), window);
        action->setCheckable(row.Kind == Check);
        if (*row.Keys)
            action->setShortcuts(QKeySequence::listFromString(row.Keys));
        if (row.Icon)
            action->setIcon(SkinIcon(row.Icon));
        window->addAction(action);
        FActions[row.Command] = action;
    }
    for (const TCommand command : WebCommands)
        FActions[command]->setVisible(HasWebService());
    for (const auto& [command, text] : Tools)
        FTools[command] = CreateTool(FActions[command], text);
    FTools[ViewMenuInfoAction]->setIcon(SkinIcon("info"));
    FTools[FileMenuSaveAsAction]->setIconText(GetLocalizedCommand(19));

    using TGroup = std::initializer_list<TCommand>;
    for (const TGroup& commands :
         {TGroup{ViewMenuNativeViewAction, ViewMenuTextViewAction, ViewMenuHexViewAction, ViewMenuIconViewAction},
          TGroup{LightSkinAction, DarkSkinAction}}) {
        auto* group = new QActionGroup(window);
        for (const TCommand command : commands)
            group->addAction(FActions[command]);
    }
}

void TMainActions::Enable(std::initializer_list<TCommand> commands, bool enabled) const {
    for (const TCommand command : commands) {
        FActions.at(command)->setEnabled(enabled);
        if (FTools.contains(command))
            Tool(command)->setEnabled(enabled);
    }
}

void TMainActions::AddItems(QMenu* menu, std::initializer_list<std::initializer_list<TCommand>> sections) const {
    for (const auto& section : sections) {
        if (&section != sections.begin())
            menu->addSeparator();
        for (const TCommand command : section)
            menu->addAction(FActions.at(command));
    }
}

void TMainActions::FillMenuBar(QMenuBar* bar) {
    const auto addMenu = [bar](int text) { return bar->addMenu(u'&' + GetLocalizedString(text)); };
    AddItems(addMenu(12), {{FileMenuOpenAction, FileMenuPrintAction},
                           {FileMenuSaveAsAction},
                           {FileMenuPreferencesAction},
                           {FileMenuExportFileInfoAction},
                           {FileExit1}});
    EditMenu = addMenu(13);
    AddItems(EditMenu, {{EditMenuUndo, EditMenuRedoAction, EditMenuCut, EditMenuCopy, EditMenuPaste, EditSelectAll1},
                        {SearchFind1, SearchFindNext1, SearchFindPreviousAction}});
    FillViewMenu(addMenu(14));
    ImageMenu = addMenu(15);
    FillImageMenu();
    AddItems(addMenu(16), {{CheckForUpdatesAction}, {UserManualAction}, {HelpAction}});
    if (!HasWebService())
        return;

    auto* share = new QWidget(bar);
    auto* row = new QHBoxLayout(share);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    for (const TCommand command : {GooglePlusButton, FBLikeButton}) {
        auto* button = new QToolButton;
        button->setDefaultAction(FActions[command]);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }
    bar->setCornerWidget(share);
}

void TMainActions::FillViewMenu(QMenu* menu) const {
    AddItems(menu, {{ViewMenuInfoAction, ViewMenuToolbarAction, ViewMenuStatusBarAction}});
    AddItems(menu->addMenu(GetLocalizedString(36)),
             {{ViewMenuZoomOut, ViewMenuZoomIn, ViewMenuZoomActual, ViewMenuZoomFit, ViewMenuRotate}});
    AddItems(
        menu,
        {{}, {ViewMenuNativeViewAction, ViewMenuTextViewAction, ViewMenuHexViewAction, ViewMenuIconViewAction}, {}});
    AddItems(menu->addMenu(GetLocalizedString(46)), {{LightSkinAction, DarkSkinAction}});
    AddItems(menu, {{}, {ViewMenuFullScreenAction}});
}

void TMainActions::FillImageMenu() {
    QMenu* const places[] = {ImageMenu->addMenu(GetLocalizedString(51)), ImageMenu->addMenu(GetLocalizedString(58)),
                             ImageMenu};
    for (const auto& row : ImageCommands) {
        if (row.Command == TImageCommand::ImageMenuFlipHorizontalAction)
            places[row.Place]->addSeparator();
        FImageActions[row.Command] = places[row.Place]->addAction(Caption(row.Text, row.Kind));
    }
}

void TMainActions::FillToolbar(TToolStrip* bar) {
    for (const TCommand command : {ViewMenuInfoAction, GotoFolderAction})
        bar->AddButton(Tool(command));
    bar->AddSeparator();
    for (const TCommand command :
         {ViewMenuZoomOut, ViewMenuZoomIn, ViewMenuZoomActual, ViewMenuZoomFit, ViewMenuRotate})
        bar->AddButton(Tool(command));
    bar->AddSeparator();
    bar->AddButton(Tool(FileMenuSaveAsAction), Qt::ToolButtonTextBesideIcon);
    bar->Row()->addStretch();
    for (const TCommand command :
         {ViewMenuNativeViewAction, ViewMenuTextViewAction, ViewMenuHexViewAction, ViewMenuIconViewAction})
        bar->AddButton(Tool(command), Qt::ToolButtonTextOnly)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}
