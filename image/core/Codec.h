#pragma once

#include "base/ByteWriter.h"
#include "image/core/Bitmap.h"
#include "image/core/IOParams.h"
#include "image/core/Progress.h"

// The forms of a codec's entry points. A codec does no file I/O, and fails by throwing EFormatError.

/// Reads page `params.ImageIndex` into `bitmap`, with its transparency as the alpha channel, and describes the page
/// and the number of pages in `params`. With `preview` it only describes, and leaves `bitmap` alone.
using TIEReadImageStream = void (*)(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
                                    bool preview);

/// Writes a whole file to an empty `out`, by the options in `params`. The bitmap is never empty, but may have any
/// pixel format (see TBitmapInFormat and TRgbRows).
using TIEWriteImageStream = void (*)(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params,
                                     TProgressRec& progress);

/// Whether the bytes look like this format. Throwing EFormatError counts as no.
using TIETryImageStream = bool (*)(TBytes data);

/// A file of several pages, kept open so that reading them one after the other walks the file only once.
class TPageReader {
public:
    virtual ~TPageReader() = default;

    virtual int PageCount() = 0;

    /// As TIEReadImageStream, for page `params.ImageIndex`.
    virtual void ReadPage(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) = 0;
};

/// `data` outlives the reader.
using TIEOpenPages = std::unique_ptr<TPageReader> (*)(TBytes data);
