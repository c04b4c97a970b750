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
    bool IsKnownShape() const { return !FTags.Entries().empty(); }

    /// The note as it must read at `position` in an EXIF block, still in its own byte order. Empty when it is not of
    /// a known shape, and so cannot be moved safely, or too large for a JPEG segment.
    QByteArray RelocatedTo(uint64_t position) const;

    /// How far past its end the note points, with values or sub-directories that lie outside it, for a note whose
    /// offsets count from itself. Those bytes do not travel with the note; written as zeros, they read as no values
    /// and empty directories rather than as whatever follows the note in a new block.
    uint64_t ReachPastEnd() const;

private:
    const TMakerNote& FNote;
    TIETIFFIFDReader FTags;
    bool FCountsFromBlock = false;
    int64_t FBase = 0;
    std::span<const uint16_t> FSubDirectories;
};
