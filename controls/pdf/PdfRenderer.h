#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QObject>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

/// A piece of a page at one size and rotation.
struct TPdfTile {
    int Page = 0;
    double Dpi = 0;
    int QuarterTurns = 0;
    QRect Area;

    bool operator==(const TPdfTile&) const = default;
};

struct TRenderedTile {
    TPdfTile Tile;
    QImage Image;
};

/// Draws tiles on a thread of its own, and keeps the most recently wanted ones up to a fixed amount of memory.
class TPdfRenderer : public QObject {
    Q_OBJECT

public:
    /// `document` must outlive the renderer, which draws from a copy.
    explicit TPdfRenderer(const IPdfDocument& document);
    ~TPdfRenderer() override;

    /// Replaces the wishes made before. Tiles are drawn in this order.
    void Want(const std::vector<TPdfTile>& tiles);

    /// Waits for a wanted tile, but no longer than `patience`.
    void WaitFor(const TPdfTile& tile, std::chrono::milliseconds patience);

    /// What there is of a page at any size, the most recently wanted last.
    std::vector<TRenderedTile> TilesOf(int page, int quarterTurns) const;

signals:
    void TileReady();

private:
    void Run(const IPdfDocument& original);
    void Keep(TRenderedTile rendered);

    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<TPdfTile> FQueue;
    std::optional<TPdfTile> FDrawing;
    std::list<TRenderedTile> FCache;
    qsizetype FCacheBytes = 0;
    std::atomic<bool> FAbort = false;
    bool FStop = false;
    std::thread FThread;
};
