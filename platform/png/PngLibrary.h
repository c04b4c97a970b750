#pragma once

#include "base/Bytes.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

// PNG coding by libpng. Failures throw EFormatError.

enum class TPngColorType { Gray = 0, RGB = 2, Palette = 3, GrayAlpha = 4, RGBAlpha = 6 };

/// The keyword of the text that holds an XMP packet.
inline constexpr char PngXmpKey[] = "XML:com.adobe.xmp";

/// PNG has no chunk for IPTC records. Writers of many programs keep them, as readers expect them, in a compressed text
/// by this keyword: a line with "iptc", a line with the length, and the bytes in hexadecimal.
inline constexpr char PngIptcKey[] = "Raw profile type iptc";

/// Red, green and blue.
using TPngColor = std::array<uint8_t, 3>;

/// Everything in a PNG file but its rows.
struct TPngHeader {
    int Width = 0;
    int Height = 0;
    int Depth = 8;
    TPngColorType ColorType = TPngColorType::RGB;
    bool Interlaced = false;
    uint32_t PixelsPerMeterX = 0;
    uint32_t PixelsPerMeterY = 0;
    std::vector<TPngColor> Palette;
    std::vector<uint8_t> PaletteAlpha; ///< Entries beyond it are opaque.
    bool HasTransparency = false;      ///< Whether there is a tRNS chunk.
    std::optional<TPngColor> Background;
    std::vector<std::pair<QString, QString>> Texts;
    /// Written compressed, in zTXt chunks: texts that are long and meant for programs rather than for people.
    std::vector<std::pair<QString, QByteArray>> CompressedTexts;
    QByteArray Exif;       ///< The TIFF structure of an eXIf chunk.
    QByteArray IccProfile; ///< From an iCCP chunk.
    bool IsSrgb = false;   ///< Whether there is an sRGB chunk.
    double Gamma = 0;      ///< From a gAMA chunk: the samples are the light raised to this power. 0 without one.
    std::optional<std::array<double, 8>> Chromaticities; ///< From a cHRM chunk: x and y of white, red, green, blue.
};

enum class TPngPixels {
    AsStored, ///< With 16-bit samples in the machine's byte order.
    BGR,      ///< 8 bits a sample, and a fourth one where the image has alpha or transparency.
};

/// Decodes one image, row by row.
class TPngDecoder {
public:
    /// Reads the chunks before the rows.
    explicit TPngDecoder(TBytes data);
    ~TPngDecoder();

    const TPngHeader& Header() const { return FHeader; }

    /// Returns the number of passes. Each pass reads every row, into what the last one left there.
    int Start(TPngPixels pixels);
    int Channels() const;
    void ReadRow(uint8_t* row);

    /// The library takes the row data in large pieces, and loses a piece that the file cuts short. In small ones, the
    /// rows that a cut-off file holds can all be read, though more slowly. Call it before Start.
    void ReadInSmallPieces();

    /// Adds the texts that follow the rows to the header. Damage there is ignored.
    void Finish();

private:
    struct TState;

    std::unique_ptr<TState> FState;
    TPngHeader FHeader;
};

/// The filters that the encoder may choose from. The values are the library's own.
enum class TPngFilters { None = 8, Sub = 16, Up = 32, Average = 64, Paeth = 128, All = 248 };

/// Encodes one image. Colour rows are blue first, and 16-bit samples in the machine's byte order.
class TPngEncoder {
public:
    TPngEncoder(const TPngHeader& header, TPngFilters filters, int compressionLevel);
    ~TPngEncoder();

    /// Every row is written once for each pass.
    int Passes() const { return FPasses; }
    void WriteRow(const uint8_t* row);
    QByteArray Finish();

private:
    struct TState;

    std::unique_ptr<TState> FState;
    int FPasses = 1;
};
