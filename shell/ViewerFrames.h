#pragma once

#include "base/Bytes.h"
#include "shell/ViewerChoice.h"

#include <optional>

class QWidget;
class TContentFrame;

/// What some frames must be told before they are set up.
struct TFrameSettings {
    QWidget* Owner = nullptr;
    bool HasFileInfo = false;
    bool UseDirectDraw = false;
    QString FailureReason;
    std::optional<TBytes> FileBytes;
};

/// A new frame of that kind, not yet set up; null when the kind has none.
TContentFrame* CreateViewerFrame(TViewerKind kind, const TFrameSettings& settings);
