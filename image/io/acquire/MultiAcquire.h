#pragma once

#include "image/io/MultiImageIO.h"
#include "image/io/acquire/AcquireParams.h"

#include <QTimer>

/// Acquires images as pages of a multi-image object: before its selected page, or else at its end.
class TMultiAcquire {
public:
    /// `pages` must outlive this object.
    explicit TMultiAcquire(TDavadOvMIO& pages);

    TIEAcquireParams AcquireParams;

    /// Answers true when it has dealt with the image itself, which then becomes no page.
    std::function<bool(TIEBitmap& bitmap, QSize dpi)> OnAcquireBitmap;
    std::function<void(int index)> OnAfterAcquireBitmap;

    /// A session has come to its end by itself.
    std::function<void()> OnAcquireClose;

    /// After a failure, the pages that were added stay. True at once while a session is open.
    bool Acquire();

    /// Opens a session, which acquires once the event loop runs. False when one is open already.
    bool AcquireOpen();
    void AcquireClose();

private:
    bool Transfer();
    void DoAcquireBitmap(TIEBitmap bitmap, QSize dpi);

    TDavadOvMIO& FPages;
    QTimer FSession;
    bool FIsOpen = false;
    int FNextToInsert = 0;
};
