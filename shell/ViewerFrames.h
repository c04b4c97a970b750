#pragma once

#include "shell/ViewerChoice.h"

class QWidget;
class TContentFrame;

/// What some frames must be told before they are set up.
struct TFrameSettings {
    QWidget* Owner = nullptr;
    bool HasFileInfo = false;
    bool UseDirectDraw = false;
    QString FailureReason;
};

/// A new frame of that kind, not yet set up; null when the kind has none.
TContentFrame* CreateViewerFrame(TViewerKind kind, const TFrameSettings& settings);
