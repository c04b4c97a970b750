#pragma once

#include "image/io/ImageWork.h"

#include <QList>

/// The pages or frames of one or more image files, each with parameters of its own, for a view of several images.
///
/// Loading only counts the pages; each is decoded when it is asked for, from a copy of the file's bytes. So a damaged
/// page costs only that page. Reading them in ascending order is fastest.
class TDavadOvMIO : public TImageWork {
public:
    bool NativePixelFormat = false;

    /// Loaded pages are inserted before this one; at the end when it is -1.
    int SelectedImage = -1;

    /// Tells the view that pages were added, removed, replaced or moved.
    std::function<void()> OnChange;

    /// By the extension; with `checkUnknown`, by the content if that fails.
    bool LoadFromFile(const QString& fileName, bool checkUnknown = false);
    bool LoadFromFileFormat(const QString& fileName, TIOFileType type);
    bool LoadFromFileAuto(const QString& fileName);

    /// Several names joined by "|". The first page of each file gets the file's name as its caption.
    bool LoadFromFiles(const QString& fileNames, bool autoDetect);

    /// The type ioUnknown means that the content decides.
    bool LoadFromBuffer(const QByteArray& data, TIOFileType type = ioUnknown);

    const QString& LastFilename() const { return FLastFilename; }
    int ImageCount() const { return int(FPages.size()); }

    /// Decodes a page. False, with LastError, when it cannot be read.
    bool CopyToIEBitmap(int index, TIEBitmap& bitmap);

    /// Null outside the list. Valid until the list changes.
    TIOParamsVals* GetParams(int index);

    /// Milliseconds. A frame that names none shows as long as the one before it.
    int ImageDelayTime(int index);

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
    struct TSource;

    struct TPage {
        std::shared_ptr<TSource> Source; ///< Null for a page that was not loaded.
        int IndexInSource = 0;
        std::shared_ptr<TIEBitmap> Bitmap;     ///< Set once the page has been replaced.
        std::shared_ptr<TIOParamsVals> Params; ///< Made when first needed.
        QString Caption;
    };

    void AddPages(const QByteArray& data, TIOFileType type, const QString& fileName);
    TIOParamsVals BlankParams(const TPage& page) const;
    bool Contains(int index) const { return index >= 0 && index < ImageCount(); }
    int InsertionIndex() const { return Contains(SelectedImage) ? SelectedImage : ImageCount(); }
    void Changed() const;

    QList<TPage> FPages;
    QString FLastFilename;
};
