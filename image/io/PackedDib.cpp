#include "image/io/PackedDib.h"

#include "image/codecs/bmp/Bmp.h"
#include "image/core/Settings.h"

TIEBitmap CopyFromDIB(TBytes dib) {
    TIEBitmap bitmap;
    TIOParamsVals params;
    TProgressRec silent;
    BMPLoadStream(dib, bitmap, params, silent, false);
    return bitmap;
}

QByteArray CreateDIB(const TIEBitmap& bitmap) {
    constexpr int FileHeaderSize = 14;
    if (bitmap.IsEmpty())
        throw EError("There is no image to save.");
    TIOParamsVals params;
    params.SetDpi(GetGlobalImageSettings().DefaultDPIX, GetGlobalImageSettings().DefaultDPIY);
    if (bitmap.BitCount() <= 8) {
        params.BitsPerSample = bitmap.BitCount();
        params.SamplesPerPixel = 1;
    }
    TByteWriter file;
    TProgressRec silent;
    BMPSaveStream(file, bitmap, params, silent);
    return file.Take().remove(0, FileHeaderSize);
}
