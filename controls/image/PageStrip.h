#pragma once

#include "controls/image/ImageView.h"
#include "image/core/FileTypes.h"

#include <QListView>
#include <atomic>

class TPageList;

/// The pages of an image file as a column of thumbnails. Each is made in the background when it comes into view.
class TDavadOvMView : public QListView {
    Q_OBJECT

public:
    /// The pages are read as `type`, the format that the file was found to be when it was opened.
    TDavadOvMView(const QString& filePath, TIOFileType type, int pageCount, QWidget* parent = nullptr);

    /// Decodes a page now, on any thread, writing how far it has come to `percent`. Throws EError.
    TViewImage LoadPage(int index, std::atomic<int>* percent = nullptr);

    /// Ends the LoadPage that runs, or is about to, which then throws. Safe on any thread.
    void StopLoading();

    /// Marks a page as the one on show, without a signal.
    void SetSelectedImage(int index);

signals:
    void ImageSelected(int index);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    TPageList* FPages;
    int FSelectedImage = 0;
};
