#pragma once

#include "image/codecs/psd/Psd.h"
#include "image/io/ImageIO.h"

/// The layers of a view, bottom first.
using TIELayers = std::vector<TPsdLayer>;

// Photoshop documents for an I/O object whose view has layers. The object's image is the merged one.

// With PSD_LoadLayers, the document's layers follow those of the view, or with PSD_ReplaceLayers take their place.
// Where they do not start at the document's corner, a transparent layer of its size goes under them.
bool LoadFromFilePSD(TDavadOvIO& io, const QString& fileName, TIELayers& layers);
bool LoadFromStreamPSD(TDavadOvIO& io, TBytes data, TIELayers& layers);

// The document has the size of the object's image, or without one what the layers cover.
bool SaveToFilePSD(TDavadOvIO& io, const QString& fileName, const TIELayers& layers);
bool SaveToStreamPSD(TDavadOvIO& io, TByteWriter& stream, const TIELayers& layers);
