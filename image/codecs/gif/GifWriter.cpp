#include "base/CodePages.h"
#include "image/codecs/Reading.h"
#include "image/codecs/Writing.h"
#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/gif/GifFile.h"

using namespace Gif;

namespace {

constexpr std::string_view Version = "GIF89a";
constexpr int MaxSide = 0xFFFF;

void WriteSubBlocks(TByteWriter& out, TBytes data) {
    constexpr size_t MaxSubBlock = 255;
    for (size_t done = 0; done < data.size(); done += MaxSubBlock) {
        const size_t size = std::min(data.size() - done, MaxSubBlock);
        out.U8(uint8_t(size)).Bytes(data.subspan(done, size));
    }
}

/// One image, reduced to what a frame can hold.
class TFrameWriter {
public:
    TFrameWriter(const TIEBitmap& bitmap, TIOParamsVals& params) : FParams(params) {
        RequireSides(bitmap, MaxSide, "GIF");
        const TIEBitmap* alpha = VisibleAlpha(bitmap);
        FBits = params.SamplesPerPixel == 1 ? std::clamp(params.BitsPerSample, alpha ? 2 : 1, 8) : 8;
        FIndexed = ReducedToPalette(bitmap, 1 << FBits);
        if (alpha) {
            FTransparentIndex = uint8_t((1 << FBits) - 1);
            FreeIndex(bitmap, *alpha);
            MarkTransparentPixels(FIndexed, *alpha, FTransparentIndex);
        }
        const auto keyed = std::ranges::find(Colors(), params.GIF_TranspColor);
        params.GIF_FlagTranspColor = alpha || (params.GIF_FlagTranspColor && keyed != Colors().end());
        if (!alpha)
            FTransparentIndex = uint8_t(keyed - Colors().begin());
    }

    uint8_t TableFlags() const { return uint8_t(HasColorTable | (FBits - 1)); }

    uint8_t NearestIndex(TRGB color) const {
        const auto distance = [=](TRGB c) {
            return std::abs(c.r - color.r) + std::abs(c.g - color.g) + std::abs(c.b - color.b);
        };
        return uint8_t(std::ranges::min_element(Colors(), {}, distance) - Colors().begin());
    }

    void WriteColorTable(TByteWriter& out) const {
        for (const TRGB color : Colors())
            out.U8(color.r).U8(color.g).U8(color.b);
    }

    void WriteFrame(TByteWriter& out, bool withTable) const {
        const TIOParamsVals& p = FParams;
        out.U8(ExtensionIntroducer).U8(GraphicControlLabel).U8(4);
        out.U8(uint8_t(p.GIF_FlagTranspColor | (int(p.GIF_Action) & 7) << 2)).U16(LimitWord(p.GIF_DelayTime));
        out.U8(p.GIF_FlagTranspColor ? FTransparentIndex : 0).U8(0);
        out.U8(ImageSeparator).U16(LimitWord(p.GIF_XPos)).U16(LimitWord(p.GIF_YPos));
        out.U16(uint16_t(FIndexed.Width())).U16(uint16_t(FIndexed.Height()));
        out.U8((p.GIF_Interlaced ? IsInterlaced : 0) | (withTable ? TableFlags() : 0));
        if (withTable)
            WriteColorTable(out);
        TByteWriter indices;
        for (const int y : RowOrder(FIndexed.Height(), p.GIF_Interlaced))
            indices.Bytes(RowBytes(FIndexed, y));
        const int rootBits = std::max(FBits, 2);
        WriteSubBlocks(out.U8(uint8_t(rootBits)), AsBytes(TLzwCoders(p).EncodeGif(AsBytes(indices.Data()), rootBits)));
        out.U8(0);
    }

private:
    std::span<const TRGB> Colors() const { return std::span(FIndexed.Palette).first(size_t(1) << FBits); }

    /// Takes an index that no opaque pixel has for the transparent ones, giving up a colour only if it must.
    void FreeIndex(const TIEBitmap& bitmap, const TIEBitmap& alpha) {
        std::vector<bool> isUsed(Colors().size());
        for (int y = 0; y < bitmap.Height(); ++y) {
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (alpha.ScanLine(y)[x] == 255)
                    isUsed[FIndexed.ScanLine(y)[x]] = true;
            }
        }
        const auto unused = std::find(isUsed.rbegin(), isUsed.rend(), false);
        if (unused == isUsed.rend())
            FIndexed = ReducedToPalette(bitmap, FTransparentIndex);
        else
            FTransparentIndex = uint8_t(isUsed.rend() - unused - 1);
    }

    const TIOParamsVals& FParams;
    TIEBitmap FIndexed;
    int FBits = 8;
    uint8_t FTransparentIndex = 0;
};

} // namespace

void GIFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    progress.Start(2);
    const TFrameWriter frame(bitmap, params);
    progress.Advance();
    out.SetOrder(TByteOrder::Little);
    out.Text(params.GIF_Version == "GIF87a" ? "GIF87a" : Version);
    out.U16(LimitWord(bitmap.Width() + LimitWord(params.GIF_XPos)));
    out.U16(LimitWord(bitmap.Height() + LimitWord(params.GIF_YPos)));
    out.U8(uint8_t(frame.TableFlags() | (frame.TableFlags() & 7) << 4))
        .U8(frame.NearestIndex(params.GIF_Background))
        .U8(0);
    frame.WriteColorTable(out);
    frame.WriteFrame(out, false);
    out.U8(ExtensionIntroducer).U8(CommentLabel);
    for (const QString& line : params.GIF_Comments)
        WriteSubBlocks(out, AsBytes(EncodeText(line, CodePage::Ansi)));
    out.U8(0).U8(Trailer);
    progress.Advance();
}

int GIFAppendFrameStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress) {
    const TBytes old = AsBytes(out.Data());
    const TGifFile file(old);
    if (file.IsCutOff)
        ThrowCutOff();
    const bool appends = size_t(params.ImageIndex) >= file.Frames.size();
    const uint64_t position = appends ? file.TrailerPosition : file.Frames[params.ImageIndex].Position;
    TByteWriter changed;
    changed.Text(Version).Bytes(old.subspan(Version.size(), position - Version.size()));
    progress.Start(1);
    TFrameWriter(bitmap, params).WriteFrame(changed, true);
    progress.Advance();
    out = std::move(changed.Bytes(old.subspan(position, file.TrailerPosition - position)).U8(Trailer));
    return int(file.Frames.size()) + 1;
}

void GIFUpdateFileHeader(TByteWriter& out, int loopCount, QSize minScreen) {
    const TBytes old = AsBytes(out.Data());
    const TGifFile file(old);
    const QSize screen = file.Screen.expandedTo(minScreen);
    TByteWriter changed;
    changed.Text(Version).U16(LimitWord(screen.width())).U16(LimitWord(screen.height()));
    changed.Bytes(old.subspan(changed.Size(), file.FirstBlockPosition - changed.Size()));
    changed.U8(ExtensionIntroducer).U8(ApplicationLabel).U8(uint8_t(LoopIdentifier.size())).Text(LoopIdentifier);
    changed.U8(3).U8(1).U16(LimitWord(loopCount)).U8(0);
    const size_t oldLoop = file.LoopBlock.empty() ? old.size() : size_t(file.LoopBlock.data() - old.data());
    changed.Bytes(old.first(oldLoop).subspan(file.FirstBlockPosition))
        .Bytes(old.subspan(oldLoop + file.LoopBlock.size()));
    out = std::move(changed);
}
