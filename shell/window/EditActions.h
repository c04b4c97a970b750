#pragma once

#include "services/EditTarget.h"

class QWidget;

// The Edit menu acts on the nearest widget that handles a command: first from the focus of the view's window
// upward, then from the view's own last focus. A widget is an IEditTarget or one of Qt's edit controls.

bool CanExecuteEdit(TEditCommand command, QWidget* view);

/// Beeps when it cannot act.
void ExecuteEdit(TEditCommand command, QWidget* view);
