#pragma once

#include "image/core/IOParams.h"

/// Keeps the application and comment segments of a stream in JPEG_MarkerList, and reads the metadata in them.
void JPEGReadMarkers(TBytes stream, TIOParamsVals& params);

/// Makes JPEG_MarkerList say what the metadata says, for an image in this ICC colour space.
void JPEGUpdateMarkers(TIOParamsVals& params, const char* colorSpace);
