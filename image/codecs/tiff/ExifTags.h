#pragma once

#include "image/codecs/tiff/IfdWriter.h"
#include "image/core/IOParams.h"

/// Replaces the EXIF fields by those of a page and of its EXIF, GPS and interoperability directories. Resolutions
/// become dots per inch.
void TIFFReadEXIF(const TIETIFFIFDReader& page, TIOParamsVals& params);

/// Adds the EXIF fields that hold a value to a page, and writes the directories that they need.
void TIFFWriteEXIF(TIETIFFIFDWriter& page, const TIOParamsVals& params);

/// Keeps the tags of the main and the thumbnail directory of an EXIF block that no field holds.
void TIFFKeepEXIFPageTags(const TIETIFFIFDReader& image, const TIETIFFIFDReader& thumbnail, TExifFields& exif);

/// Writes the kept tags of one directory. Fields that are written after them take their place.
void TIFFWriteKeptTags(TIETIFFIFDWriter& out, const TExifFields& exif, TExifDirectory directory);
