#pragma once

#include "image/core/Settings.h"
#include "image/io/FormatOperations.h"
#include "image/io/ImageWork.h"

enum class TIEIOSeekDestination { ieioSeekFirst, ieioSeekPrior, ieioSeekNext, ieioSeekLast };
using enum TIEIOSeekDestination;

/// Choices that stand in for a file type when a file is named.
constexpr TIOFileType ioByExtension = -1;
constexpr TIOFileType ioByExtensionThenContent = -9;

/// Loads and saves one image. A load that fails leaves the bitmap and the parameters as they were, and a save that
/// fails leaves the file as it was; LastError tells why. Saving never changes the bitmap.
class TDavadOvIO : public TImageWork, public TFormatOperations {
public:
    /// Works on a bitmap of its own, unless one is attached, which must then outlive the object.
    explicit TDavadOvIO(TIEBitmap* attached = nullptr);

    TIEBitmap& IEBitmap() { return FAttached ? *FAttached : FOwnBitmap; }
    void SetAttachedIEBitmap(TIEBitmap* bitmap) { FAttached = bitmap; }
    bool HasAttachedIEBitmap() const { return FAttached != nullptr; }

    TIOParamsVals Params;

    /// The colour that the last image asks to be shown on.
    TRGB Background = BlackRGB;

    /// SaveToStream puts a header before the formats that do not say where they end, and a TIFF or PCX stream must
    /// have it. Without this, loads know the header all the same.
    bool StreamHeaders = false;

    /// Tells an attached view that a load has replaced the bitmap.
    std::function<void()> OnImageChange;

    // These read page `Params.ImageIndex`. For bytes, the type ioUnknown means that the content decides. A file may
    // be a video, or an internet address. A raw bitmap must have the size and pixel format of the present image.
    bool LoadFromURL(const QString& address);
    bool LoadFromFile(const QString& fileName, TIOFileType type = ioByExtension);
    /// As LoadFromFile, from the bytes of the file named, which the caller has mapped.
    bool LoadFromMappedFile(TBytes data, const QString& fileName, TIOFileType type = ioByExtension);
    bool LoadFromFileFormat(const QString& fileName, TIOFileType type) override;
    bool LoadFromFileAuto(const QString& fileName);
    bool LoadFromBuffer(TBytes data, TIOFileType type = ioUnknown);
    bool LoadFromStream(TByteReader& stream) { return LoadFromStreamFormat(stream, ioUnknown); }
    bool LoadFromStreamFormat(TByteReader& stream, TIOFileType type) override;

    // These fill Params without decoding the pixels. After a failure its FileType is ioUnknown.
    bool ParamsFromFile(const QString& fileName);
    bool ParamsFromFileFormat(const QString& fileName, TIOFileType type);
    bool ParamsFromStream(TByteReader& stream) { return ParamsFromStreamFormat(stream, ioUnknown); }
    bool ParamsFromStreamFormat(TByteReader& stream, TIOFileType type);
    bool ParamsFromBuffer(TBytes data, TIOFileType type = ioUnknown);

    /// Loads another page of the file that was loaded last, or of `fileName`, and returns its index.
    int Seek(TIEIOSeekDestination destination, const QString& fileName = {});

    bool SaveToFile(const QString& fileName, TIOFileType type = ioByExtension) override;
    bool SaveToStream(TByteWriter& stream, TIOFileType type) override;

    /// Draws a metafile at `size`, where a negative side follows from the other, or from the metafile. What it leaves
    /// undrawn is transparent if `withAlpha`, and else Background.
    bool ImportMetafile(const QString& fileName, QSize size = {-1, -1}, bool withAlpha = true);
    bool ImportMetafile(TBytes data, QSize size = {-1, -1}, bool withAlpha = true);

    /// Draws a metafile over the image.
    bool MergeMetafile(const QString& fileName, QPoint position, QSize size = {-1, -1});

    /// Loads the largest preview in a Canon CRW file.
    bool LoadJpegFromFileCRW(const QString& fileName);

