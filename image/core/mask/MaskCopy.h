#pragma once

#include "image/core/mask/Mask.h"

/// Copies the selected pixels between two images of one format; an 8-bit mask blends ie24RGB and ie8g. An image that
/// is "only mask" holds just the mask's box. With `useAlphaChannel`, and if either image has one, the alpha of `dest`
/// becomes that of `source` inside the selection and 0 outside.
void CopyIEBitmap(const TIEMask& mask, TIEBitmap& dest, const TIEBitmap& source, bool destOnlyMask, bool sourceOnlyMask,
                  bool useAlphaChannel);

/// The selected part of `source` at the size of the mask's box: on `background`, or else within its surroundings.
TIEBitmap CopyWithMask1(const TIEBitmap& source, const TIEMask& mask, std::optional<TRGB> background = {});

/// Puts such a part back into `dest`, where the mask selects.
void CopyWithMask2(const TIEBitmap& part, TIEBitmap& dest, const TIEMask& mask);
