#pragma once

#include "image/core/Codec.h"

#include <optional>

// EXIF metadata as the small TIFF structure in which other formats embed it.

/// Reads the body of a JPEG APP1 segment into the EXIF fields and EXIF_Bitmap. False when it is something else.
bool ParseEXIFBlock(TBytes body, TIOParamsVals& params);

/// The EXIF fields and EXIF_Bitmap. `withHeader` makes it the body of a JPEG APP1 segment.
QByteArray BuildEXIFBlock(const TIOParamsVals& params, bool withHeader);

/// Where a TIFF structure starts near the beginning of a camera's file.
std::optional<size_t> FindEmbeddedTIFFHeader(TBytes data);

/// Reads the EXIF fields of a TIFF structure, and the smaller of its first two images as EXIF_Bitmap. False when it
/// is no TIFF structure.
bool LoadEmbeddedEXIF(TBytes data, TIOParamsVals& params, bool withXMP);
