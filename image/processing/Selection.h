#pragma once

#include "image/core/Bitmap.h"

#include <QPainterPath>
#include <functional>

// A selection is an outline in the image's pixels. An empty one stands for the whole image.

using TImageOperation = std::function<void(TIEBitmap& bitmap)>;

/// Runs an operation that keeps the size on the selected part alone.
void ApplyInSelection(TIEBitmap& bitmap, const QPainterPath& selection, const TImageOperation& operation);

/// The rectangle around the selection. What lies in it but outside the outline is transparent.
TIEBitmap CropSel(const TIEBitmap& bitmap, const QPainterPath& selection);
