#pragma once

#include "image/core/mask/Mask.h"

// Each of these shows the `shown` part of a mask, stretched to `target`, on an ie24RGB picture of a view.

/// The selection's outline in diagonal stripes, which march as `aniCounter` grows. Where the selection goes on
/// beyond what is shown, there is no outline. Returns what the outline encloses, as far as it shows.
QRect DrawOutline(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown, int aniCounter,
                  TRGB color1, TRGB color2);

/// Shades what is not selected with `color` at `alphaBlend` / 255, or without one with a grey chessboard.
void DrawOuter(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown,
               std::optional<uint8_t> alphaBlend, TRGB color);

/// Inverts what is selected.
void InvertCanvas(const TIEMask& mask, TIEBitmap& canvas, const QRect& target, const QRect& shown);
