#pragma once

#include "image/core/Codec.h"

// DICOM files. Each frame is a page, and the data set travels in DICOM_Tags.

/// An index past the end gives the last frame.
void DICOMLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview);

/// The transfer syntax in DICOM_Tags chooses the compression.
void DICOMSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// Writes frames of one size. The first decides the pixel format.
void DICOMSaveFrames(TByteWriter& out, std::span<const TIEBitmap* const> frames, TIOParamsVals& params,
                     TProgressRec& progress);

bool DICOMProbe(TBytes data);
int DICOMImageCount(TBytes data);
