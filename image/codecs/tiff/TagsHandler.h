#pragma once

#include "image/codecs/tiff/IfdReader.h"
#include "image/core/metadata/ExifFields.h"

/// Reads the directory inside an EXIF maker note, and moves the note without breaking its offsets.
class TIETagsHandler {
public:
    /// `note` must outlive the handler.
    explicit TIETagsHandler(const TMakerNote& note);

    /// Without entries when the note is not of a known shape.
    const TIETIFFIFDReader& Tags() const { return FTags; }

    /// The note as it must read at `position` in an EXIF block, still in its own byte order. Empty when it is not of
    /// a known shape, and so cannot be moved safely, or too large for a JPEG segment.
    QByteArray RelocatedTo(uint64_t position) const;

private:
    const TMakerNote& FNote;
    TIETIFFIFDReader FTags;
    bool FCountsFromBlock = false;
};
