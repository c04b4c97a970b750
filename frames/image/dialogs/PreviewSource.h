#pragma once

#include "image/core/Bitmap.h"

#include <QSize>

/// A picture at the size of a dialog's preview, so that trying a setting takes no time however large it is.
struct TPreviewSource {
    static constexpr QSize Box{720, 720};

    explicit TPreviewSource(const TIEBitmap& picture);

    TIEBitmap Bitmap;
    double Scale; ///< Its size against the picture's; at most 1.
};
