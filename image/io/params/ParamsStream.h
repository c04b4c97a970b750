#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/IOParams.h"

// The parameter stream: all that lasts of a TIOParamsVals, in a fixed order behind a version number.

void SaveParamsToStream(const TIOParamsVals& params, TByteWriter& out);

/// Reads every version. A field that an older one lacks keeps its value. Throws EFormatError for a stream that is
/// damaged or cut off, and then changes nothing.
void LoadParamsFromStream(TIOParamsVals& params, TByteReader& in);

// These also throw EFileError.
void SaveParamsToFile(const TIOParamsVals& params, const QString& fileName);
void LoadParamsFromFile(TIOParamsVals& params, const QString& fileName);
