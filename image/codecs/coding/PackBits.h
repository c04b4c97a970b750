#pragma once

#include "base/Bytes.h"

// PackBits, the run-length coding of TIFF, Photoshop, DICOM and PostScript.

/// Fills `out` unless the data ends first, and returns the count of bytes produced.
size_t UnpackBits(TBytes packed, std::span<uint8_t> out);

/// Appends the coded form of `bytes` to `out`.
void PackBits(TBytes bytes, QByteArray& out);

/// The input of a RunLengthDecode filter: PackBits and an end mark.
QByteArray RunLengthEncoded(TBytes bytes);
