#pragma once

#include "image/codecs/tiff/TiffTags.h"
#include "image/core/metadata/FormatOptions.h"

/// The parameters' names for the values of two tags.
namespace Tiff {

constexpr std::pair<TIOTIFFCompression, TCompression> CompressionNames[] = {
    {ioTIFF_UNCOMPRESSED, TCompression::None}, {ioTIFF_CCITT1D, TCompression::ModifiedHuffman},
    {ioTIFF_G3FAX1D, TCompression::Group3},    {ioTIFF_G3FAX2D, TCompression::Group3},
    {ioTIFF_G4FAX, TCompression::Group4},      {ioTIFF_LZW, TCompression::Lzw},
    {ioTIFF_OLDJPEG, TCompression::OldJpeg},   {ioTIFF_JPEG, TCompression::Jpeg},
    {ioTIFF_PACKBITS, TCompression::PackBits}, {ioTIFF_ZIP, TCompression::Zip},
    {ioTIFF_DEFLATE, TCompression::Deflate},
};

constexpr std::pair<TIOTIFFPhotometInterpret, TPhotometric> PhotometricNames[] = {
    {ioTIFF_WHITEISZERO, TPhotometric::WhiteIsZero},
    {ioTIFF_BLACKISZERO, TPhotometric::BlackIsZero},
    {ioTIFF_RGB, TPhotometric::RGB},
    {ioTIFF_RGBPALETTE, TPhotometric::Palette},
    {ioTIFF_TRANSPMASK, TPhotometric::Mask},
    {ioTIFF_CMYK, TPhotometric::CMYK},
    {ioTIFF_YCBCR, TPhotometric::YCbCr},
    {ioTIFF_CIELAB, TPhotometric::CIELab},
};

template <class TName, class TValue, size_t Count>
TName NameOf(const std::pair<TName, TValue> (&names)[Count], TValue value, TName fallback) {
    const auto found = std::ranges::find(names, value, &std::pair<TName, TValue>::second);
    return found == std::end(names) ? fallback : found->first;
}

} // namespace Tiff