    // These put the image into an existing file as page `Params.ImageIndex`, or after its last page.
    // They return the number of pages that it then has, or -1.
    int InsertToFileTIFF(const QString& fileName) { return EditFile(fileName, ioTIFF, false); }
    int InsertToFileGIF(const QString& fileName) { return EditFile(fileName, ioGIF, false); }
    int InsertToFileDCX(const QString& fileName) { return EditFile(fileName, ioDCX, false); }
    int InsertToStreamTIFF(TByteWriter& file) { return EditTiffStream(file, false); }

    // The same in place of that page.
    int ReplaceFileGIF(const QString& fileName) { return EditFile(fileName, ioGIF, true); }
    int ReplaceFileTIFF(const QString& fileName) { return EditFile(fileName, ioTIFF, true); }
    int ReplaceStreamTIFF(TByteWriter& file) { return EditTiffStream(file, true); }

    /// Takes a frame out of a GIF file, and returns the number of those left, or -1.
    int DeleteFrameGIF(const QString& fileName, int index);

    // These replace one block of a file's metadata by that of Params, and leave the coded pixels as they are.
    bool InjectJpegIPTC(const QString& fileName);
    bool InjectJpegIPTCStream(TBytes input, TByteWriter& output);
    bool InjectJpegEXIF(const QString& fileName);
    bool InjectJpegEXIFStream(TBytes input, TByteWriter& output);
    bool InjectTIFFEXIF(const QString& fileName, int pageIndex) {
        return InjectTIFFEXIF(fileName, fileName, pageIndex);
    }
    bool InjectTIFFEXIF(const QString& inputFileName, const QString& outputFileName, int pageIndex);
    bool InjectTIFFEXIF(TBytes input, TByteWriter& output, int pageIndex);

    /// Makes the EXIF thumbnail show the present image.
    void UpdateEXIFThumbnail(int width, int height, TResampleFilter filter);

    /// For operations that are written elsewhere: makes this the object's image, as a load does.
    void Deliver(TIEBitmap bitmap, TIOParamsVals params);

    /// The same for an image without metadata. An invalid `dpi` is the default.
    void DeliverNew(TIEBitmap bitmap, const QString& fileName, TIOFileType type, QSize dpi = {});

    /// What a writer is to get. Throws EError when there is no image.
    TIOParamsVals ParamsToSave(TIOFileType type);

private:
    void Load(TBytes data, TIOFileType type, const QString& fileName, TProgressRec& progress);
    void LoadMapped(TBytes data, const QString& fileName, TIOFileType type, TProgressRec& progress);
    int PageCount() const override { return Params.ImageCount; }
    void Describe(TBytes data, TIOFileType type);
    void Import(TBytes metafile, const QString& fileName, QSize size, bool withAlpha, TProgressRec& progress);
    int AddPage(TByteWriter& file, TIOFileType type, bool replacesPage, TProgressRec& progress);
    int EditFile(const QString& fileName, TIOFileType type, bool replacesPage);
    int EditTiffStream(TByteWriter& file, bool replacesPage);
    /// A file's name may tell more of the format than its type does.
    QByteArray Encode(const TIEBitmap& bitmap, TIOFileType type, TProgressRec& progress, const QString& fileName = {});

    TIEBitmap FOwnBitmap;
    TIEBitmap* FAttached;
};

// A file is loaded by its extension. `params`, if given, steers the load and describes the image afterwards.
bool ReadBitmap(TIEBitmap& bitmap, const QString& fileName, TIOParamsVals* params = nullptr);
bool ReadBitmap(TIEBitmap& bitmap, TBytes data, TIOFileType type, TIOParamsVals* params = nullptr);

// A file is saved by its extension, and without `params` at the depth that the bitmap has.
bool WriteBitmap(TIEBitmap& bitmap, const QString& fileName, const TIOParamsVals* params = nullptr);
bool WriteBitmap(TIEBitmap& bitmap, TByteWriter& stream, TIOFileType type, const TIOParamsVals* params = nullptr);
