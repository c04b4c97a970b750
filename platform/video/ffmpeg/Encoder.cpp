#include "platform/video/ffmpeg/Av.h"

#include <QIODevice>

namespace {

constexpr int Quantizer = 2;

const AVCodec& FindEncoder(const QByteArray& name) {
    const QByteArray fourCharacters = name.leftJustified(4, ' ', true).toUpper();
    const AVCodecTag* const tags[] = {avformat_get_riff_video_tags(), nullptr};
    const AVCodecID id = name.isEmpty() || fourCharacters == "DIB "
                             ? AV_CODEC_ID_RAWVIDEO
                             : av_codec_get_id(tags, qFromLittleEndian<uint32_t>(fourCharacters.constData()));
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec)
        throw ENoCompressor();
    return *codec;
}

AVPixelFormat OwnFormat(bool hasAlpha) {
    return hasAlpha ? AV_PIX_FMT_BGRA : AV_PIX_FMT_BGR24;
}

class TEncoder : public TVideoEncoder {
public:
    TEncoder(QIODevice& out, const TAviSettings& settings) : FStream(CreateStream(&out, nullptr, Write, Seek)) {
        OpenCodec(FindEncoder(settings.Codec), settings);
        AVFormatContext* format = nullptr;
        Check(avformat_alloc_output_context2(&format, nullptr, "avi", nullptr));
        FFormat.reset(format);
        format->pb = FStream.get();
        AVStream* video = avformat_new_stream(format, nullptr);
        Check(video ? avcodec_parameters_from_context(video->codecpar, FCodec.get()) : AVERROR(ENOMEM));
        video->time_base = FCodec->time_base;
        video->avg_frame_rate = av_inv_q(FCodec->time_base);
        Check(avformat_write_header(format, nullptr));
    }

    void AddFrame(const TVideoPicture& picture) override {
        AVFrame source{};
        source.data[0] = const_cast<uint8_t*>(picture.Rows);
        source.linesize[0] = picture.RowLen;
        source.width = picture.Size.width();
        source.height = picture.Size.height();
        source.format = OwnFormat(picture.HasAlpha);
        const TAv<AVFrame> frame = Converted(source, {FCodec->width, FCodec->height}, FCodec->pix_fmt);
        frame->pts = FFrameCount++;
        frame->pict_type = AV_PICTURE_TYPE_I;
        frame->quality = FCodec->global_quality;
        Encode(frame.get());
    }

    void Finish() override {
        Encode(nullptr);
        Check(av_write_trailer(FFormat.get()));
    }

private:
    static int Write(void* out, uint8_t* bytes, int size) {
        return static_cast<QIODevice*>(out)->write(reinterpret_cast<char*>(bytes), size) == size ? size : AVERROR(EIO);
    }

    static int64_t Seek(void* out, int64_t offset, int whence) {
        return whence == SEEK_SET && static_cast<QIODevice*>(out)->seek(offset) ? offset : AVERROR(EINVAL);
    }

    void OpenCodec(const AVCodec& codec, const TAviSettings& settings) {
        const AVPixelFormat own = OwnFormat(settings.HasAlpha);
        FCodec = Own(avcodec_alloc_context3(&codec));
        FCodec->width = settings.Size.width();
        FCodec->height = settings.Size.height();
        FCodec->time_base = {settings.Scale, settings.Rate};
        FCodec->pix_fmt =
            codec.pix_fmts ? avcodec_find_best_pix_fmt_of_list(codec.pix_fmts, own, settings.HasAlpha, nullptr) : own;
        FCodec->color_range = codec.id == AV_CODEC_ID_MJPEG ? AVCOL_RANGE_JPEG : AVCOL_RANGE_UNSPECIFIED;
        FCodec->gop_size = 1;
        FCodec->max_b_frames = 0;
        FCodec->flags |= AV_CODEC_FLAG_QSCALE;
        FCodec->global_quality = Quantizer * FF_QP2LAMBDA;
        Check(avcodec_open2(FCodec.get(), &codec, nullptr));
    }

    /// Null drains the codec.
    void Encode(const AVFrame* frame) {
        Check(avcodec_send_frame(FCodec.get(), frame));
        const TAv<AVPacket> packet = Own(av_packet_alloc());
        int status = 0;
        while ((status = avcodec_receive_packet(FCodec.get(), packet.get())) == 0) {
            av_packet_rescale_ts(packet.get(), FCodec->time_base, FFormat->streams[0]->time_base);
            Check(av_interleaved_write_frame(FFormat.get(), packet.get()));
        }
        Check(status == AVERROR(EAGAIN) || status == AVERROR_EOF ? 0 : status);
    }

    TAv<AVIOContext> FStream;
    TAv<AVCodecContext> FCodec;
    TAv<AVFormatContext> FFormat;
    int64_t FFrameCount = 0;
};

} // namespace

LX_EXPORT TVideoEncoder* AviCreate(QIODevice& out, const TAviSettings& settings) {
    return new TEncoder(out, settings);
}

static_assert(std::is_same_v<decltype(AviCreate), TCreateAviFunction>);
