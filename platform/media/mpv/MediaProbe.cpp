#include "base/Errors.h"
#include "base/FileNames.h"
#include "base/InputFile.h"
#include "base/Rounding.h"
#include "platform/media/mpv/MediaModule.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

/// Formats that name other files or addresses instead of holding media.
const QStringList ReferringFormats = {"concat", "dash", "hls", "image2", "imf", "rtp", "rtsp", "sdp", "vobsub"};

[[noreturn]] void Refuse() {
    throw EFormatError("The file holds no sound or video that can be played.");
}

int RotationOf(const AVStream& stream) {
    double degrees = 0;
    if (const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr))
        degrees = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    else if (const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "rotate", nullptr, 0))
        degrees = QByteArray(tag->value).toDouble();
    return (Round(degrees / 90) % 4 + 4) % 4 * 90;
}

TVideoStreamInfo DescribeVideo(AVFormatContext& context, AVStream& stream) {
    const AVRational aspect = av_guess_sample_aspect_ratio(&context, &stream, nullptr);
    return {.CodecName = avcodec_get_name(stream.codecpar->codec_id),
            .FrameSize = {stream.codecpar->width, stream.codecpar->height},
            .AspectNumerator = aspect.num,
            .AspectDenominator = std::max(aspect.den, 1),
            .Rotation = RotationOf(stream),
            .IsCoverPicture = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0};
}

QString Tag(const AVStream& stream, const char* key) {
    const AVDictionaryEntry* tag = av_dict_get(stream.metadata, key, nullptr, 0);
    return tag ? QString::fromUtf8(tag->value) : QString();
}

void AddTrack(const AVStream& stream, TMediaInfo& info) {
    const AVCodecParameters& codec = *stream.codecpar;
    TTrackInfo track{.StreamIndex = stream.index,
                     .CodecName = avcodec_get_name(codec.codec_id),
                     .Language = Tag(stream, "language"),
                     .Title = Tag(stream, "title")};
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO && codec.width > 0 &&
        !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC))
        track.Kind = TTrackKind::Video;
    else if (codec.codec_type == AVMEDIA_TYPE_AUDIO && codec.sample_rate > 0)
        track.Kind = TTrackKind::Audio;
    else if (codec.codec_type == AVMEDIA_TYPE_SUBTITLE)
        track.Kind = TTrackKind::Subtitles;
    else
        return;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.codec_id);
    track.IsText = descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB);
    info.Tracks.push_back(std::move(track));
}

void DescribeStreams(AVFormatContext& context, TMediaInfo& info) {
    for (AVStream* stream : std::span(context.streams, context.nb_streams)) {
        const AVCodecParameters& codec = *stream->codecpar;
        if (!avcodec_find_decoder(codec.codec_id))
            continue;
        AddTrack(*stream, info);
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && codec.width > 0 && !info.HasMovingPicture())
            info.Video = DescribeVideo(context, *stream);
        else if (codec.codec_type == AVMEDIA_TYPE_AUDIO && codec.sample_rate > 0 && !info.AudioCodecName)
            info.AudioCodecName = avcodec_get_name(codec.codec_id);
    }
}

void DescribeContainer(const AVFormatContext& context, TMediaInfo& info) {
    info.FormatLongName = context.iformat->long_name;
    info.Duration = TMediaTime(std::max<int64_t>(context.duration, 0));
    for (const AVDictionaryEntry* tag = nullptr; (tag = av_dict_get(context.metadata, "", tag, AV_DICT_IGNORE_SUFFIX));)
        info.Metadata.emplace_back(tag->key, tag->value);
    for (const char* key : {"date", "year"}) {
        if (const AVDictionaryEntry* tag = av_dict_get(context.metadata, key, nullptr, 0))
            info.Year = QByteArray(tag->value).left(4).toInt();
    }
}

} // namespace

void ReadMediaInfo(const QString& filePath, TMediaInfo& info) {
    av_log_set_level(AV_LOG_QUIET);
    info.FilePath = QFileInfo(TInputFile(filePath).Path()).absoluteFilePath();
    const QByteArray address = "file:" + EncodeFileName(info.FilePath);
    AVIOContext* input = nullptr;
    if (avio_open(&input, address.constData(), AVIO_FLAG_READ) < 0)
        Refuse();
    AVFormatContext* context = avformat_alloc_context();
    const auto close = qScopeGuard([&] {
        avformat_close_input(&context);
        avio_closep(&input);
    });

    // The file is open already, and with no protocol allowed nothing else can be opened on its say-so.
    context->pb = input;
    context->protocol_whitelist = av_strdup("none");
    // A file of a known format that cannot be opened is damaged, such as an MP4 file cut off before its index.
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(input, &format, address.constData(), nullptr, 0, 0) < 0)
        Refuse();
    if (avformat_open_input(&context, address.constData(), format, nullptr) < 0)
        throw EFormatError("The file is damaged: its sound and video cannot be played.");
    info.FormatName = QString(context->iformat->name).section(u',', 0, 0);
    if (ReferringFormats.contains(info.FormatName) || avformat_find_stream_info(context, nullptr) < 0)
        Refuse();
    DescribeStreams(*context, info);
    if (!info.Video && !info.AudioCodecName)
        Refuse();
    DescribeContainer(*context, info);
}
