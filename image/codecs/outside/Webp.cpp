#include "image/codecs/outside/Webp.h"

#include "base/ByteReader.h"
#include "base/Limits.h"
#include "image/codecs/Reading.h"
#include "image/codecs/outside/Rasters.h"
#include "image/codecs/outside/WebpContainer.h"

#include <QRect>

namespace {

struct TWebpFrame {
    QRect Area;
    bool Blends = true;
    bool ClearsAfter = false; ///< Its area turns transparent before the next frame is drawn.
    int Duration = 0;         ///< Milliseconds.
    TBytes Chunks;            ///< The picture's ALPH, VP8 or VP8L chunks.
};

uint32_t U24(TByteReader& in) {
    const uint32_t low = in.U16();
    return low | uint32_t(in.U8()) << 16;
}

/// The WebP container format: a VP8X chunk gives the canvas, and each ANMF chunk a frame.
class TWebpAnimation {
public:
    explicit TWebpAnimation(TBytes data) {
        const TBytes header = WebpChunk(data, "VP8X");
        if (header.size() < 10)
            return;
        TByteReader in(header);
        in.Skip(4);
        const int width = int(U24(in)) + 1;
        const int height = int(U24(in)) + 1;
        FCanvas = QSize(width, height);
        if (int64_t(FCanvas.width()) * FCanvas.height() > Limits::MaxPixels)
            throw EFormatError("The image is too large.");
        for (const TWebpChunk& chunk : WebpChunks(data)) {
            if (chunk.Name != "ANMF" || chunk.Body.size() < 16)
                continue;
            TByteReader frame(chunk.Body);
            const int left = int(U24(frame)) * 2;
            const int top = int(U24(frame)) * 2;
            const int width = int(U24(frame)) + 1;
            const int height = int(U24(frame)) + 1;
            const int duration = int(U24(frame));
            const uint8_t flags = frame.U8();
            FFrames.push_back(
                {QRect(left, top, width, height), !(flags & 2), (flags & 1) != 0, duration, frame.Rest()});
        }
    }

    bool IsAnimated() const { return !FFrames.empty(); }
    int FrameCount() const { return int(FFrames.size()); }
    QSize Canvas() const { return FCanvas; }
    int Duration(int index) const { return index >= 0 && index < FrameCount() ? FFrames[index].Duration : 0; }

    /// Draws frames up to `index` onto the canvas, from where the last call left it when that was before.
    const TIEBitmap& Compose(int index, TProgressRec& progress) {
        if (index < 0 || index >= FrameCount())
            ThrowNoSuchPage();
        if (index < FDrawn) {
            FDrawn = -1;
            FComposed = TIEBitmap();
        }
        if (FComposed.IsEmpty()) {
            FComposed.Allocate(FCanvas.width(), FCanvas.height(), ie24RGB);
            FComposed.AllocateAlphaChannel().Fill(0);
        }
        progress.Start(index - FDrawn);
        for (int next = FDrawn + 1; next <= index; ++next) {
            if (next > 0 && FFrames[next - 1].ClearsAfter)
                Clear(FFrames[next - 1].Area);
            Draw(FFrames[next]);
            FDrawn = next;
            progress.Advance();
        }
        return FComposed;
    }

private:
    void Clear(const QRect& area) {
        const QRect visible = area & QRect({0, 0}, FCanvas);
        for (int y = visible.top(); y <= visible.bottom(); ++y) {
            std::fill_n(FComposed.ScanLine<TRGB>(y) + visible.left(), visible.width(), BlackRGB);
            std::fill_n(FComposed.AlphaChannel().ScanLine(y) + visible.left(), visible.width(), 0);
        }
    }

