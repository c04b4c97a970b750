#pragma once

#include "image/core/Codec.h"

/// The pages of the parameters dialog. ppALL stands for all, and ppAUTO for that of the image's own format.
enum class TPreviewPage { ppALL, ppAUTO, ppJPEG, ppTIFF, ppGIF, ppBMP, ppPCX, ppPNG, ppTGA, ppJ2000 };
using enum TPreviewPage;
using TPreviewParams = QList<TPreviewPage>;

/// One row of the format registry. An entry point that is null says that the format cannot do that.
struct TIEFileFormatInfo {
    TIOFileType FileType = ioUnknown;
    QString FullName;
    QString Extensions; ///< As in "TIF;TIFF".
    QString SuitableExtension;
    std::optional<TPreviewPage> DialogPage;
    TIEReadImageStream ReadFunction = nullptr;
    TIEWriteImageStream WriteFunction = nullptr;
    std::function<bool(TBytes data)> TryFunction; ///< As TIETryImageStream.

    /// For formats in which reaching a page means passing the ones before it.
    TIEOpenPages OpenPages = nullptr;

    /// False for plug-ins, whose files are known by their extension rather than their content.
    bool InternalFormat() const { return FileType < ioFirstPlugin; }

    QStringList ExtensionList() const { return Extensions.split(u';', Qt::SkipEmptyParts); }
};

// The registry starts with the built-in formats, and its order decides every first match. It changes on the main
// thread only, and a change ends the life of the pointers that were handed out.

const std::vector<TIEFileFormatInfo>& FileFormats();
void RegisterFileFormat(TIEFileFormatInfo format);
void UnregisterFileFormat(TIOFileType type);

/// Null when there is none.
const TIEFileFormatInfo* FindFileFormatInfo(TIOFileType type);

/// In any letter case, with or without the dot.
const TIEFileFormatInfo* FindFileFormatInfoByExt(const QString& extension);

/// The type of the format that a file's extension names; ioUnknown when none does.
TIOFileType FileTypeOfName(const QString& fileName);

/// The type of the format, or else of the video, that an extension names, with or without its dot.
TIOFileType FileTypeOfExtension(const QString& extension);

int FileFormatExtCount(TIOFileType type);

/// As it was registered; empty past the last one.
QString FileFormatExtension(TIOFileType type, int index);

/// As in "*.bmp;*.dib;*.rle".
QString FileFormatExtensionList(TIOFileType type);

/// The same for all formats that can be read, or written, or either.
QString SupportedExtensionsFilter(bool forReading, bool forWriting, bool includeVideo = false);

/// Whether the name's extension belongs to a format that can be read. The file is not opened.
bool IsKnownImageFile(const QString& fileName, bool includeVideo = false);

/// As in "TIFF Bitmap (TIFF) LZW".
QString FileTypeStr(const TIOParamsVals& params);
