#pragma once

#include "image/core/Codec.h"

// Photoshop documents, PSD and PSB.

/// A layer, or the mask of the layer before it.
struct TPsdLayer {
    TIEBitmap Bitmap;
    int PosX = 0;
    int PosY = 0;
    QByteArray Name;
    double Opacity = 1;
    bool Visible = true;
    bool Cropped = true; ///< Not clipped to the layer below.
    bool IsMask = false;
};

/// Reads the merged image, or the layer that PSD_SelectLayer names.
void PSDLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// The layers that have pixels, bottom first. Where the data ends early or is damaged, those that arrived, and the
/// rows of a layer that arrived, marked as incomplete.
std::vector<TPsdLayer> PSDLoadLayers(TBytes data, TIOParamsVals& params, TProgressRec& progress);

/// Lays the visible layers over one another on a transparent picture of `size`, each through its mask.
TIEBitmap PSDComposeLayers(std::span<const TPsdLayer> layers, QSize size);

void PSDSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
void PSDSaveLayers(TByteWriter& out, const TIEBitmap& merged, std::span<const TPsdLayer> layers, TIOParamsVals& params,
                   TProgressRec& progress);
bool PSDProbe(TBytes data);

/// The data of the resolution resource, which JPEG files carry too.
QByteArray PhotoshopResolution(const TIOParamsVals& params);
