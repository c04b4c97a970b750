#pragma once

#include "base/Bytes.h"
#include "image/core/Bitmap.h"

// A device-independent bitmap in one block, which is a BMP file without its file header. Both throw EError.

TIEBitmap CopyFromDIB(TBytes dib);
QByteArray CreateDIB(const TIEBitmap& bitmap);
