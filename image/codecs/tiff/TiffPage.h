#pragma once

#include "image/codecs/tiff/IfdReader.h"
#include "image/codecs/tiff/TiffTags.h"
#include "image/core/Codec.h"

#include <QRect>

/// How the pixels of one page are stored. Strips and tiles are both called blocks.
struct TTiffPage {
    /// Takes what the directory says, which must outlive this object. Throws EFormatError for an empty image.
    TTiffPage(const TIETIFFIFDReader& directory, TTIFFLZWDecompFunc lzwDecoder);

    /// Makes the page show one of its tiles alone.
    void SelectTile(int index);

    int Planes() const { return IsPlanar ? Samples : 1; }
    int SamplesPerPlane() const { return IsPlanar ? 1 : Samples; }
    int BlocksAcross() const { return (Width - 1) / BlockWidth + 1; }
    int BlocksDown() const { return (Height - 1) / BlockHeight + 1; }

    /// The stored bytes of a block, as far as the file has them.
    TBytes BlockData(int plane, int64_t index) const;

    /// The palette, with 8 bits a channel.
    std::vector<TRGB> ColorMap() const;

    const TIETIFFIFDReader& Directory;
    TTIFFLZWDecompFunc LZWDecompFunc;
    int Width;
    int Height;
    int Samples;
    int Bits;
    Tiff::TCompression Compression;
    Tiff::TPhotometric Photometric;
    Tiff::TPredictor Predictor;
    Tiff::TSampleFormat SampleFormat;
    bool IsPlanar;
    bool IsTiled;
    int BlockWidth;
    int BlockHeight;
    int SubsamplingX;
    int SubsamplingY;
    /// Luminance in SGI's logarithmic coding, whose blocks are decoded to 8-bit grey or RGB samples, which the page
    /// then describes.
    bool IsLogCoded = false;

private:
    int64_t FFirstBlock = 0;
    int64_t FBlocksPerPlane = 0;
};

/// What the data of a page did not hold, because it ends early or is damaged there.
struct TPageDamage {
    std::vector<QRect> Lost;  ///< The parts that no plane reached.
    bool LacksPlanes = false; ///< Some of the other rows lack the samples of later planes, which are left out.

    bool IsWhole() const { return Lost.empty() && !LacksPlanes; }
};

/// Decodes the pixels in the format nearest to the page's own, with their alpha. Throws when the data holds none.
TPageDamage TIFFDecodePage(const TTiffPage& page, TIEBitmap& bitmap, TProgressRec& progress);
