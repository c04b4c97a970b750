#include "image/codecs/Reading.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/gif/GifFile.h"

int GIFDeleteFrame(TByteWriter& out, int index) {
    constexpr std::string_view Version = "GIF89a";
    const TBytes old = AsBytes(out.Data());
    const TGifFile file(old);
    if (file.IsCutOff)
        ThrowCutOff();
    if (size_t(index) >= file.Frames.size())
        ThrowNoSuchPage();
    // Other extensions may lie between a frame's control extension and its image, and those stay.
    const TGifFrame& frame = file.Frames[index];
    const auto between = [old](uint64_t start, uint64_t end) { return old.first(end).subspan(start); };
    TByteWriter changed;
    changed.Text(Version).Bytes(between(Version.size(), frame.Position));
    changed.Bytes(between(std::max(frame.Position, frame.ControlEnd), frame.ImagePosition));
    changed.Bytes(between(frame.SubBlocks.data() + frame.SubBlocks.size() - old.data(), file.TrailerPosition));
    out = std::move(changed.U8(Gif::Trailer));
    return int(file.Frames.size()) - 1;
}
