#pragma once

#include "services/ToolStrip.h"

class QLabel;
class TIconView;

/// The strip at the bottom of the main window: the open file's icon and path, and the offer of an update.
class TStatusBar : public TToolStrip {
public:
    TStatusBar();

    void ShowFile(const QString& filePath);

    QToolButton* UpdateAvailableButton() const { return FUpdateButton; }

private:
    TIconView* FIcon;
    QLabel* FPath;
    QToolButton* FUpdateButton;
};
