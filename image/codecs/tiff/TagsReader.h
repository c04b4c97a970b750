#pragma once

#include "image/codecs/tiff/IfdReader.h"

/// The tags of one TIFF page, or of a directory below it. It keeps the file's bytes, so it can be passed around.
/// A page or directory that is not there has no tags; a file that is no TIFF throws EFormatError.
class TIETIFTagsReader : public TIETIFFIFDReader {
public:
    static TIETIFTagsReader CreateFromFile(const QString& path, int imageIndex);
    static TIETIFTagsReader CreateFromStream(QByteArray file, int imageIndex);

    /// The directory that a tag points to, such as that of EXIF or GPS.
    static TIETIFTagsReader CreateFromIFD(const TIETIFTagsReader& parent, uint16_t tag);

    int ImageCount() const { return FImageCount; }

private:
    TIETIFTagsReader(TIETIFFIFDReader directory, QByteArray file, int imageCount);

    QByteArray FBytes;
    int FImageCount;
};
