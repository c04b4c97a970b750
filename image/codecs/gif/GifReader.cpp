#include "base/CodePages.h"
#include "image/codecs/Reading.h"
#include "image/codecs/coding/LzwCoders.h"
#include "image/codecs/gif/Gif.h"
#include "image/codecs/gif/GifFile.h"

#include <cstring>

namespace {

/// No data stands behind the size of the screen, so it has a limit of its own.
constexpr int64_t MaxScreenPixels = 1 << 27;

/// A frame without any table is shown in greys.
std::vector<TRGB> ReadColors(TBytes table) {
    std::vector<TRGB> colors;
    for (size_t i = 0; i < table.size(); i += 3)
        colors.push_back(PackRGB(table[i], table[i + 1], table[i + 2]));
    return colors.empty() ? GrayRamp(PaletteSize) : colors;
}

TRGB ColorAt(const std::vector<TRGB>& colors, size_t index) {
    return index < colors.size() ? colors[index] : BlackRGB;
}

void DescribeFile(const TGifFile& file, TIOParamsVals& params) {
    if (file.Frames.empty())
        throw EFormatError("The GIF file holds no image.");
    params.GIF_Version = ToByteArray(file.Version);
    params.GIF_WinWidth = file.Screen.width();
    params.GIF_WinHeight = file.Screen.height();
    params.GIF_Ratio = file.AspectRatio;
    params.IsMissingPages = file.HasLostFrames();
    if (!file.ColorTable.empty())
        params.GIF_Background = ColorAt(ReadColors(file.ColorTable), file.BackgroundIndex);
    params.GIF_Comments.clear();
    for (const TBytes comment : file.Comments) {
        for (TByteReader in(comment); in.PeekU8() != 0;) {
            const QString line = DecodeText(in.Bytes(in.U8()), CodePage::Ansi).section(QChar(), 0, 0);
            if (!line.isEmpty())
                params.GIF_Comments.append(line);
        }
    }
}

void DescribeFrame(const TGifFile& file, const TGifFrame& frame, TIOParamsVals& params) {
    const std::vector<TRGB> colors = ReadColors(frame.ColorTable);
    DescribeImage(params, frame.Bounds.width(), frame.Bounds.height(), std::countr_zero(colors.size()), 1);
    params.ColorMap = colors;
    params.ImageCount = int(file.Frames.size());
    params.GIF_XPos = frame.Bounds.x();
    params.GIF_YPos = frame.Bounds.y();
    params.GIF_DelayTime = frame.Delay;
    params.GIF_Interlaced = frame.Interlaced;
    params.GIF_Action = TIEGIFAction(frame.Disposal);
    params.GIF_FlagTranspColor = frame.TransparentIndex.has_value();
    params.GIF_TranspColor = ColorAt(colors, frame.TransparentIndex.value_or(0));
}

/// The indices of a frame, and the rows that its data did not hold.
struct TDecodedFrame {
    TIEBitmap Indices;
    std::vector<QRect> Lost;
};

/// Decodes the described frame. Where its data ends early or is damaged, the rows before are kept.
TDecodedFrame DecodeFrame(const TGifFrame& frame, const TIOParamsVals& params) {
    const size_t width = params.Width;
    TDecodedFrame decoded;
    TIEBitmap& indexed = decoded.Indices;
    AllocatePaletted(indexed, params);
    const std::span<uint8_t> packed(indexed.ScanLine(0), width * params.Height);
    size_t count = 0;
    bool isDamaged = false;
    try {
        count = TLzwCoders(params).DecodeGif(AsBytes(Gif::JoinSubBlocks(frame.SubBlocks)), frame.RootBits, packed);
    } catch (const EDamagedLzw& damage) {
        // Only a decoder of our own says how far the data was good.
        count = std::min(damage.Decoded, packed.size());
        isDamaged = true;
    }
    // Some writers lose the last few pixels.
    const size_t rowsHeld = !isDamaged && count + width > packed.size() ? params.Height : count / width;
    if (rowsHeld == 0)
        ThrowCutOff();
    const std::vector<int> order = Gif::RowOrder(params.Height, frame.Interlaced);
    for (size_t i = rowsHeld; i < order.size(); ++i)
        decoded.Lost.emplace_back(0, order[i], params.Width, 1);
    if (frame.Interlaced) {
        TIEBitmap ordered;
        AllocatePaletted(ordered, params);
        const uint8_t* row = packed.data();
        for (const int y : order)
            std::copy_n(std::exchange(row, row + width), width, ordered.ScanLine(y));
        indexed = std::move(ordered);
        return decoded;
    }
    for (int y = params.Height - 1; y > 0 && indexed.RowLen() != params.Width; --y)
        std::memmove(indexed.ScanLine(y), &packed[y * width], width);
    return decoded;
}

TIEBitmap ReadStoredFrame(const TGifFrame& frame, TIOParamsVals& params) {
    TDecodedFrame decoded = DecodeFrame(frame, params);
    TIEBitmap& bitmap = decoded.Indices;
    if (frame.TransparentIndex)
        ApplyTransparentIndex(bitmap, *frame.TransparentIndex);
    if (!decoded.Lost.empty() && !KeepDecodedPart(bitmap, params, decoded.Lost))
        ThrowCutOff();
    params.GIF_FlagTranspColor = bitmap.HasAlphaChannel();
    DeliverBitmap(bitmap, params);
    return bitmap;
}

/// The screen on which the frames of an animation are drawn in turn.
class TGifCanvas {
public:
    explicit TGifCanvas(const TGifFile& file) : FFile(file) {
        for (const TGifFrame& frame : file.Frames)
            FSizes.push_back(frame.Bounds.size().expandedTo(FSizes.empty() ? file.Screen : FSizes.back()));
    }

