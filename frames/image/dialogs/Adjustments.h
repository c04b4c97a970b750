#pragma once

#include "frames/ImageCommands.h"
#include "frames/image/ImageEditor.h"
#include "frames/image/dialogs/SettingsForm.h"
#include "image/core/Bitmap.h"

/// One page of a preview dialog: some settings, and what they do to a picture.
struct TAdjustment {
    QString Title;
    std::vector<TSetting> Settings;
    /// `scale` is the size of `bitmap` against that of the real picture, for the settings that are in pixels.
    void (*Apply)(TIEBitmap& bitmap, const TSettingValues& values, double scale);
    TSettingLink Link;
    /// Whether it has an effect before any setting is touched.
    bool ActsAtDefaults = false;
    /// For one that can make the picture much larger, which its preview must not follow.
    QSize (*ResultSize)(const TSettingValues& values) = nullptr;
};

/// What the dialog of a command offers.
struct TAdjustmentSet {
    int Caption = 0; ///< A text's number.
    std::vector<TAdjustment> Pages;
    TEditKind Kind = TEditKind::InPlace;
};

/// It has no pages for a command that has no such dialog.
TAdjustmentSet AdjustmentsOf(TImageCommand command, QSize imageSize);
