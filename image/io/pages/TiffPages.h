#pragma once

#include "image/codecs/tiff/TiffHandler.h"
#include "image/io/ImageIO.h"

// These give a TIFF handler a page that is made from an image in any format. False when that fails.

bool InsertPageAsImage(TIETIFFHandler& handler, TDavadOvIO& image, int pageIndex);

// A JPEG image gets JPEG compression.
bool InsertPageAsStream(TIETIFFHandler& handler, TBytes data, int pageIndex);
bool InsertPageAsFile(TIETIFFHandler& handler, const QString& fileName, int pageIndex);
