#pragma once

#include "image/codecs/tiff/TiffTags.h"
#include "image/core/Codec.h"

/// An image as the samples that a TIFF page will hold, chosen from the bitmap and the parameters.
class TTiffSamples {
public:
    /// `bitmap` must outlive this object.
    TTiffSamples(const TIEBitmap& bitmap, const TIOParamsVals& params);

    int Width() const { return FSource.Width(); }
    int Height() const { return FSource.Height(); }
    bool HasAlpha() const { return FAlpha != nullptr; }
    bool IsJpeg() const {
        return Compression == Tiff::TCompression::Jpeg || Compression == Tiff::TCompression::OldJpeg;
    }
    int SamplesPerPixel() const { return Pixels().ChannelCount() + HasAlpha(); }
    int64_t RowSize() const;
    const TIERGBPalette& Palette() const { return Pixels().Palette; }

    /// Appends a row as it is stored before compression. Safe on any thread.
    void AppendRow(int y, QByteArray& out) const;

    Tiff::TCompression Compression = Tiff::TCompression::None;
    Tiff::TPhotometric Photometric = Tiff::TPhotometric::RGB;
    int Bits = 8;
    bool UsesPredictor = false;
    bool IsPremultiplied = false; ///< The alpha sample is associated: colours are stored multiplied by it.

private:
    const TIEBitmap& Pixels() const { return FConverted.IsEmpty() ? FSource : FConverted; }
    void Use(TIEPixelFormat format, Tiff::TPhotometric photometric);
    void ChooseForJpeg(TIOJPEGColorspace colorSpace);
    void ChooseLossless(const TIOParamsVals& params);
    void ChoosePalette(int bits);
    void InterleaveAlpha(int y, std::vector<uint8_t>& row) const;

    const TIEBitmap& FSource;
    const TIEBitmap* FAlpha;
    TIEBitmap FConverted;
};
