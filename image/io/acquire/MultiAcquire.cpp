#include "image/io/acquire/MultiAcquire.h"

TMultiAcquire::TMultiAcquire(TDavadOvMIO& pages) : FPages(pages) {
    FSession.setSingleShot(true);
    FSession.callOnTimeout([this] {
        Transfer();
        if (std::exchange(FIsOpen, false) && OnAcquireClose)
            OnAcquireClose();
    });
}

bool TMultiAcquire::Acquire() {
    return FIsOpen || Transfer();
}

bool TMultiAcquire::AcquireOpen() {
    if (std::exchange(FIsOpen, true))
        return false;
    FSession.start();
    return true;
}

void TMultiAcquire::AcquireClose() {
    FSession.stop();
    if (std::exchange(FIsOpen, false))
        FPages.Abort();
}

bool TMultiAcquire::Transfer() {
    FNextToInsert = FPages.SelectedImage >= 0 ? FPages.SelectedImage : FPages.ImageCount();
    return FPages.Perform([this](TProgressRec& progress) {
        AcquireParams.Acquire(FPages.NativePixelFormat, progress,
                              std::bind_front(&TMultiAcquire::DoAcquireBitmap, this));
    });
}

void TMultiAcquire::DoAcquireBitmap(TIEBitmap bitmap, QSize dpi) {
    if (OnAcquireBitmap && OnAcquireBitmap(bitmap, dpi))
        return;
    TIOParamsVals described;
    described.SetDpi(dpi.width(), dpi.height());
    if (FPages.AutoAdjustDPI)
        AdjustBitmapDPI(bitmap, described, FPages.FilteredAdjustDPI);
    const int index = std::min(FNextToInsert, FPages.ImageCount());
    FPages.InsertImage(index, std::move(bitmap));
    if (!dpi.isEmpty())
        FPages.GetParams(index)->SetDpi(described.DpiX, described.DpiY);
    FNextToInsert = index + 1;
    if (OnAfterAcquireBitmap)
        OnAfterAcquireBitmap(index);
}
