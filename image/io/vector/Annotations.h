#pragma once

#include "image/core/metadata/Annotations.h"
#include "image/core/metadata/ImagingAnnot.h"
#include "image/io/vector/VectorLayer.h"

// The way between an image's two kinds of annotation and a vector layer.

/// Adds an object for each mark of a kind that can be drawn.
void CopyToTDavadOvVect(const TIEImagingAnnot& annotations, TDavadOvVect& target);

/// Replaces the objects of the layer. Throws EFormatError for a block that another program has written.
void CopyToTDavadOvVect(const TIEDavadOvAnnot& annotations, TDavadOvVect& target);

// These replace the annotations.
void CopyFromTDavadOvVect(TIEImagingAnnot& annotations, const TDavadOvVect& source);
void CopyFromTDavadOvVect(TIEDavadOvAnnot& annotations, const TDavadOvVect& source);

/// Draws in the image's coordinates; a view sets its zoom on the painter.
void PaintImagingAnnot(const TIEImagingAnnot& annotations, QPainter& painter);

/// Burns either kind into the image, which becomes ie24RGB.
template <class TAnnotations> void DrawToBitmap(const TAnnotations& annotations, TIEBitmap& target, bool antialias) {
    TDavadOvVect layer;
    CopyToTDavadOvVect(annotations, layer);
    layer.DrawObjectsToBitmap(target, antialias);
}

// Whether a page carries a TIEDavadOvAnnot. These throw EError for what is no TIFF file.
bool TIFFContainsDavadOvAnnot(TBytes data, int imageIndex);
bool TIFFContainsDavadOvAnnot(const QString& fileName, int imageIndex);
