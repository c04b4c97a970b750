#pragma once

#include "image/io/ImageWork.h"
#include "image/io/pages/MultiFormatOperations.h"

#include <QList>

/// The pages or frames of one or more image files, each with parameters of its own, for a view of several images.
///
/// Loading only counts the pages; each is decoded when it is asked for, from a copy of the file's bytes. So a damaged
/// page costs only that page. Reading them in ascending order is fastest.
class TDavadOvMIO : public TImageWork, public TMultiFormatOperations {
public:
    bool NativePixelFormat = false;

    /// Whether pages are turned as their orientation tag says, and the tag then reset.
    bool AdjustOrientation = false;

    /// Loaded pages are inserted before this one; at the end when it is -1.
    int SelectedImage = -1;

    /// The view's selection, in the order in which it was made.
    QList<int> MultiSelectedImages;

    /// The page on show while the view shows one at a time, and else -1.
    int VisibleFrame = -1;

    /// How pages are reduced to black and white when they are saved.
    TIEDitherMethod DefaultDitherMethod = ieThreshold;

    /// Tells the view that pages were added, removed, replaced or moved.
    std::function<void()> OnChange;

    /// Makes each page fit the format, as it is saved.
    std::function<void(TIEBitmap& page)> OnSavePage;

    /// By the extension; with `checkUnknown`, by the content if that fails. An unknown extension counts as a video's.
    bool LoadFromFile(const QString& fileName, bool checkUnknown = false);
    bool LoadFromFileFormat(const QString& fileName, TIOFileType type) override;
    bool LoadFromFileAuto(const QString& fileName);
    bool LoadFromURL(const QString& address);

    /// Several names joined by "|". The first page of each file gets the file's name as its caption. With
    /// `loadWhenViewed`, and without `autoDetect`, a file gives that page only, and is not read until it is asked for.
    bool LoadFromFiles(const QString& fileNames, bool autoDetect, bool loadWhenViewed = false);

    /// The type ioUnknown means that the content decides.
    bool LoadFromBuffer(const QByteArray& data, TIOFileType type = ioUnknown);
    bool LoadFromStream(TByteReader& stream) { return LoadFromStreamFormat(stream, ioUnknown); }
    bool LoadFromStreamFormat(TByteReader& stream, TIOFileType type) override;

    // One TIFF, GIF, DCX, DICOM, icon, PostScript, PDF or AVI file. A failure leaves the file or stream as it was.
    bool SaveToFile(const QString& fileName, bool selectedOnly = false);
    bool SaveToFileFormat(const QString& fileName, TIOFileType type, bool selectedOnly = false) override;
    bool SaveToStream(TByteWriter& stream, TIOFileType type, bool selectedOnly = false) override;

    /// At the rate that the first page's delay gives. An empty `codec` is no compression.
    bool SaveToFileAVI(const QString& fileName, const QByteArray& codec, bool selectedOnly = false);

    /// The indices of the selected pages, or of all.
    QList<int> ChosenImages(bool selectedOnly) const;

    const QString& LastFilename() const { return FLastFilename; }
    int ImageCount() const { return int(FPages.size()); }

    /// Decodes a page. False, with LastError, when it cannot be read.
    bool CopyToIEBitmap(int index, TIEBitmap& bitmap);

    /// The same as a step of another operation. Throws EError.
    TIEBitmap DecodePage(int index, TProgressRec& progress);

    /// Null outside the list. Valid until the list changes.
    TIOParamsVals* GetParams(int index);

    /// Milliseconds. A frame that names none shows as long as the one before it.
    int ImageDelayTime(int index);
    void SetImageDelayTime(int index, int milliseconds);

    const QString& ImageCaption(int index) const { return FPages.at(index).Caption; }

    /// The new page takes the compression of the page whose place it gets, or of the last one.
    void InsertImage(int index, TIEBitmap bitmap);
    void SetIEBitmap(int index, TIEBitmap bitmap);
    void DeleteImage(int index);
    void MoveImage(int index, int destination) {
        MoveImages({index}, destination > index ? destination + 1 : destination);
    }
    void SwapImages(int first, int second);

    /// Puts these pages, in this order, before the page that is now at `destination`.
    void MoveImages(const QList<int>& indices, int destination);

    /// Gives every page the compression settings of the first.
    void DuplicateCompressionInfo();

private:
    class TSource;

    struct TPage {
        std::shared_ptr<TSource> Source; ///< Null for a page that was not loaded.
        int IndexInSource = 0;
        std::shared_ptr<TIEBitmap> Bitmap;     ///< Set once the page has been replaced.
        std::shared_ptr<TIOParamsVals> Params; ///< Made when first needed.
        QString Caption;
        std::optional<int> DelayTime; ///< Where it was set.
    };

    void AddPages(const QByteArray& data, TIOFileType type, const QString& fileName);
    void AppendUnread(const QString& fileName);
    TIOParamsVals BlankParams(const TPage& page) const;
    bool Contains(int index) const { return index >= 0 && index < ImageCount(); }
    int InsertionIndex() const { return Contains(SelectedImage) ? SelectedImage : ImageCount(); }
    void Changed() const;

    QList<TPage> FPages;
    QString FLastFilename;
};
