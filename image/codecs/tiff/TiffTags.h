#pragma once

#include <cstdint>

/// The tags and values of TIFF 6.0 and its supplements that have no row in the EXIF tables.
namespace Tiff {

enum TTag : uint16_t {
    NewSubfileType = 254,
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    PhotometricInterpretation = 262,
    FillOrder = 266,
    DocumentName = 269,
    ImageDescription = 270,
    StripOffsets = 273,
    Orientation = 274,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    XResolution = 282,
    YResolution = 283,
    PlanarConfiguration = 284,
    PageName = 285,
    XPosition = 286,
    YPosition = 287,
    T4Options = 292,
    T6Options = 293,
    ResolutionUnit = 296,
    PageNumber = 297,
    Software = 305,
    Predictor = 317,
    ColorMap = 320,
    TileWidth = 322,
    TileLength = 323,
    TileOffsets = 324,
    TileByteCounts = 325,
    CleanFaxData = 327,
    SubIFDs = 330,
    ExtraSamples = 338,
    SampleFormat = 339,
    JPEGTables = 347,
    JPEGProc = 512,
    JPEGInterchangeFormat = 513,
    JPEGInterchangeFormatLength = 514,
    JPEGRestartInterval = 515,
    JPEGQTables = 519,
    JPEGDCTables = 520,
    JPEGACTables = 521,
    YCbCrSubSampling = 530,
    XMP = 700,
    ImagingAnnotations = 32932,
    IPTC = 33723,
    PhotoshopResources = 34377,
    ExifIFD = 34665,
    ICCProfile = 34675,
    GpsIFD = 34853,
    TiffEPStandardID = 37398,
    MakerNote = 37500,
    UserComment = 37510,
    PhotoshopSourceData = 37724,
    InteropIFD = 40965,
    HdImageOffset = 48320,
    HdImageByteCount = 48321,
    HdAlphaOffset = 48322,
    HdAlphaByteCount = 48323,
    DNGVersion = 50706,
};

enum class TCompression {
    None = 1,
    ModifiedHuffman = 2,
    Group3 = 3,
    Group4 = 4,
    Lzw = 5,
    OldJpeg = 6,
    Jpeg = 7,
    Deflate = 8,
    PackBits = 32773,
    Zip = 32946,
    SgiLog = 34676,
    SgiLog24 = 34677,
};

enum class TPhotometric {
    WhiteIsZero = 0,
    BlackIsZero = 1,
    RGB = 2,
    Palette = 3,
    Mask = 4,
    CMYK = 5,
    YCbCr = 6,
    CIELab = 8,
    ColorFilterArray = 32803,
    LogL = 32844,
    LogLuv = 32845,
    LinearRaw = 34892,
};

enum class TPredictor { None = 1, Horizontal = 2, FloatingPoint = 3 };
enum class TSampleFormat { Unsigned = 1, Signed = 2, Float = 3 };
enum class TExtraSample { Unspecified, AssociatedAlpha, UnassociatedAlpha };

constexpr int UnitInch = 2;
constexpr int UnitCentimeter = 3;
constexpr int LowBitFirst = 2;    ///< FillOrder
constexpr int SeparatePlanes = 2; ///< PlanarConfiguration
constexpr int TwoDimensional = 1; ///< T4Options

constexpr bool IsFax(TCompression compression) {
    return compression >= TCompression::ModifiedHuffman && compression <= TCompression::Group4;
}

} // namespace Tiff
