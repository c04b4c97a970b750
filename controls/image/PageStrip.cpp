#include "controls/image/PageStrip.h"

#include "base/Paths.h"
#include "image/core/IOParams.h"
#include "image/core/Progress.h"
#include "image/core/render/QtImages.h"
#include "image/core/render/Render.h"
#include "image/io/FileFormats.h"
#include "image/io/MultiImageIO.h"

#include <QCache>
#include <QIcon>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QThreadPool>
#include <mutex>

namespace {

constexpr QSize ThumbnailSize(96, 96);
constexpr int Border = 4;
constexpr int KeptThumbnails = 400;

/// A page in the middle of a transparent square.
QImage Thumbnail(const TIEBitmap& page, double pixelRatio) {
    QImage square(ThumbnailSize * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    if (!page.IsEmpty()) {
        const QSize size(page.Width(), page.Height());
        QRect target({}, FitSizeKeepAspect(size, square.size().boundedTo(size * pixelRatio)));
        target.moveCenter(square.rect().center());
        QPainter painter(&square);
        RenderToCanvasWithAlpha(page, painter, {.Target = target, .Filter = rfFastLinear});
        painter.setPen(QColor(0, 0, 0, 70));
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    }
    square.setDevicePixelRatio(pixelRatio);
    return square;
}

/// The chosen page is shown as it is; the style would tint it with the highlight until it is hard to make out.
QIcon Icon(const QImage& thumbnail) {
    const QPixmap pixmap = QPixmap::fromImage(thumbnail);
    QIcon icon(pixmap);
    icon.addPixmap(pixmap, QIcon::Selected);
    return icon;
}

} // namespace

/// The pages as a list model. It alone touches the file, from one thread at a time.
class TPageList : public QAbstractListModel {
public:
    TPageList(const QString& filePath, TIOFileType type, int count, QWidget* view)
        : QAbstractListModel(view), FFilePath(filePath), FType(type), FCount(count),
          FPixelRatio(view->devicePixelRatioF()), FBlank(Icon(Thumbnail({}, FPixelRatio))) {
        FWorker.setMaxThreadCount(1);
        FFile.AdjustOrientation = true;
    }

    ~TPageList() override {
        FWorker.clear();
        FWorker.waitForDone();
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : FCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole)
            return index.row() + 1;
        if (role != Qt::DecorationRole)
            return {};
        if (const QIcon* thumbnail = FThumbnails.object(index.row()))
            return *thumbnail;
        const_cast<TPageList*>(this)->Request(index.row());
        return FBlank;
    }

    TViewImage Load(int page, std::atomic<int>* percent = nullptr) {
        if (percent)
            FStopRequested = false;
        const std::lock_guard lock(FMutex);
        if (percent && FStopRequested)
            throw EAborted();
        // A stop that comes before the decoding starts is passed on once it reports.
        FFile.OnProgress = [this, percent](int done) {
            if (percent)
                *percent = done;
            if (percent && FStopRequested)
                FFile.Abort();
        };
        const auto forget = qScopeGuard([this] { FFile.OnProgress = {}; });
        TViewImage image;
        if ((FFile.ImageCount() == 0 && !Open()) || !FFile.CopyToIEBitmap(page, *image.Bitmap))
            throw EFormatError(FFile.LastError());
        image.Annotations = FFile.GetParams(page)->ImagingAnnot;
        image.IsIncomplete = FFile.GetParams(page)->IsIncomplete;
        return image;
    }

    /// A file whose content is another format than its name says is read as it was when it was opened.
    bool Open() {
        return FType == FileTypeOfExtension(ExtractFileExt(FFilePath)) ? FFile.LoadFromFile(FFilePath)
                                                                       : FFile.LoadFromFileFormat(FFilePath, FType);
    }

    void Stop() {
        FStopRequested = true;
        FFile.Abort();
    }

    /// After scrolling, those that are still in view ask again as they are painted.
    void ForgetRequests() {
        FWorker.clear();
        FRequested.clear();
    }

private:
    void Request(int page) {
        if (FRequested.contains(page))
            return;
        FRequested.insert(page);
        FWorker.start([this, page] {
            QImage thumbnail = Thumbnail({}, FPixelRatio);
            try {
                thumbnail = Thumbnail(*Load(page).Bitmap, FPixelRatio);
            } catch (const std::exception&) {
                // A damaged page stays blank. Choosing it tells why.
            }
            QMetaObject::invokeMethod(this, [this, page, thumbnail] { Deliver(page, thumbnail); });
        });
    }

    void Deliver(int page, const QImage& thumbnail) {
        FThumbnails.insert(page, new QIcon(Icon(thumbnail)));
        FRequested.remove(page);
        emit dataChanged(index(page), index(page), {Qt::DecorationRole});
    }

    QString FFilePath;
    TIOFileType FType;
    int FCount;
    double FPixelRatio;
    QIcon FBlank;
    QCache<int, QIcon> FThumbnails{KeptThumbnails};
    QSet<int> FRequested;
    std::mutex FMutex;
    std::atomic<bool> FStopRequested = false;
    TDavadOvMIO FFile;
    QThreadPool FWorker;
};

TDavadOvMView::TDavadOvMView(const QString& filePath, TIOFileType type, int pageCount, QWidget* parent)
    : QListView(parent), FPages(new TPageList(filePath, type, pageCount, this)) {
    const QSize cell = ThumbnailSize + QSize(4 * Border, 3 * Border + fontMetrics().height());
    setViewMode(IconMode);
    setMovement(Static);
    setFlow(TopToBottom);
    setWrapping(false);
    setUniformItemSizes(true);
    setIconSize(ThumbnailSize);
    setGridSize(cell);
    setFrameShape(NoFrame);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFixedWidth(cell.width() + verticalScrollBar()->sizeHint().width());
    setModel(FPages);
    SetSelectedImage(0);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        FPages->ForgetRequests();
        viewport()->update();
    });
}

TViewImage TDavadOvMView::LoadPage(int index, std::atomic<int>* percent) {
    return FPages->Load(index, percent);
}

void TDavadOvMView::StopLoading() {
    FPages->Stop();
}

void TDavadOvMView::SetSelectedImage(int index) {
    FSelectedImage = index;
    setCurrentIndex(FPages->index(index));
}

void TDavadOvMView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (current.isValid() && current.row() != FSelectedImage)
        emit ImageSelected(FSelectedImage = current.row());
}
