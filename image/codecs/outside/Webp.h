#pragma once

#include "image/core/Codec.h"

#include <QPoint>
#include <QSize>

// WebP, still or animated. The library decodes each picture; the frames of an animation are composed here.

/// Page `params.ImageIndex` is a whole frame of an animation, as it is shown.
void WEBPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// Keeps the last frame composed, so that reading the pages in order decodes each picture once.
std::unique_ptr<TPageReader> WEBPOpenPages(TBytes data);

/// One frame of an animation to be written: a still WebP file of its own, and where and how long it is shown.
struct TWebpStill {
    QByteArray File;
    QPoint Place; ///< Even on both axes, as the format can only place a frame so.
    QSize Size;
    int Duration = 0; ///< Milliseconds.
};

/// An animated WebP file of these frames, drawn over each other without blending, looped for ever.
QByteArray WEBPAnimation(std::span<const TWebpStill> frames, QSize canvas);