    void Draw(int index, TIOParamsVals& params) {
        const TGifFrame& frame = FFile.Frames[index];
        DescribeFrame(FFile, frame, params);
        const TDecodedFrame decoded = DecodeFrame(frame, params);
        GrowTo(SizeAt(index), TRGBToColor(params.GIF_Background));
        DisposeOfLast(params.GIF_Background);
        FLastArea = frame.Bounds & QRect({}, SizeAt(index));
        FLastAction = FLastArea.isEmpty() ? ioGIF_None : params.GIF_Action;
        if (FLastAction == ioGIF_RestorePrev)
            FCovered = TIEBitmap(FCanvas, {FLastArea.x(), FLastArea.y(), FLastArea.width(), FLastArea.height()});
        // Where the frame's data ends early, the screen shows what was there before.
        Paint(decoded, frame.TransparentIndex ? *frame.TransparentIndex : -1);
        FIsIncomplete |= !decoded.Lost.empty();
    }

    /// Describes the screen in place of the frame, as an image that is complete in itself.
    void Describe(int index, TIOParamsVals& params) const {
        params.Width = params.OriginalWidth = SizeAt(index).width();
        params.Height = params.OriginalHeight = SizeAt(index).height();
        params.BitsPerSample = 8; // The frames together may have more colours than the table of any.
        params.GIF_XPos = params.GIF_YPos = 0;
        params.GIF_Action = ioGIF_DrawBackground;
        params.GIF_FlagTranspColor = !FCanvas.IsEmpty() && !FCanvas.AlphaChannelOpt()->Full();
        params.IsIncomplete = FIsIncomplete;
    }

    TIEBitmap Picture() const {
        TIEBitmap picture = FCanvas;
        if (picture.AlphaChannel().Full())
            picture.RemoveAlphaChannel();
        return picture;
    }

private:
    /// The screen grows where a frame is larger than it, from that frame on.
    QSize SizeAt(int index) const {
        if (int64_t(FSizes[index].width()) * FSizes[index].height() > MaxScreenPixels)
            throw EFormatError("The image is too large.");
        return FSizes[index];
    }

