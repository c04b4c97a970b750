#include "image/io/FileFormats.h"

#include "image/io/BuiltInFormats.h"
#include "image/io/video/VideoPages.h"

#include <QFileInfo>

namespace {

std::vector<TIEFileFormatInfo>& Registry() {
    static std::vector<TIEFileFormatInfo> formats = BuiltInFormats();
    return formats;
}

QStringList ExtensionsOf(TIOFileType type) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(type);
    return format ? format->ExtensionList() : QStringList();
}

template <class TChoice> QString Choose(TChoice choice, std::initializer_list<const char*> texts) {
    return size_t(choice) < texts.size() ? QString::fromLatin1(texts.begin()[size_t(choice)]) : QString();
}

QString FormatDetail(const TIOParamsVals& params) {
    switch (params.FileType) {
    case ioTIFF:
        return Choose(params.TIFF_Compression,
                      {" Uncompressed", " Huffman", " Group 3 Fax", " Group 3 Fax 2D", " Group 4 Fax", " LZW",
                       " Jpeg v.5", " Jpeg", " PackBits RLE", " ZIP", " Deflate"});
    case ioGIF:
        return Choose(params.GIF_Interlaced, {"", " Interlaced"});
    case ioJPEG:
        return Choose(params.JPEG_ColorSpace, {"", " Gray level", " YCbCr", " CMYK", " YCbCrK"});
    case ioPCX:
        return Choose(params.PCX_Compression, {" Uncompressed"});
    case ioBMP:
        return Choose(params.BMP_Version, {" ver.1", " ver.3", " OS/2 v.1", " OS/2 v.2"});
    case ioPNG:
        return Choose(params.PNG_Interlaced, {"", " Interlaced"});
    case ioTGA:
        return Choose(params.TGA_Compressed, {" Uncompressed", " Compressed"});
    case ioJP2:
    case ioJ2K:
        return Choose(params.J2000_ColorSpace, {" Gray level", " RGB", " YCbCr"});
    case ioRAW:
        return QStringLiteral(" (%1)").arg(QString::fromLatin1(params.RAW_Camera));
    default:
        return {};
    }
}

} // namespace

const std::vector<TIEFileFormatInfo>& FileFormats() {
    return Registry();
}

void RegisterFileFormat(TIEFileFormatInfo format) {
    if (format.SuitableExtension.isEmpty())
        format.SuitableExtension = format.ExtensionList().value(0);
    Registry().push_back(std::move(format));
}

void UnregisterFileFormat(TIOFileType type) {
    if (const TIEFileFormatInfo* format = FindFileFormatInfo(type))
        Registry().erase(Registry().begin() + (format - Registry().data()));
}

const TIEFileFormatInfo* FindFileFormatInfo(TIOFileType type) {
    const auto found = std::ranges::find(Registry(), type, &TIEFileFormatInfo::FileType);
    return type != ioUnknown && found != Registry().end() ? &*found : nullptr;
}

const TIEFileFormatInfo* FindFileFormatInfoByExt(const QString& extension) {
    const QString bare = extension.mid(extension.startsWith(u'.') ? 1 : 0);
    for (const TIEFileFormatInfo& format : Registry())
        if (format.ExtensionList().contains(bare, Qt::CaseInsensitive))
            return &format;
    return nullptr;
}

TIOFileType FileTypeOfName(const QString& fileName) {
    const TIEFileFormatInfo* format = FindFileFormatInfoByExt(QFileInfo(fileName).suffix());
    return format ? format->FileType : ioUnknown;
}

TIOFileType FileTypeOfExtension(const QString& extension) {
    const TIEFileFormatInfo* format = FindFileFormatInfoByExt(extension);
    return format ? format->FileType : VideoTypeOfName(u'.' + extension);
}

int FileFormatExtCount(TIOFileType type) {
    return int(ExtensionsOf(type).size());
}

QString FileFormatExtension(TIOFileType type, int index) {
    return ExtensionsOf(type).value(index);
}

QString FileFormatExtensionList(TIOFileType type) {
    QStringList patterns;
    for (const QString& extension : ExtensionsOf(type))
        patterns << QStringLiteral("*.") + extension.toLower();
    return patterns.join(u';');
}

QString SupportedExtensionsFilter(bool forReading, bool forWriting, bool includeVideo) {
    QStringList lists;
    for (const TIEFileFormatInfo& format : Registry())
        if (!format.Extensions.isEmpty() &&
            ((forReading && format.ReadFunction) || (forWriting && format.WriteFunction)))
            lists << FileFormatExtensionList(format.FileType);
    if (includeVideo)
        lists << (forReading ? "*.avi;*.mpe;*.mpg;*.mpeg;*.wmv" : "*.avi");
    return lists.join(u';');
}

bool IsKnownImageFile(const QString& fileName, bool includeVideo) {
    if (VideoTypeOfName(fileName) != ioUnknown)
        return includeVideo;
    const TIEFileFormatInfo* format = FindFileFormatInfo(FileTypeOfName(fileName));
    return format && format->ReadFunction;
}

QString FileTypeStr(const TIOParamsVals& params) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(params.FileType);
    if (!format)
        return {};
    return QStringLiteral("%1 (%2)%3").arg(format->FullName, format->SuitableExtension.toUpper(), FormatDetail(params));
}
