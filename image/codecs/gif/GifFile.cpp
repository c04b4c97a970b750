#include "image/codecs/gif/GifFile.h"

using namespace Gif;

namespace {

TBytes ReadColorTable(TByteReader& in, uint8_t flags) {
    return flags & HasColorTable ? in.Bytes(3 * (2 << (flags & 7))) : TBytes();
}

void SkipSubBlocks(TByteReader& in) {
    while (const uint8_t size = in.U8())
        in.Skip(size);
}

} // namespace

std::vector<int> Gif::RowOrder(int height, bool interlaced) {
    using TPasses = std::vector<std::pair<int, int>>;
    std::vector<int> rows;
    for (const auto& [first, step] : interlaced ? TPasses{{0, 8}, {4, 8}, {2, 4}, {1, 2}} : TPasses{{0, 1}}) {
        for (int y = first; y < height; y += step)
            rows.push_back(y);
    }
    return rows;
}

QByteArray Gif::JoinSubBlocks(TBytes data) {
    QByteArray joined;
    joined.reserve(qsizetype(data.size()));
    for (TByteReader in(data); !in.AtEnd() && in.PeekU8() != 0;) {
        const uint64_t size = in.U8();
        joined.append(AsText(in.Bytes(std::min(size, in.Remaining()))));
    }
    return joined;
}

TGifFile::TGifFile(TBytes data) {
    if (!StartsWith(data, "GIF"))
        throw EFormatError("The file is not a GIF image.");
    TByteReader in(data);
    Version = in.Bytes(6);
    Screen = {in.U16(), in.U16()};
    const uint8_t flags = in.U8();
    BackgroundIndex = in.U8();
    AspectRatio = in.U8();
    ColorTable = ReadColorTable(in, flags);
    FirstBlockPosition = in.Position();
    try {
        for (TGifFrame next; !in.AtEnd() && in.PeekU8() != Trailer;) {
            const uint8_t introducer = in.U8();
            if (introducer == ExtensionIntroducer)
                ReadExtension(in, next);
            else if (introducer == ImageSeparator)
                ReadImage(in, std::exchange(next, {}));
        }
    } catch (const EFormatError&) {
        IsCutOff = true;
    }
    HasTrailer = !IsCutOff && !in.AtEnd();
    // A frame cut off before its first byte of data has nothing to show.
    if (IsCutOff && !Frames.empty() && Frames.back().SubBlocks.size() < 2)
        Frames.pop_back();
    TrailerPosition = in.Position();
}

void TGifFile::ReadExtension(TByteReader& in, TGifFrame& next) {
    const uint64_t position = in.Position() - 1;
    const uint8_t label = in.U8();
    const uint64_t start = in.Position();
    SkipSubBlocks(in);
    TByteReader body = in.Slice(start, in.Position() - start);
    if (label == CommentLabel) {
        Comments.push_back(body.Data());
    } else if (label == ApplicationLabel && StartsWith(body.Data().subspan(1), LoopIdentifier)) {
        LoopBlock = in.Data().subspan(position, in.Position() - position);
    } else if (label == GraphicControlLabel && body.U8() >= 4) {
        const uint8_t flags = body.U8();
        next.Position = position;
        next.ControlEnd = in.Position();
        next.Disposal = flags >> 2 & 7;
        next.Delay = body.U16();
        next.TransparentIndex = flags & HasTransparentIndex ? std::optional(body.U8()) : std::nullopt;
    }
}

void TGifFile::ReadImage(TByteReader& in, TGifFrame frame) {
    frame.ImagePosition = in.Position() - 1;
    if (frame.Position == 0)
        frame.Position = frame.ImagePosition;
    frame.Bounds = {in.U16(), in.U16(), in.U16(), in.U16()};
    const uint8_t flags = in.U8();
    frame.Interlaced = flags & IsInterlaced;
    frame.ColorTable = flags & HasColorTable ? ReadColorTable(in, flags) : ColorTable;
    frame.RootBits = in.U8();
    const uint64_t start = in.Position();
    frame.SubBlocks = in.Data().subspan(start);
    Frames.push_back(frame);
    SkipSubBlocks(in);
    Frames.back().SubBlocks = frame.SubBlocks.first(in.Position() - start);
}
