#pragma once

#include "image/core/Bitmap.h"
#include "image/core/Settings.h"

#include <QSize>

/// A rectangle of an image, scaled to a size, of which only a window is wanted. Windows join without seams.
struct TScaling {
    TIERectangle Source;
    QSize Size;
    TIERectangle Window;
};

/// The pixels of the window, without alpha. rfNone and the nearest neighbour keep any format, and the projections
/// keep ie1g; other filters turn ie1g, ie8p and ieCIELab into ie24RGB.
TIEBitmap ResamplePixels(const TIEBitmap& source, const TScaling& scaling, TResampleFilter filter);

/// A scaled copy of the whole image, with its alpha channel.
TIEBitmap Resampled(const TIEBitmap& source, int width, int height, TResampleFilter filter);

/// Scales in place; with `maintainAspectRatio`, to what fits into the size.
void Resample(TIEBitmap& bitmap, int width, int height, TResampleFilter filter, bool maintainAspectRatio = false);

/// The largest size of the same shape within `box`, and at least one pixel each way.
QSize FitSizeKeepAspect(QSize size, QSize box);

/// The weight that a filter gives a sample at `distance` pixels.
double FilterWeight(TResampleFilter filter, double distance);
