#pragma once

#include "base/ByteReader.h"
#include "base/ByteWriter.h"
#include "image/core/Bitmap.h"

#include <QCryptographicHash>

// A bitmap as plain bytes, with its palette, pending adjustments and alpha channel: for undo data and the clipboard.

void SaveRAWToBufferOrStream(const TIEBitmap& bitmap, TByteWriter& out);
uint64_t CalcRAWSize(const TIEBitmap& bitmap);

/// Throws EFormatError unless a whole dump follows.
TIEBitmap LoadRAWFromBufferOrStream(TByteReader& in);

/// A bitmap from rows that lie `rowLen` bytes apart, the top one first.
TIEBitmap CopyFromMemory(TBytes rows, int width, int height, TIEPixelFormat format, int64_t rowLen);

/// A digest of the pixels and the palette, in lower-case hexadecimal.
QByteArray GetHash(const TIEBitmap& bitmap, QCryptographicHash::Algorithm algorithm);
