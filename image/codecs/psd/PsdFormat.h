#pragma once

#include "image/core/Bitmap.h"

#include <string_view>

/// What the reader and the writer of Photoshop documents share.
namespace Psd {

constexpr std::string_view Signature = "8BPS";
constexpr std::string_view BlockSignature = "8BIM";
constexpr int AlphaChannelId = -1;
constexpr int MaskChannelId = -2;
constexpr uint8_t HiddenFlag = 2;
constexpr size_t ThumbnailHeaderSize = 28;

enum class TMode : uint16_t { Bitmap, Gray, Indexed, RGB, CMYK, Multichannel = 7, Duotone, Lab };
enum class TCompression : uint16_t { Raw, PackBits, Zip, ZipWithPrediction };
enum class TResource : uint16_t {
    Resolution = 1005,
    Iptc = 1028,
    Thumbnail = 1036,
    Icc = 1039,
    TransparentIndex = 1047,
    VersionInfo = 1057,
    Xmp = 1060
};

/// Where the bytes of one channel lie in a bitmap's pixel.
struct TChannelPlace {
    TChannelPlace(TIEPixelFormat format, int channel)
        : PixelSize(BitsPerPixelOf(format) / 8), SampleSize(PixelSize / ChannelCountOf(format)),
          Offset((format == ie24RGB ? 2 - channel : channel) * SampleSize),
          Flip(format == ieCIELab && channel > 0 ? 0x80 : 0) {}

    size_t PixelSize;
    size_t SampleSize;
    size_t Offset;
    uint8_t Flip; ///< The file counts a and b of Lab from 128.
};

enum class TMatte { Add, Remove };

/// The merged image of a transparent document is stored as it looks on white.
void ChangeMatte(TIEBitmap& bitmap, TMatte change);

} // namespace Psd
