#include "controls/pdf/PdfRenderer.h"

#include "base/Log.h"

#include <ranges>

namespace {

// Well above what the largest screen shows at once, or drawing one tile would evict another for ever.
constexpr qsizetype CacheBytes = qsizetype(256) << 20;
constexpr size_t CacheTiles = 256;

} // namespace

TPdfRenderer::TPdfRenderer(const IPdfDocument& document) : FThread([this, &document] { Run(document); }) {}

TPdfRenderer::~TPdfRenderer() {
    {
        const std::scoped_lock lock(FMutex);
        FStop = FAbort = true;
    }
    FChanged.notify_all();
    FThread.join();
}

void TPdfRenderer::Want(const std::vector<TPdfTile>& tiles) {
    const std::scoped_lock lock(FMutex);
    if (FDrawing && std::ranges::find(tiles, *FDrawing) == tiles.end())
        FAbort = true;
    FQueue.clear();
    for (const TPdfTile& tile : tiles | std::views::take(CacheTiles)) {
        if (const auto kept = std::ranges::find(FCache, tile, &TRenderedTile::Tile); kept != FCache.end())
            FCache.splice(FCache.end(), FCache, kept);
        else if (FAbort || FDrawing != tile)
            FQueue.push_back(tile);
    }
    FChanged.notify_all();
}

void TPdfRenderer::WaitFor(const TPdfTile& tile, std::chrono::milliseconds patience) {
    std::unique_lock lock(FMutex);
    FChanged.wait_for(lock, patience, [&] { return std::ranges::count(FCache, tile, &TRenderedTile::Tile) > 0; });
}

std::vector<TRenderedTile> TPdfRenderer::TilesOf(int page, int quarterTurns) const {
    const std::scoped_lock lock(FMutex);
    std::vector<TRenderedTile> tiles;
    std::ranges::copy_if(FCache, std::back_inserter(tiles), [&](const TRenderedTile& kept) {
        return kept.Tile.Page == page && kept.Tile.QuarterTurns == quarterTurns;
    });
    return tiles;
}

void TPdfRenderer::Run(const IPdfDocument& original) {
    std::unique_ptr<IPdfDocument> document;
    std::unique_lock lock(FMutex);
    while (true) {
        FChanged.wait(lock, [this] { return FStop || !FQueue.empty(); });
        if (FStop)
            return;
        TRenderedTile rendered{FQueue.front()};
        const TPdfTile& tile = rendered.Tile;
        FQueue.pop_front();
        FDrawing = tile;
        FAbort = false;
        lock.unlock();
        try {
            if (!document)
                document = original.OpenAgain();
            rendered.Image = document->Render(tile.Page, tile.Dpi, tile.QuarterTurns, tile.Area, &FAbort);
        } catch (const std::exception& error) {
            qCDebug(Log) << "Cannot draw page" << tile.Page << error.what();
        }
        lock.lock();
        FDrawing.reset();
        if (!FAbort)
            Keep(std::move(rendered));
    }
}

void TPdfRenderer::Keep(TRenderedTile rendered) {
    FCacheBytes += rendered.Image.sizeInBytes();
    FCache.push_back(std::move(rendered));
    while (FCacheBytes > CacheBytes || FCache.size() > CacheTiles) {
        FCacheBytes -= FCache.front().Image.sizeInBytes();
        FCache.pop_front();
    }
    FChanged.notify_all();
    QMetaObject::invokeMethod(this, &TPdfRenderer::TileReady, Qt::QueuedConnection);
}
