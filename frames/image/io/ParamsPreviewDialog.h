#pragma once

#include "frames/image/io/DialogFont.h"
#include "image/io/FileFormats.h"
#include "image/io/ImageIO.h"
#include "image/io/MultiImageIO.h"

class QDialog;
class QWidget;

enum class TIOPreviewsOption {
    ioppDefaultLockPreview, ///< The preview follows every change from the start, and not only its button.
    ioppApplyButton,
};
using enum TIOPreviewsOption;
using TIOPreviewsParams = QList<TIOPreviewsOption>;

/// How the parameters dialog looks and behaves.
struct TParamsDialogOptions : TDialogFont {
    TIOPreviewsParams PreviewsParams;

    /// A smaller dialog, which does not show the original beside the result.
    bool SimplifiedParamsDialogs = true;

    /// Answers true when it has stood in for the dialog, which then counts as accepted.
    std::function<bool()> OnDoPreviews;

    /// Gets the dialog before it shows.
    std::function<void(QDialog&)> OnIOPreview;
};

// These let the user set the save options of an image, with a tab for each of `formats`, and show what each makes of
// it. True when the user accepts.

bool DoPreviews(QWidget* owner, TDavadOvIO& io, const TPreviewParams& formats,
                const TParamsDialogOptions& options = {});

/// `index` may be IEM_SELECTED_IMAGES, or IEM_ALL_IMAGES, which gives all pages the settings of the first.
bool DoPreviews(QWidget* owner, TDavadOvMIO& pages, int index, const TPreviewParams& formats,
                const TParamsDialogOptions& options = {});
