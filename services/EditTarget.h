#pragma once

enum class TEditCommand { Cut, Copy, Paste, SelectAll, Undo, Find, FindNext };

/// A widget that the Edit and Search menus can act on. The main window walks up from the focused widget, and then
/// tries the frame on show, until one handles the command.
class IEditTarget {
public:
    virtual bool HandlesEdit(TEditCommand command) const = 0;
    virtual bool CanEdit(TEditCommand command) const = 0;
    virtual void ExecuteEdit(TEditCommand command) = 0;

protected:
    ~IEditTarget() = default;
};