    void GrowTo(QSize size, double background) {
        if (FCanvas.IsEmpty()) {
            FCanvas.Allocate(size.width(), size.height(), ie24RGB);
            FCanvas.AllocateAlphaChannel();
            FCanvas.Fill(background);
        } else if (size != QSize(FCanvas.Width(), FCanvas.Height())) {
            FCanvas.Resize(size.width(), size.height(), background);
        }
    }

    void DisposeOfLast(TRGB background) {
        const QRect& area = FLastArea;
        if (FLastAction == ioGIF_DrawBackground) {
            FCanvas.FillRect(area.left(), area.top(), area.right(), area.bottom(), TRGBToColor(background));
            FCanvas.AlphaChannel().FillRect(area.left(), area.top(), area.right(), area.bottom(), 0);
        } else if (FLastAction == ioGIF_RestorePrev) {
            FCovered.CopyRectTo(FCanvas, 0, 0, area.x(), area.y(), area.width(), area.height());
            FCovered.AlphaChannel().CopyRectTo(FCanvas.AlphaChannel(), 0, 0, area.x(), area.y(), area.width(),
                                               area.height());
        }
    }

    void Paint(const TDecodedFrame& decoded, int transparentIndex) {
        const TIEBitmap& indexed = decoded.Indices;
        const int width = FLastArea.width();
        std::vector<bool> isLost(FLastArea.height());
        for (const QRect& row : decoded.Lost) {
            if (row.y() < FLastArea.height())
                isLost[row.y()] = true;
        }
        for (int y = 0; y < FLastArea.height(); ++y) {
            if (isLost[y])
                continue;
            const uint8_t* indices = indexed.ScanLine(y);
            TRGB* colors = FCanvas.ScanLine<TRGB>(FLastArea.y() + y) + FLastArea.x();
            uint8_t* alphas = FCanvas.AlphaChannel().ScanLine(FLastArea.y() + y) + FLastArea.x();
            for (int x = 0; x < width; ++x) {
                if (indices[x] != transparentIndex) {
                    colors[x] = indexed.Palette[indices[x]];
                    alphas[x] = 255;
                }
            }
        }
    }

    const TGifFile& FFile;
    std::vector<QSize> FSizes;
    TIEBitmap FCanvas;
    QRect FLastArea;
    TIEGIFAction FLastAction = ioGIF_None;
    TIEBitmap FCovered;
    bool FIsIncomplete = false;
};

/// Keeps the screen from one frame to the next.
class TGifPages : public TPageReader {
public:
    explicit TGifPages(TBytes data) : FFile(data) {}

    int PageCount() override { return int(FFile.Frames.size()); }

    void ReadPage(TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) override {
        DescribeFile(FFile, params);
        const int index = std::clamp(params.ImageIndex, 0, PageCount() - 1);
        DescribeFrame(FFile, FFile.Frames[index], params);
        if (PageCount() > 1 && !params.GIF_RAWLoad)
            return Compose(index, bitmap, params, progress, preview);
        progress.Start(1);
        if (!preview)
            bitmap = ReadStoredFrame(FFile.Frames[index], params);
        progress.Advance();
    }

private:
    void Compose(int index, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
        if (!FCanvas || (FDrawn > index + 1 && !preview)) {
            FCanvas.emplace(FFile);
            FDrawn = 0;
        }
        progress.Start(index + 1 - FDrawn);
        while (FDrawn <= index && !preview) {
            FCanvas->Draw(FDrawn, params);
            ++FDrawn;
            progress.Advance();
        }
        FCanvas->Describe(index, params);
        if (!preview)
            bitmap = FCanvas->Picture();
    }

    TGifFile FFile;
    std::optional<TGifCanvas> FCanvas;
    int FDrawn = 0;
};

} // namespace

void GIFLoadStream(TBytes data, TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress, bool preview) {
    TGifPages(data).ReadPage(bitmap, params, progress, preview);
}

std::unique_ptr<TPageReader> GIFOpenPages(TBytes data) {
    return std::make_unique<TGifPages>(data);
}

bool GIFProbe(TBytes data) {
    return StartsWith(data, "GIF8");
}

int GIFImageCount(TBytes data) {
    return int(TGifFile(data).Frames.size());
}
