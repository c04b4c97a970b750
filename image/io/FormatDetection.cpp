#include "image/io/FormatDetection.h"

#include "base/FileNames.h"
#include "base/MappedFile.h"
#include "image/codecs/tiff/Tiff.h"
#include "image/io/FileFormats.h"
#include "image/io/ImageIO.h"
#include "image/io/StreamHeader.h"

#include <QFile>

namespace {

/// JPEG comes last, since its probe searches for the start of the image.
constexpr TIOFileType ProbeOrder[] = {ioGIF, ioBMP, ioPCX, ioHDP, ioTIFF, ioPNG, ioDICOM, ioICO, ioCUR, ioTGA,
                                      ioPXM, ioJP2, ioJ2K, ioAVI, ioDCX,  ioWMF, ioEMF,   ioPSD, ioJPEG};

bool AVIProbe(TBytes data) {
    constexpr size_t FormOffset = 8;
    return data.size() > FormOffset && StartsWith(data, "RIFF") && StartsWith(data.subspan(FormOffset), "AVI ");
}

bool Matches(TIOFileType type, TBytes data) {
    if (type == ioAVI)
        return AVIProbe(data);
    const TIEFileFormatInfo* format = FindFileFormatInfo(type);
    try {
        return format && format->TryFunction && format->TryFunction(data) && !(type == ioTIFF && TIFFIsRawCamera(data));
    } catch (const EError&) {
        return false;
    }
}

bool IsIcon(TIOFileType type) {
    return type == ioICO || type == ioCUR;
}

} // namespace

TIOFileType DetectImageFormat(TBytes data) {
    if (const TIOFileType announced = StreamHeaderType(data))
        return announced;
    for (const TIOFileType type : ProbeOrder)
        if (Matches(type, data))
            return type;
    for (const TIEFileFormatInfo& format : FileFormats())
        if (!format.InternalFormat() && Matches(format.FileType, data))
            return format.FileType;
    return Matches(ioRAW, data) ? ioRAW : ioUnknown;
}

TIOFileType DetectFileFormat(const QString& fileName, bool strict) {
    if (!FileExists(fileName))
        return ioUnknown;
    const TIOFileType named = FileTypeOfName(fileName);
    if (named >= ioFirstPlugin)
        return named;
    try {
        return DetectFileFormat(TMappedFile(fileName).Bytes(), fileName, strict);
    } catch (const EFileError&) {
        return ioUnknown;
    }
}

TIOFileType DetectFileFormat(TBytes data, const QString& fileName, bool strict) {
    const TIOFileType named = FileTypeOfName(fileName);
    if (named >= ioFirstPlugin)
        return named;
    const TIOFileType content = DetectImageFormat(data);
    // Most camera files are TIFF inside, and icons and cursors differ by one field that writers get wrong.
    if ((named == ioRAW && content == ioTIFF) || (strict && IsIcon(named) && IsIcon(content)))
        return named;
    return strict && content != named ? ioUnknown : content;
}

TIOFileType FormatToRead(TBytes data, const QString& fileName) {
    const TIOFileType named = FileTypeOfName(fileName);
    const TIEFileFormatInfo* format = FindFileFormatInfo(named);
    // A format without a probe of its own falls back on the content only where its reader fails; so does camera RAW,
    // whose probe develops the file in a process of its own.
    if (!format || !format->TryFunction || named == ioRAW)
        return ioByExtensionThenContent;
    try {
        if (format->TryFunction(data))
            return ioByExtension;
    } catch (const EError&) {
        // The probe read past the end: the bytes are not of this format.
    }
    const TIOFileType content = DetectImageFormat(data);
    return content != ioUnknown ? content : ioByExtensionThenContent;
}
