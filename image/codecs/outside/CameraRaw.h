#pragma once

#include "image/core/Codec.h"

// The raw files of digital cameras.

void CameraRAWLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);
bool CameraRAWProbe(TBytes data);

/// The EXIF fields, the thumbnail and the IPTC list, from a CIFF file or an embedded TIFF structure.
void ReadCameraMetadata(TBytes data, TIOParamsVals& params);
