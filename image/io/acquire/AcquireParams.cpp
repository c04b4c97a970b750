#include "image/io/acquire/AcquireParams.h"

#include "image/codecs/outside/Rasters.h"
#include "image/core/bitmap/RawDump.h"
#include "image/io/FileFormats.h"

#include <QDirIterator>
#include <QStorageInfo>

namespace {

TIEBitmap ToBitmap(const TScannedPage& page) {
    const TIEPixelFormat gray = page.Depth == 1 ? ie1g : page.Depth == 8 ? ie8g : ie16g;
    const TIEPixelFormat format = page.Channels == 1 ? gray : page.Depth == 8 ? ie24RGB : ie48RGB;
    TIEBitmap bitmap =
        CopyFromMemory(AsBytes(page.Rows), page.Width, int(page.Rows.size() / page.RowLen), format, page.RowLen);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const std::span row(bitmap.ScanLine(y), size_t(bitmap.PackedRowLen()));
        if (format == ie1g)
            std::ranges::transform(row, row.begin(), std::bit_not<uint8_t>());
        for (size_t i = 0; format == ie24RGB && i < row.size(); i += sizeof(TRGB))
            std::swap(row[i], row[i + 2]);
    }
    return bitmap;
}

void ReadFolder(const QString& folder, bool nativePixelFormat, TProgressRec& progress,
                const TIEAcquireParams::TBitmapHandler& onBitmap) {
    QStringList files;
    for (QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories); walk.hasNext();)
        if (IsKnownImageFile(walk.next()))
            files << walk.filePath();
    if (files.isEmpty())
        throw EError("The camera has no pictures.");
    files.sort();
    progress.Start(files.size());
    for (const QString& file : files) {
        TDavadOvIO io;
        io.Params.IsNativePixelFormat = nativePixelFormat;
        if (!io.LoadFromFile(file))
            throw EError(io.LastError());
        onBitmap(std::move(io.IEBitmap()), {io.Params.DpiX, io.Params.DpiY});
        progress.Advance();
    }
}

QList<TIEAcquireSource> Scanners(TIEAcquireApi api) {
    QList<TIEAcquireSource> sources;
    try {
        for (const TScannerDevice& device : ListScanners())
            sources.append({api, device.Id, device.Name});
    } catch (const EError&) {
        // Without the drivers there are no scanners.
    }
    return sources;
}

/// Ends an acquisition that has all it wants.
struct EEnough {};

} // namespace

QList<TIEAcquireSource> TIEAcquireParams::Sources(const TIEAcquireApis& apis) {
    QList<TIEAcquireSource> sources;
    if (apis.contains(ieaTwain) || apis.contains(ieaWIA))
        sources = Scanners(apis.contains(ieaTwain) ? ieaTwain : ieaWIA);
    if (apis.contains(ieaDCIM))
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
            if (const QDir folder(volume.rootPath() + "/DCIM"); folder.exists())
                sources.append({ieaDCIM, folder.absolutePath(), volume.displayName()});
    return sources;
}

bool TIEAcquireParams::SetSource(TIEAcquireApi api, const QVariant& location) {
    const QString text = location.toString();
    if (api == ieaDCIM && QFileInfo(text).isDir()) {
        FSource = {api, text, QDir(text).dirName()};
        return true;
    }
    const QList<TIEAcquireSource> sources = Sources({api});
    for (int index = 0; index < sources.size(); ++index) {
        const TIEAcquireSource& source = sources[index];
        if (text.isEmpty() || text == source.Location || text == source.Name || text == QString::number(index)) {
            FSource = source;
            return true;
        }
    }
    return false;
}

void TIEAcquireParams::Acquire(bool nativePixelFormat, TProgressRec& progress, const TBitmapHandler& onBitmap) const {
    if (FSource.Api == ieaDCIM)
        return ReadFolder(FSource.Location, nativePixelFormat, progress, onBitmap);
    TPercentHandler follow = FollowPercent(progress);
    const auto onPage = [&](const TScannedPage& page) {
        TIEBitmap bitmap = ToBitmap(page);
        if (!nativePixelFormat && bitmap.PixelFormat() != ie1g)
            bitmap.SetPixelFormat(ie24RGB);
        onBitmap(std::move(bitmap), {page.Dpi, page.Dpi});
        follow = FollowPercent(progress);
    };
    Scan({FSource.Location, ScanOptions, std::ref(follow), onPage});
}

bool Acquire(TDavadOvIO& io, const TIEAcquireParams& source, bool resetParams) {
    return io.Perform([&](TProgressRec& progress) {
        try {
            source.Acquire(io.Params.IsNativePixelFormat, progress, [&](TIEBitmap bitmap, QSize dpi) {
                if (resetParams)
                    io.Params = {};
                io.DeliverNew(std::move(bitmap), {}, ioUnknown, dpi);
                throw EEnough();
            });
        } catch (const EEnough&) {
            // The other sheets stay in the feeder.
        }
    });
}
