#pragma once

#include "image/io/ImageIO.h"
#include "platform/scanner/Scanner.h"

/// The first two both stand for the scanners; ieaDCIM for a folder of a camera or of its card.
enum class TIEAcquireApi { ieaTwain, ieaWIA, ieaDCIM, ieaNone };
using enum TIEAcquireApi;

using TIEAcquireApis = QList<TIEAcquireApi>;

struct TIEAcquireSource {
    TIEAcquireApi Api = ieaNone;
    QString Location; ///< The scanner's id, or the folder.
    QString Name;
};

/// Where images are acquired from, and how.
class TIEAcquireParams {
public:
    /// `dpi` is empty when the source names none.
    using TBitmapHandler = std::function<void(TIEBitmap bitmap, QSize dpi)>;

    TScanOptions ScanOptions;

    /// The scanners, and the mounted volumes that have a DCIM folder.
    static QList<TIEAcquireSource> Sources(const TIEAcquireApis& apis);

    /// A scanner goes by its id, its name or its index, and the first one by an empty location. False when there is
    /// no such source.
    bool SetSource(TIEAcquireApi api, const QVariant& location);

    /// Until one is set, the first scanner is used.
    const TIEAcquireSource& SelectedSource() const { return FSource; }

    /// Scans a page or the feeder's stack, or reads the pictures below the folder in the order of their names.
    /// Throws EError.
    void Acquire(bool nativePixelFormat, TProgressRec& progress, const TBitmapHandler& onBitmap) const;

private:
    TIEAcquireSource FSource;
};

/// Makes the first image of the source that of `io`.
bool Acquire(TDavadOvIO& io, const TIEAcquireParams& source, bool resetParams = false);
