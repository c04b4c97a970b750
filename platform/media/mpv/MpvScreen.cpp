#include "platform/media/mpv/MpvScreen.h"

#include "base/Errors.h"

#include <mpv/render.h>

TMpvScreen::TMpvScreen(mpv_handle* player, std::function<void()> onPicture) : FOnPicture(std::move(onPicture)) {
    char api[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_API_TYPE, api}, {}};
    if (mpv_render_context_create(&FContext, player, parameters) < 0)
        throw EError("The player cannot show pictures.");
    const auto wake = [](void* self) {
        auto& screen = *static_cast<TMpvScreen*>(self);
        const std::scoped_lock lock(screen.FMutex);
        screen.FIsStale = true;
        screen.FChanged.notify_one();
    };
    mpv_render_context_set_update_callback(FContext, wake, this);
    FThread = std::thread([this] { Run(); });
}

TMpvScreen::~TMpvScreen() {
    {
        const std::scoped_lock lock(FMutex);
        FStop = true;
    }
    FChanged.notify_one();
    FThread.join();
    mpv_render_context_free(FContext);
}

void TMpvScreen::Resize(QSize size) {
    const std::scoped_lock lock(FMutex);
    FSize = size.expandedTo({2, 2});
    FIsStale = true;
    FChanged.notify_one();
}

QImage TMpvScreen::TakePicture() {
    const std::scoped_lock lock(FMutex);
    return std::exchange(FPicture, {});
}

void TMpvScreen::Run() {
    std::unique_lock lock(FMutex);
    while (true) {
        FChanged.wait(lock, [this] { return FStop || FIsStale; });
        if (FStop)
            return;
        FIsStale = false;
        const QSize size = FSize;
        lock.unlock();
        QImage picture = Draw(size);
        lock.lock();
        if (std::exchange(FPicture, std::move(picture)).isNull())
            FOnPicture();
    }
}

QImage TMpvScreen::Draw(QSize size) const {
    // mpv's fast paths want rows that start at multiples of 64 bytes.
    constexpr size_t Alignment = 64;
    size_t stride = (size_t(size.width()) * sizeof(QRgb) + Alignment - 1) / Alignment * Alignment;
    auto* pixels = static_cast<uchar*>(std::aligned_alloc(Alignment, stride * size.height()));
    if (!pixels)
        return {};
    QImage picture(pixels, size.width(), size.height(), qsizetype(stride), QImage::Format_RGB32, std::free, pixels);

    int extent[] = {size.width(), size.height()};
    char format[] = "bgr0";
    mpv_render_param parameters[] = {{MPV_RENDER_PARAM_SW_SIZE, extent},
                                     {MPV_RENDER_PARAM_SW_FORMAT, format},
                                     {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                                     {MPV_RENDER_PARAM_SW_POINTER, pixels},
                                     {}};
    mpv_render_context_update(FContext);
    if (mpv_render_context_render(FContext, parameters) < 0)
        return {};
    // mpv leaves the fourth byte undefined, and Qt needs it full.
    for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(pixels), stride / sizeof(QRgb) * size.height()))
        pixel |= qRgb(0, 0, 0);
    return picture;
}
