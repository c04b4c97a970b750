#pragma once

#include "base/Bytes.h"
#include "image/core/Bitmap.h"

#include <QString>

#include <optional>

/// The objects that the records of Windows and enhanced metafiles make for their device context, and the bitmaps that
/// the records hold.

struct TWmfPen {
    int Style = 0;
    int Width = 0;
    TRGB Color = BlackRGB;
};

struct TWmfBrush {
    /// [MS-WMF] 2.1.1.4, and one of our own: a pattern of one bit, whose colours the device context gives.
    static constexpr int MonochromePattern = 0x100;

    int Style = 0;
    TRGB Color = WhiteRGB;
    double SetShare = 0; ///< Of a monochrome pattern: how much of it is in the background colour.

    /// A brush of a pattern, which shows as its mean colour; one of one bit takes the colours of the device context
    /// where `takesContextColors`.
    static TWmfBrush OfPattern(const TIEBitmap& pattern, bool takesContextColors);
    /// A brush of a DIB of one bit whose bits, not the colours of its table, say where the text and background colours
    /// of the device context go: clear bits take the text colour. None for a DIB of more bits, a compressed one, or one
    /// cut short.
    static std::optional<TWmfBrush> OfMonochromeBits(TBytes header, TBytes bits);
};

/// The size of the colour table that follows the header of a packed DIB, whose entries are colours or, where not
/// `hasColors`, indexes of two bytes.
uint64_t DibColorTableSize(TBytes dib, bool hasColors);

struct TWmfFont {
    /// The proportions of the usual fonts, in ems.
    static constexpr double Ascent = 0.9;
    static constexpr double Descent = 0.22;

    int Height = 0;
    int Escapement = 0; ///< Tenths of a degree, counter-clockwise.
    int Weight = 0;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CodePage = 0;
    bool IsSymbolCharset = false; ///< Its codes stand for whatever signs the font has there.
    QString Face;

    /// Takes the code page, or the signs, of a character set of [MS-WMF] 2.1.1.5.
    void SetCharset(uint8_t charset);
    /// A text of one byte a character as the font shows it. A font of signs keeps them where others have letters; its
    /// codes are shown as the signs that they stand for.
    QString Decode(TBytes bytes) const;
};

/// The bitmap of a DIB, as records hold it; `pixels` counts the pixels of those read.
TIEBitmap ReadDib(TBytes dib, int64_t& pixels);

/// A colour that was multiplied by its alpha, which is not 0, as it was before.
TRGB Unpremultiplied(TRGB color, uint8_t alpha);
