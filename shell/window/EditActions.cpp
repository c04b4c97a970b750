#include "shell/window/EditActions.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

using enum TEditCommand;

/// A command bound to the widget that will carry it out.
struct TBoundEdit {
    bool Enabled = false;
    std::function<void()> Execute;
};

template <class TEdit>
std::optional<TBoundEdit> BindControl(TEditCommand command, TEdit* edit, bool hasSelection, bool canUndo) {
    const bool writable = !edit->isReadOnly();
    switch (command) {
    case Cut:
        return TBoundEdit{writable && hasSelection, [edit] { edit->cut(); }};
    case Copy:
        return TBoundEdit{hasSelection, [edit] { edit->copy(); }};
    case Paste:
        return TBoundEdit{writable && !QApplication::clipboard()->text().isEmpty(), [edit] { edit->paste(); }};
    case SelectAll:
        return TBoundEdit{true, [edit] { edit->selectAll(); }};
    case Undo:
        return TBoundEdit{writable && canUndo, [edit] { edit->undo(); }};
    default:
        return std::nullopt;
    }
}

template <class TEdit> std::optional<TBoundEdit> BindDocument(TEditCommand command, TEdit* edit) {
    return BindControl(command, edit, edit->textCursor().hasSelection(), edit->document()->isUndoAvailable());
}

std::optional<TBoundEdit> Bind(TEditCommand command, QWidget* widget) {
    if (auto* target = dynamic_cast<IEditTarget*>(widget); target && target->HandlesEdit(command))
        return TBoundEdit{target->CanEdit(command), [target, command] { target->ExecuteEdit(command); }};
    // A search box with nothing selected leaves the copy to the frame, which selected what was found.
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !(command == Copy && !edit->hasSelectedText()))
        return BindControl(command, edit, edit->hasSelectedText(), edit->isUndoAvailable());
    return std::nullopt;
}

// A frame knows better than the bare text control inside it, so those are tried last.
std::optional<TBoundEdit> BindUpward(TEditCommand command, QWidget* start) {
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        if (auto bound = Bind(command, widget))
            return bound;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(start))
        return BindDocument(command, edit);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(start))
        return BindDocument(command, edit);
    return std::nullopt;
}

TBoundEdit Resolve(TEditCommand command, QWidget* view) {
    if (!view)
        return {};
    for (QWidget* start : {view->window()->focusWidget(), view->focusWidget(), view}) {
        if (const auto bound = start && start->isVisible() ? BindUpward(command, start) : std::nullopt)
            return *bound;
    }
    return {};
}

} // namespace

bool CanExecuteEdit(TEditCommand command, QWidget* view) {
    return Resolve(command, view).Enabled;
}

void ExecuteEdit(TEditCommand command, QWidget* view) {
    if (const TBoundEdit bound = Resolve(command, view); bound.Enabled)
        bound.Execute();
    else
        QApplication::beep();
}
