#pragma once

#include "image/codecs/tiff/TiffPage.h"

/// A whole JPEG stream for one block of a page with the JPEG compression of TIFF 6.0 section 22, whose headers may
/// lie in the block, in a stream of their own, or spread over tags.
QByteArray OldJpegStream(const TTiffPage& page, int plane, int64_t index);
