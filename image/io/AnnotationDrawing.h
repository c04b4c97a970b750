#pragma once

#include "image/core/Bitmap.h"
#include "image/core/metadata/ImagingAnnot.h"

class QPainter;

// Text marks need fonts, and so an application object.

/// Draws the visible marks in the image's coordinates; a view sets its zoom on the painter.
void PaintImagingAnnot(const TIEImagingAnnot& annotations, QPainter& painter);

/// Burns them into the image, which becomes ie24RGB.
void DrawToBitmap(const TIEImagingAnnot& annotations, TIEBitmap& target, bool antialias);
