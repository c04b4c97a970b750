#pragma once

#include "base/ByteReader.h"
#include "image/core/PixelFormats.h"

#include <QRect>
#include <optional>
#include <vector>

/// The constants of GIF89a.
namespace Gif {

constexpr uint8_t ExtensionIntroducer = 0x21;
constexpr uint8_t ImageSeparator = 0x2C;
constexpr uint8_t Trailer = 0x3B;
constexpr uint8_t GraphicControlLabel = 0xF9;
constexpr uint8_t CommentLabel = 0xFE;
constexpr uint8_t ApplicationLabel = 0xFF;
constexpr uint8_t HasColorTable = 0x80;
constexpr uint8_t IsInterlaced = 0x40;
constexpr uint8_t HasTransparentIndex = 0x01;
constexpr std::string_view LoopIdentifier = "NETSCAPE2.0";

/// The rows of a frame in the order in which they are stored.
std::vector<int> RowOrder(int height, bool interlaced);

/// The content of the sub-blocks that start `data`.
QByteArray JoinSubBlocks(TBytes data);

} // namespace Gif

/// An image and its graphic control extension.
struct TGifFrame {
    uint64_t Position = 0; ///< Of the first of the two.
    uint64_t ControlEnd = 0;
    uint64_t ImagePosition = 0;
    QRect Bounds;
    bool Interlaced = false;
    int Disposal = 0;
    int Delay = 0;
    std::optional<uint8_t> TransparentIndex;
    TBytes ColorTable; ///< Its own, or the global one.
    int RootBits = 0;
    TBytes SubBlocks;
};

/// The blocks of a GIF file, found in one walk. A file that is cut off ends where its data does.
struct TGifFile {
    /// Throws EFormatError unless `data`, which must outlive this object, starts as a GIF file does.
    explicit TGifFile(TBytes data);

    TBytes Version;
    QSize Screen;
    uint8_t BackgroundIndex = 0;
    uint8_t AspectRatio = 0;
    TBytes ColorTable;
    std::vector<TGifFrame> Frames;
    std::vector<TBytes> Comments; ///< As sub-blocks.
    TBytes LoopBlock;
    uint64_t FirstBlockPosition = 0;
    uint64_t TrailerPosition = 0;
    bool IsCutOff = false;
    bool HasTrailer = false; ///< The walk ended at the trailer, not with the data.

    /// An animation that ends without its trailer was cut off between frames, or in one.
    bool HasLostFrames() const { return !HasTrailer && (Frames.size() > 1 || !LoopBlock.empty()); }

private:
    void ReadExtension(TByteReader& in, TGifFrame& next);
    void ReadImage(TByteReader& in, TGifFrame frame);
};
