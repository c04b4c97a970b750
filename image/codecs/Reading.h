#pragma once

#include "image/core/Codec.h"

#include <QRect>

// The steps that all readers share.

/// Describes a single image without a palette or a resolution. Throws for a size that is empty or over the limit.
void DescribeImage(TIOParamsVals& params, int64_t width, int64_t height, int bitsPerSample, int samplesPerPixel);

/// Keeps the default where a value is no resolution.
void DescribeResolution(TIOParamsVals& params, double dpiX, double dpiY);

/// For formats in which a few bytes can claim any number of pixels: throws when the described image is large and
/// `dataSize` bytes cannot be meant to fill it.
void RequireDataFor(const TIOParamsVals& params, uint64_t dataSize);

/// Throws when a file that was cut off holds so few of its `rows`, `held`, that they cannot be meant to fill a
/// picture that takes `size` bytes in memory.
void RequireShareOfRows(int64_t held, int64_t rows, uint64_t size);

/// For rows stored one after the other, `rowSize` bytes apart, of which the last may lack its padding: how many of
/// `rows` the data holds from here, `rowBytes` bytes being enough for one. Throws when it holds none, or so few that
/// they cannot be meant to fill a large picture, one whose rows take `memoryRowSize` bytes each in memory together
/// with the alpha that marks the lost ones.
int64_t StoredRowsHeld(const TByteReader& in, int64_t rows, uint64_t rowSize, uint64_t rowBytes,
                       uint64_t memoryRowSize);

/// `count` even steps from black to white.
std::vector<TRGB> GrayRamp(int count);

constexpr double CentimetersPerInch = 2.54;
constexpr double MetersPerInch = CentimetersPerInch / 100;

/// Allocates an ie8p bitmap of the described size, with the described palette.
void AllocatePaletted(TIEBitmap& bitmap, const TIOParamsVals& params);

/// Gives each pixel of an ie8p bitmap the alpha of its index. Indices beyond `alphas` are opaque.
void ApplyPaletteAlpha(TIEBitmap& bitmap, TBytes alphas);

/// Makes one index of an ie8p bitmap transparent.
void ApplyTransparentIndex(TIEBitmap& bitmap, uint8_t index);

/// Drops an alpha channel that is opaque throughout, or transparent throughout, as in files that leave the fourth
/// byte zero.
void DropUnusedAlpha(TIEBitmap& bitmap);

/// Readers decode into the file's own pixel format, and end with this. It turns a palette of black and white into
/// ie1g, anything else into ie24RGB unless the native format is wanted or the global settings keep it, and applies
/// or attaches the colour profile. The profile of greys and palettes is applied only with `managesAll`.
void DeliverBitmap(TIEBitmap& bitmap, TIOParamsVals& params, bool managesAll = false);

/// Where the reader is asked to, turns the picture as its orientation tag says, and then describes it as it stands:
/// its size, and a tag of 1, so that a saved copy is not turned again.
void StandUpright(TIEBitmap& bitmap, TIOParamsVals& params, int orientation);

/// Where the data ends early or is damaged after part of the picture was decoded: keeps that part, makes the `lost`
/// parts transparent and marks the picture as incomplete, also where none is lost. False, and nothing changed, when
/// nothing was decoded: such a file is refused. The lost rectangles do not overlap, and are in the bitmap's own rows.
[[nodiscard]] bool KeepDecodedPart(TIEBitmap& bitmap, TIOParamsVals& params, std::span<const QRect> lost);

/// The same where only the rows `first` to `first + count - 1` were decoded.
[[nodiscard]] bool KeepDecodedRows(TIEBitmap& bitmap, TIOParamsVals& params, int first, int count);

[[noreturn]] void ThrowCutOff();
[[noreturn]] void ThrowUnsupported(const char* format);
[[noreturn]] void ThrowNoSuchPage();

/// For a page that cannot be found among `pageCount`: a file without one, or whose page is there in name only, is
/// damaged; a later page is not there.
[[noreturn]] void ThrowMissingPage(int index, int pageCount);
