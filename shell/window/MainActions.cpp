#include "shell/window/MainActions.h"

#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/ToolStrip.h"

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
    {Open, 17, Dialog, "Ctrl+O", "open"},
    {Print, 18, Dialog, "Ctrl+P", "print"},
    {PrintSetup, 410, Dialog},
    {PageSetup, 411, Dialog},
    {SaveAs, 19, Dialog, "Ctrl+S", "save-as"},
    {Preferences, 20, Dialog, "", "preferences"},
    {ExportFileInfo, 21, Dialog, "Ctrl+Shift+X", "export"},
    {Exit, 22, Plain, "", "exit"},
    {Undo, 24, Plain, "Ctrl+Z", "undo"},
    {Redo, 25, Plain, "Ctrl+Y", "redo"},
    {Cut, 26, Plain, "Ctrl+X", "cut"},
    {Copy, 27, Plain, "Ctrl+C", "copy"},
    {Paste, 28, Plain, "Ctrl+V", "paste"},
    {SelectAll, 29, Plain, "Ctrl+A"},
    {Find, 30, Dialog, "Ctrl+F", "find"},
    {FindNext, 31, Plain, "F3"},
    {FindPrevious, 32, Plain, "Shift+F3"},
    {Info, 33, Check, "Ctrl+I"},
    {Toolbar, 34, Check},
    {StatusBar, 35, Check},
    {ZoomOut, 37, Plain, "Ctrl+-", "zoom-out"},
    {ZoomIn, 38, Plain, "Ctrl++; Ctrl+=", "zoom-in"},
    {ZoomActual, 39, Plain, "Ctrl+0", "zoom-actual"},
    {ZoomFit, 40, Plain, "Ctrl+9", "zoom-fit"},
    {Rotate, 41, Plain, "Ctrl+R", "rotate"},
    {NativeView, 42, Check, "Ctrl+1"},
    {TextView, 43, Check, "Ctrl+2"},
    {HexView, 44, Check, "Ctrl+3"},
    {IconView, 45, Check, "Ctrl+4"},
    {LightSkin, 47, Check},
    {DarkSkin, 48, Check},
    {FullScreen, 49, Plain, "F11", "full-screen"},
    {CheckForUpdates, 312, Dialog, "", "update"},
    {UserManual, 313, Dialog, "", "manual"},
    {About, 314, Dialog, "", "info"},
    {GotoFolder, 120, Plain, "", "goto-folder"},
    {ShareOnGoogle, 316, Plain, "", "share"},
    {ShareOnFacebook, 317, Plain, "", "like"},
};

// What the toolbar calls them.
constexpr std::pair<TCommand, int> Tools[] = {
    {Info, 119},   {GotoFolder, 120}, {ZoomOut, 121},    {ZoomIn, 122},   {ZoomActual, 123}, {ZoomFit, 124},
    {Rotate, 125}, {SaveAs, 19},      {NativeView, 128}, {TextView, 129}, {HexView, 130},    {IconView, 131},
};

enum TImageSubmenu { Adjustments, Rotation, TopLevel };

constexpr struct {
    TImageCommand Command;
    int Text;
    TItemKind Kind;
    TImageSubmenu Place;
} ImageCommands[] = {
    {TImageCommand::BrightnessContrast, 52, Dialog, Adjustments},
    {TImageCommand::GammaCorrection, 53, Dialog, Adjustments},
    {TImageCommand::ColorAdjust, 54, Dialog, Adjustments},
    {TImageCommand::Sharpen, 55, Dialog, Adjustments},
    {TImageCommand::ConvertToGrayscale, 56, Dialog, Adjustments},
    {TImageCommand::RemoveRedEye, 57, Plain, Adjustments},
    {TImageCommand::Rotate180, 59, Plain, Rotation},
    {TImageCommand::Rotate90CW, 60, Plain, Rotation},
    {TImageCommand::Rotate90CCW, 61, Plain, Rotation},
    {TImageCommand::RotateArbitrary, 62, Dialog, Rotation},
    {TImageCommand::FlipHorizontal, 63, Plain, Rotation},
    {TImageCommand::FlipVertical, 64, Plain, Rotation},
    {TImageCommand::ImageSize, 65, Dialog, TopLevel},
    {TImageCommand::Shadow, 66, Dialog, TopLevel},
    {TImageCommand::Effects, 67, Dialog, TopLevel},
    {TImageCommand::Crop, 68, Plain, TopLevel},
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
    for (const auto& [command, text] : Tools)
        FTools[command] = CreateTool(FActions[command], text);
    FTools[Info]->setIcon(SkinIcon("info"));
    FTools[SaveAs]->setIconText(GetLocalizedCommand(19));

    using TGroup = std::initializer_list<TCommand>;
    for (const TGroup& commands : {TGroup{NativeView, TextView, HexView, IconView}, TGroup{LightSkin, DarkSkin}}) {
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
    AddItems(addMenu(12), {{Open, Print}, {SaveAs}, {Preferences}, {ExportFileInfo}, {Exit}});
    EditMenu = addMenu(13);
    AddItems(EditMenu, {{Undo, Redo, Cut, Copy, Paste, SelectAll}, {Find, FindNext, FindPrevious}});
    FillViewMenu(addMenu(14));
    ImageMenu = addMenu(15);
    FillImageMenu();
    AddItems(addMenu(16), {{CheckForUpdates}, {UserManual}, {About}});

    auto* share = new QWidget(bar);
    auto* row = new QHBoxLayout(share);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    for (const TCommand command : {ShareOnGoogle, ShareOnFacebook}) {
        auto* button = new QToolButton;
        button->setDefaultAction(FActions[command]);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        row->addWidget(button);
    }
    bar->setCornerWidget(share);
}

void TMainActions::FillViewMenu(QMenu* menu) const {
    AddItems(menu, {{Info, Toolbar, StatusBar}});
    AddItems(menu->addMenu(GetLocalizedString(36)), {{ZoomOut, ZoomIn, ZoomActual, ZoomFit, Rotate}});
    AddItems(menu, {{}, {NativeView, TextView, HexView, IconView}, {}});
    AddItems(menu->addMenu(GetLocalizedString(46)), {{LightSkin, DarkSkin}});
    AddItems(menu, {{}, {FullScreen}});
}

void TMainActions::FillImageMenu() {
    QMenu* const places[] = {ImageMenu->addMenu(GetLocalizedString(51)), ImageMenu->addMenu(GetLocalizedString(58)),
                             ImageMenu};
    for (const auto& row : ImageCommands) {
        if (row.Command == TImageCommand::FlipHorizontal)
            places[row.Place]->addSeparator();
        FImageActions[row.Command] = places[row.Place]->addAction(Caption(row.Text, row.Kind));
    }
}

void TMainActions::FillToolbar(TToolStrip* bar) {
    for (const TCommand command : {Info, GotoFolder})
        bar->AddButton(Tool(command));
    bar->AddSeparator();
    for (const TCommand command : {ZoomOut, ZoomIn, ZoomActual, ZoomFit, Rotate})
        bar->AddButton(Tool(command));
    bar->AddSeparator();
    bar->AddButton(Tool(SaveAs), Qt::ToolButtonTextBesideIcon);
    bar->Row()->addStretch();
    for (const TCommand command : {NativeView, TextView, HexView, IconView})
        bar->AddButton(Tool(command), Qt::ToolButtonTextOnly)->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
}
