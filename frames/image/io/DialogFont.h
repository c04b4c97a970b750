#pragma once

#include "image/core/Settings.h"

#include <QFont>

/// The font of a parameters dialog or a print dialog.
struct TDialogFont {
    QFont PreviewFont;
    bool PreviewFontEnabled = false;

    /// PreviewFont if it is enabled, and else the global DefaultDialogFont or the program's.
    QFont Font() const {
        QFont general;
        if (const QString& description = GetGlobalImageSettings().DefaultDialogFont; !description.isEmpty())
            general.fromString(description);
        return PreviewFontEnabled ? PreviewFont : general;
    }
};
