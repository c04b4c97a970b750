#pragma once

#include "base/Bytes.h"

#include <memory>

// JPEG coding by libjpeg-turbo. Failures throw EFormatError.

/// The values are the library's own.
enum class TJpegColorSpace { Unknown, Gray, RGB, YCbCr, CMYK, YCCK };

/// The layout of a row in memory.
enum class TJpegPixels { Gray, BGR, RGB, CMYK, AsCoded };

struct TJpegHeader {
    int Width = 0;
    int Height = 0;
    int Components = 0;
    TJpegColorSpace ColorSpace = TJpegColorSpace::Unknown;
    bool NamesColorSpace = false; ///< By a JFIF or Adobe segment; otherwise it is a guess.
    bool Progressive = false;
    int DensityUnit = 0;
    int DensityX = 1;
    int DensityY = 1;
};

/// Decodes one image, row by row.
class TJpegDecoder {
public:
    /// Reads the header. `tables` is an abbreviated stream with the tables that `data` lacks.
    explicit TJpegDecoder(TBytes data, TBytes tables = {});
    ~TJpegDecoder();

    const TJpegHeader& Header() const { return FHeader; }

    /// For containers that know better than the stream what its components are.
    void AssumeColorSpace(TJpegColorSpace colorSpace);

    /// `denominator` (1, 2, 4 or 8) scales the output down.
    void Start(TJpegPixels pixels, int denominator = 1, int dctMethod = 0);
    int OutputWidth() const;
    int OutputHeight() const;
    void ReadRow(uint8_t* row);

    /// How many rows from the top held data of the file's own. Where it was cut off, the library goes on with zeros.
    int CompleteRows() const;

    /// Whether the data ended before the picture did, even where every row has something, as in a progressive image
    /// that lacks its later scans.
    bool IsCutShort() const;

    int WarningCount() const;
    int LastWarning() const;

private:
    struct TState;

    std::unique_ptr<TState> FState;
    TJpegHeader FHeader;
};

struct TJpegSettings {
    int Width = 0;
    int Height = 0;
    TJpegPixels Pixels = TJpegPixels::BGR;
    TJpegColorSpace ColorSpace = TJpegColorSpace::YCbCr;
    int SubsamplingX = 1; ///< Of the chroma of YCbCr.
    int SubsamplingY = 1;
    int Quality = 80;
    int Smoothing = 0;
    int DctMethod = 0;
    bool OptimalHuffman = false;
    bool Progressive = false;
    int DpiX = 1;
    int DpiY = 1;
};

/// Encodes one image: first its extra segments, then its rows.
class TJpegEncoder {
public:
    explicit TJpegEncoder(const TJpegSettings& settings);
    ~TJpegEncoder();

    void WriteSegment(uint8_t marker, TBytes data);
    void WriteRow(const uint8_t* row);
    QByteArray Finish();

private:
    struct TState;

    std::unique_ptr<TState> FState;
};