    /// A frame's picture alone is a still WebP file, with a VP8X chunk where it has an alpha chunk.
    static QByteArray StillFile(const TWebpFrame& frame) {
        TByteWriter body;
        body.Text("WEBP");
        const std::vector<TWebpChunk> chunks = WebpChunkSequence(frame.Chunks);
        if (std::ranges::count(chunks, std::string_view("ALPH"), &TWebpChunk::Name) > 0) {
            constexpr uint8_t HasAlpha = 0x10;
            body.Text("VP8X").U32(10).U8(HasAlpha).Fill(3);
            body.U16(uint16_t(frame.Area.width() - 1)).U8(uint8_t((frame.Area.width() - 1) >> 16));
            body.U16(uint16_t(frame.Area.height() - 1)).U8(uint8_t((frame.Area.height() - 1) >> 16));
        }
        body.Bytes(frame.Chunks);
        TByteWriter file;
        file.Text("RIFF").U32(uint32_t(body.Size())).Bytes(body.Data());
        return file.Take();
    }

    void Draw(const TWebpFrame& frame) {
        const QByteArray still = StillFile(frame);
        const TRaster raster = ReadWithMagick({.Data = AsBytes(still), .Coder = "WEBP"}, {});
        if (raster.Pixels != TRasterPixels::BGR ||
            int64_t(raster.Rows.size()) < int64_t(raster.Width) * raster.Height * 3)
            throw EFormatError("The frame of the animation cannot be read.");
        const QRect area = QRect(frame.Area.topLeft(), QSize(raster.Width, raster.Height)) & QRect({0, 0}, FCanvas);
        const auto* colors = reinterpret_cast<const TRGB*>(raster.Rows.constData());
        const bool hasAlpha = !raster.Alpha.isEmpty();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            TRGB* canvas = FComposed.ScanLine<TRGB>(y);
            uint8_t* canvasAlpha = FComposed.AlphaChannel().ScanLine(y);
            for (int x = area.left(); x <= area.right(); ++x) {
                const size_t at = size_t(y - frame.Area.top()) * raster.Width + (x - frame.Area.left());
                const TRGB color = colors[at];
                const int alpha = hasAlpha ? uint8_t(raster.Alpha[qsizetype(at)]) : 255;
                if (!frame.Blends || alpha == 255) {
                    canvas[x] = color;
                    canvasAlpha[x] = uint8_t(alpha);
                } else if (alpha > 0) {
                    // Over what is there, with colours that are not multiplied by their alpha.
                    const int under = canvasAlpha[x] * (255 - alpha) / 255;
                    const int total = alpha + under;
                    const auto mix = [&](uint8_t top, uint8_t bottom) {
                        return uint8_t((top * alpha + bottom * under + total / 2) / total);
                    };
                    canvas[x] = {mix(color.b, canvas[x].b), mix(color.g, canvas[x].g), mix(color.r, canvas[x].r)};
                    canvasAlpha[x] = uint8_t(total);
                }
            }
        }
    }

    QSize FCanvas;
    std::vector<TWebpFrame> FFrames;
    TIEBitmap FComposed;
    int FDrawn = -1;
};

void ReadStill(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    const TMagickRequest request{data, "WEBP", 0, preview, params.IsNativePixelFormat};
    // The library hands over the pixels as they are stored; their profile is applied as in the other formats.
    params.InputICCProfile.LoadFromBuffer(WebpChunk(data, "ICCP"));
    DeliverRaster(ReadWithMagick(request, FollowPercent(progress)), bitmap, params);
}

void ReadFrame(TWebpAnimation& animation, TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress,
               bool preview) {
    if (!animation.IsAnimated())
        return ReadStill(data, bitmap, params, progress, preview);
    DescribeImage(params, animation.Canvas().width(), animation.Canvas().height(), 8, 4);
    params.ImageCount = animation.FrameCount();
    // Kept in the field that every animation's saving reads.
    params.GIF_DelayTime = (animation.Duration(params.ImageIndex) + 5) / 10;
    params.InputICCProfile.LoadFromBuffer(WebpChunk(data, "ICCP"));
    if (preview)
        return;
    bitmap = animation.Compose(params.ImageIndex, progress);
    DropUnusedAlpha(bitmap);
    DeliverBitmap(bitmap, params);
}

