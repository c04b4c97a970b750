#pragma once

#include "base/Module.h"
#include "platform/video/VideoFrames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

struct TAvDeleter {
    void operator()(AVFormatContext* format) const {
        if (format->iformat)
            avformat_close_input(&format);
        else
            avformat_free_context(format);
    }

    void operator()(AVIOContext* stream) const {
        av_freep(&stream->buffer);
        avio_context_free(&stream);
    }

    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

template <class T> using TAv = std::unique_ptr<T, TAvDeleter>;

template <class T> TAv<T> Own(T* made) {
    if (!made)
        throw std::bad_alloc();
    return TAv<T>(made);
}

inline int Check(int status) {
    if (status >= 0)
        return status;
    char reason[AV_ERROR_MAX_STRING_SIZE];
    throw EFormatError(QStringLiteral("Video error: %1.").arg(av_make_error_string(reason, sizeof reason, status)));
}

using TTransferFunction = int(void* owner, uint8_t* bytes, int size);
using TSeekFunction = int64_t(void* owner, int64_t offset, int whence);

inline TAv<AVIOContext> CreateStream(void* owner, TTransferFunction* read, TTransferFunction* write,
                                     TSeekFunction* seek) {
    constexpr int BufferSize = 1 << 16;
    av_log_set_level(AV_LOG_QUIET);
    auto* buffer = static_cast<uint8_t*>(av_malloc(BufferSize));
    return Own(avio_alloc_context(buffer, BufferSize, write != nullptr, owner, read, write, seek));
}

/// A new frame of this size and pixel format with the picture of `source`.
inline TAv<AVFrame> Converted(const AVFrame& source, QSize size, AVPixelFormat format) {
    TAv<AVFrame> frame = Own(av_frame_alloc());
    frame->width = size.width();
    frame->height = size.height();
    frame->format = format;
    Check(av_frame_get_buffer(frame.get(), 0));
    const TAv<SwsContext> scaler(sws_getContext(source.width, source.height, AVPixelFormat(source.format), frame->width,
                                                frame->height, format, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr,
                                                nullptr));
    Check(scaler ? sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, frame->data, frame->linesize)
                 : AVERROR(ENOTSUP));
    return frame;
}
