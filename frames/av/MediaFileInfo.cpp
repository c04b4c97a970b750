#include "frames/av/MediaFileInfo.h"

#include "services/LocalizedTexts.h"

namespace {

void Add(TFileInfoGroup& group, int labelId, const QString& description) {
    group.AddInfo(GetLocalizedString(labelId) + u':', description);
}

void AddVideo(TFileInfoGroup& group, const TVideoStreamInfo& video) {
    const auto size = [&](int64_t width) { return QStringLiteral("%1x%2").arg(width).arg(video.FrameSize.height()); };
    if (!video.FrameSize.isEmpty()) {
        Add(group, 80, size(video.FrameSize.width()));
        if (video.AspectNumerator != 0)
            Add(group, 81, size(int64_t(video.AspectNumerator) * video.FrameSize.width() / video.AspectDenominator));
    }
    Add(group, 82, video.CodecName);
}

/// Each track, where the codecs of the first picture and sound do not tell them all.
void AddTracks(TFileInfoGroup& group, const std::vector<TTrackInfo>& tracks) {
    const auto count = [&](TTrackKind kind) { return std::ranges::count(tracks, kind, &TTrackInfo::Kind); };
    if (count(TTrackKind::Video) < 2 && count(TTrackKind::Audio) < 2 && count(TTrackKind::Subtitles) == 0)
        return;
    constexpr std::pair<TTrackKind, int> KindNames[] = {
        {TTrackKind::Video, 197}, {TTrackKind::Audio, 198}, {TTrackKind::Subtitles, 863}};
    for (size_t number = 1; const TTrackInfo& track : tracks) {
        const int kindName = std::ranges::find(KindNames, track.Kind, &std::pair<TTrackKind, int>::first)->second;
        QStringList facts{track.CodecName};
        for (const QString& fact : {track.Language, track.Title}) {
            if (!fact.isEmpty())
                facts << fact;
        }
        group.AddInfo(GetLocalizedString(862).arg(number++) + u':',
                      GetLocalizedString(kindName) + ": " + facts.join(", "));
    }
}

/// Raw keys such as "major_brand" or "ENCODER" as words: "Major brand", "Encoder".
QString ReadableKey(QString key) {
    if (key == key.toUpper())
        key = key.toLower();
    key.replace(u'_', u' ');
    return key.left(1).toUpper() + key.mid(1);
}

/// The container's tags in alphabetical order, each with the first line of its value.
std::vector<TFileInfoItem> CollectMetadata(const TMediaInfo& media) {
    std::vector<TFileInfoItem> items;
    for (const auto& [key, value] : media.Metadata) {
        QString line = value.section(u'\n', 0, 0);
        line.removeIf([](QChar c) { return c == u'\b' || c == u'\v' || c == u'\f' || c == u'\r'; });
        if (key != u"language" && !key.isEmpty() && !line.isEmpty())
            items.push_back({ReadableKey(key) + u':', line});
    }
    std::ranges::sort(items, {}, [](const TFileInfoItem& item) { return item.TheLabel.chopped(1).toLower(); });
    return items;
}

int OffsetForLabel(qsizetype length) {
    constexpr std::pair<int, int> OffsetsByLeastLength[] = {{41, 70}, {31, 60}, {21, 50}};
    for (const auto& [least, offset] : OffsetsByLeastLength) {
        if (length >= least)
            return offset;
    }
    return 0;
}

} // namespace

QString FormatDuration(TMediaTime time) {
    const std::chrono::hh_mm_ss parts(time);
    return QString::asprintf("%02lld:%02d:%02d", qlonglong(parts.hours().count()), int(parts.minutes().count()),
                             int(parts.seconds().count()));
}

TFileInfoGroup DescribeMedia(const TMediaInfo& media) {
    constexpr int LeastOffset = 10;
    TFileInfoGroup group{.Title = GetLocalizedString(78)};
    Add(group, 79, media.FormatLongName);
    if (media.Video)
        AddVideo(group, *media.Video);
    if (media.AudioCodecName) {
        Add(group, 83, *media.AudioCodecName);
        if (media.Year != 0)
            Add(group, 84, QString::number(media.Year));
    }
    Add(group, 85, FormatDuration(media.Duration));
    if (media.Video && media.Video->Rotation != 0)
        Add(group, 86, QString::number(media.Video->Rotation));
    AddTracks(group, media.Tracks);

    qsizetype longestLabel = 0;
    for (const TFileInfoItem& item : CollectMetadata(media)) {
        longestLabel = std::max(longestLabel, item.TheLabel.size());
        group.FiiList.push_back(item);
    }
    group.Offset = LeastOffset + OffsetForLabel(longestLabel);
    return group;
}
