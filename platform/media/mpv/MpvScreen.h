#pragma once

#include <QImage>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

/// Has mpv draw each picture into memory when it is due. This needs no GPU, and happens on a thread of its own.
class TMpvScreen {
public:
    /// `onPicture` is called on that thread when TakePicture has something new.
    TMpvScreen(mpv_handle* player, std::function<void()> onPicture);
    ~TMpvScreen();

    void Resize(QSize size);
    QImage TakePicture();

private:
    void Run();
    QImage Draw(QSize size) const;

    mpv_render_context* FContext = nullptr;
    std::function<void()> FOnPicture;
    std::mutex FMutex;
    std::condition_variable FChanged;
    QSize FSize{2, 2};
    QImage FPicture;
    bool FIsStale = false;
    bool FStop = false;
    std::thread FThread;
};
