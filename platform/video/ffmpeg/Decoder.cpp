#include "platform/video/ffmpeg/Av.h"

namespace {

/// None of these opens further files.
constexpr const char* Containers = "avi,asf,mpeg,mpegvideo,mpegts,mov,matroska,flv,ogg";
constexpr int64_t MaxFramePixels = 1 << 26;

class TDecoder : public TVideoDecoder {
public:
    explicit TDecoder(const TVideoSource& source) : FSource(source) {
        Open();
        while (NextPacket()) {
            if (FPacket->flags & AV_PKT_FLAG_KEY)
                FKeyFrames.push_back(FFacts.FrameCount);
            ++FFacts.FrameCount;
        }
        if (FFacts.FrameCount == 0)
            throw EFormatError("The video has no frames.");
        const AVRational rate = av_guess_frame_rate(FFormat.get(), FVideo, nullptr);
        FFacts.FrameMilliseconds = rate.num > 0 ? 1000.0 * rate.den / rate.num : 0;
        FFacts.Size = {FVideo->codecpar->width, FVideo->codecpar->height};
        FFacts.BitCount = FVideo->codecpar->bits_per_coded_sample;
    }

    const TVideoFacts& Facts() const override { return FFacts; }

    TVideoPicture Frame(int index) override {
        // After a failure the next call starts afresh.
        int next = std::exchange(FNext, INT_MAX);
        if (index < next) {
            Open();
            next = SkipToKeyFrame(index);
        }
        for (; next <= index; ++next)
            DecodeNext();
        FNext = next;
        FPicture = Converted(*FFrame, FFacts.Size, AV_PIX_FMT_BGR24);
        return {FPicture->data[0], FPicture->linesize[0], FFacts.Size};
    }

private:
    static int Read(void* owner, uint8_t* bytes, int size) try {
        TDecoder& self = *static_cast<TDecoder*>(owner);
        const QByteArray read =
            self.FPosition < self.FSource.Size ? self.FSource.Read(self.FPosition, size) : QByteArray();
        std::ranges::copy(read, bytes);
        self.FPosition += read.size();
        return read.isEmpty() ? AVERROR_EOF : int(read.size());
    } catch (const std::exception&) {
        return AVERROR(EIO);
    }

    static int64_t Seek(void* owner, int64_t offset, int whence) {
        TDecoder& self = *static_cast<TDecoder*>(owner);
        if (whence == AVSEEK_SIZE)
            return int64_t(self.FSource.Size);
        if (whence != SEEK_SET || offset < 0)
            return AVERROR(EINVAL);
        self.FPosition = uint64_t(offset);
        return offset;
    }

    void Open() {
        FFormat.reset();
        FPosition = 0;
        FStream = CreateStream(this, Read, nullptr, Seek);
        AVFormatContext* format = Own(avformat_alloc_context()).release();
        format->pb = FStream.get();
        format->format_whitelist = av_strdup(Containers);
        format->protocol_whitelist = av_strdup("none");
        Check(avformat_open_input(&format, "", nullptr, nullptr));
        FFormat.reset(format);
        Check(avformat_find_stream_info(format, nullptr));
        const AVCodec* codec = nullptr;
        const int stream = Check(av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0));
        FVideo = format->streams[stream];
        FCodec = Own(avcodec_alloc_context3(codec));
        FCodec->max_pixels = MaxFramePixels;
        Check(avcodec_parameters_to_context(FCodec.get(), FVideo->codecpar));
        Check(avcodec_open2(FCodec.get(), codec, nullptr));
    }

    bool NextPacket() {
        do {
            av_packet_unref(FPacket.get());
            if (av_read_frame(FFormat.get(), FPacket.get()) < 0)
                return false;
        } while (FPacket->stream_index != FVideo->index);
        return true;
    }

    /// Returns the number of frames passed. Packets count as frames only where they are stored in their order, and
    /// a palette may come with any of them.
    int SkipToKeyFrame(int index) {
        const auto after = std::ranges::upper_bound(FKeyFrames, index);
        const bool canSkip = after != FKeyFrames.begin() && FVideo->codecpar->video_delay == 0 && FFacts.BitCount > 8;
        const int skipped = canSkip ? after[-1] : 0;
        for (int i = 0; i < skipped; ++i)
            NextPacket();
        return skipped;
    }

    void DecodeNext() {
        int status = 0;
        while ((status = avcodec_receive_frame(FCodec.get(), FFrame.get())) == AVERROR(EAGAIN))
            Check(avcodec_send_packet(FCodec.get(), NextPacket() ? FPacket.get() : nullptr));
        Check(status);
    }

    TVideoSource FSource;
    uint64_t FPosition = 0;
    TAv<AVIOContext> FStream;
    TAv<AVFormatContext> FFormat;
    AVStream* FVideo = nullptr;
    TAv<AVCodecContext> FCodec;
    TAv<AVPacket> FPacket = Own(av_packet_alloc());
    TAv<AVFrame> FFrame = Own(av_frame_alloc());
    TAv<AVFrame> FPicture;
    TVideoFacts FFacts;
    std::vector<int> FKeyFrames;
    int FNext = INT_MAX;
};

} // namespace

LX_EXPORT TVideoDecoder* VideoOpen(const TVideoSource& source) {
    return new TDecoder(source);
}

static_assert(std::is_same_v<decltype(VideoOpen), TOpenVideoFunction>);