class TWebpPages : public TPageReader {
public:
    explicit TWebpPages(TBytes data) : FData(data), FAnimation(data) {}

    int PageCount() override { return std::max(FAnimation.FrameCount(), 1); }

    void ReadPage(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) override {
        ReadFrame(FAnimation, FData, bitmap, params, progress, preview);
    }

private:
    TBytes FData;
    TWebpAnimation FAnimation;
};

} // namespace

void WEBPLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TWebpAnimation animation(data);
    ReadFrame(animation, data, bitmap, params, progress, preview);
}

std::unique_ptr<TPageReader> WEBPOpenPages(TBytes data) {
    return std::make_unique<TWebpPages>(data);
}

QByteArray WEBPAnimation(std::span<const TWebpStill> frames, QSize canvas) {
    constexpr uint8_t HasAnimation = 0x02;
    constexpr uint8_t HasAlpha = 0x10;
    constexpr uint8_t DoesNotBlend = 0x02;
    constexpr int MaxSide = 1 << 24;
    constexpr int MaxDuration = (1 << 24) - 1;
    if (canvas.isEmpty() || canvas.width() > MaxSide || canvas.height() > MaxSide)
        throw EError("The image is too large for the WebP format.");
    const auto u24 = [](TByteWriter& out, uint32_t value) { out.U16(uint16_t(value)).U8(uint8_t(value >> 16)); };
    const auto chunk = [](TByteWriter& out, std::string_view name, TBytes body) {
        // The container counts its own size in 32 bits, with room for its header.
        if (out.Size() + body.size() > UINT32_MAX - 64)
            throw EError("The image is too large for the WebP format.");
        out.Bytes(AsBytes(name)).U32(uint32_t(body.size())).Bytes(body);
        if (body.size() % 2)
            out.U8(0);
    };
    TByteWriter body;
    body.Bytes(AsBytes(std::string_view("WEBP")));
    bool hasAlpha = false;
    TByteWriter pictures;
    for (const TWebpStill& frame : frames) {
        TByteWriter anmf;
        u24(anmf, uint32_t(frame.Place.x() / 2));
        u24(anmf, uint32_t(frame.Place.y() / 2));
        u24(anmf, uint32_t(frame.Size.width() - 1));
        u24(anmf, uint32_t(frame.Size.height() - 1));
        u24(anmf, uint32_t(std::clamp(frame.Duration, 0, MaxDuration)));
        anmf.U8(DoesNotBlend);
        for (const TWebpChunk& part : WebpChunks(AsBytes(frame.File))) {
            // The picture's own chunks; its profile and metadata are the file's, and are not repeated.
            if (part.Name == "ALPH" || part.Name == "VP8 " || part.Name == "VP8L")
                chunk(anmf, part.Name, part.Body);
            hasAlpha = hasAlpha || part.Name == "ALPH" || part.Name == "VP8L";
        }
        chunk(pictures, "ANMF", AsBytes(anmf.Data()));
    }
    TByteWriter header;
    header.U8(HasAnimation | (hasAlpha ? HasAlpha : 0)).U8(0).U16(0);
    u24(header, uint32_t(canvas.width() - 1));
    u24(header, uint32_t(canvas.height() - 1));
    chunk(body, "VP8X", AsBytes(header.Data()));
    TByteWriter anim;
    anim.U32(0).U16(0); // A transparent background, and no end to the loop.
    chunk(body, "ANIM", AsBytes(anim.Data()));
    body.Bytes(AsBytes(pictures.Data()));
    TByteWriter file;
    file.Bytes(AsBytes(std::string_view("RIFF"))).U32(uint32_t(body.Data().size())).Bytes(AsBytes(body.Data()));
    return file.Take();
}
