#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/FileTypes.h"

// TIFF, PCX and JPEG data does not say where it ends. Within a longer stream it goes behind a header that does.

/// The format whose header the data starts with; ioUnknown when it has none.
TIOFileType StreamHeaderType(TBytes data);

/// Consumes one image: what its header announces or, without a header, the rest of the stream.
TBytes TakeImageBytes(TByteReader& stream);

/// Writes nothing for the formats that need no header.
void WriteStreamHeader(TByteWriter& stream, TIOFileType type, uint64_t imageSize);
