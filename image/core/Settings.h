#pragma once

#include "image/core/LzwHooks.h"
#include "image/core/color/ColorSpaces.h"

#include <QString>

enum class TResampleFilter {
    rfNone,
    rfTriangle,
    rfHermite,
    rfBell,
    rfBSpline,
    rfLanczos3,
    rfMitchell,
    rfNearest,
    rfLinear,
    rfFastLinear,
    rfBilinear,
    rfBicubic,
    rfProjectBW,
    rfProjectWB,
    rfWICNearestNeighbor,
    rfWICLinear,
    rfWICCubic,
    rfWICFant,
};
using enum TResampleFilter;

enum class TIEAntialiasMode { ierNone, ierFast, ierBilinear, ierBicubic };
using enum TIEAntialiasMode;

enum class TIEEXIFInteroperabilityIndexUsage { ieiiNone, ieiiApplyOnly, ieiiApplyAndReset };
using enum TIEEXIFInteroperabilityIndexUsage;

enum class TColorReduction { Automatic = -1, NeuQuant, MedianCut };

/// The process-wide defaults of the image engine. Changed on the main thread only, and never during a load.
struct TIEDavadOvGlobalSettings {
    TIEDavadOvGlobalSettings();

    /// For images whose file names no resolution.
    int DefaultDPIX = 300;
    int DefaultDPIY = 300;

    /// Of the screen, where the program has one.
    int SystemDPIX = 96;
    int SystemDPIY = 96;

    TResampleFilter DefaultResampleFilter = rfFastLinear;
    TIEAntialiasMode DefaultRotateAntiAlias = ierFast;

    /// Pixel blocks above this many bytes live in a temporary file; -1 stands for nearly all physical memory, or for
    /// what is available when a large block is made.
    int64_t DefMinFileSize = -1;
    bool AutoLocateOnDisk = true;
    QString DefTempPath;

    /// The longest side at which a metafile is drawn.
    int MaxImageEMFSize = 8000;

    /// Turns the rows of CMYK, Lab and 48-bit images into colours, and colours into the first two and into grey.
    TIEConvertColorFunction ConvertColorFunction = DefaultConvertColor;

    bool EnableCMS = false;
    bool UseCMYKProfile = true;
    bool ApplyColorProfileOnRendering = true;
    TIEEXIFInteroperabilityIndexUsage EXIFInteroperabilityIndexUsage = ieiiApplyAndReset;

    /// Readers deliver grey of 8 and 16 bits and indices into a palette as they are stored, instead of as colours,
    /// where no colour profile and no window of levels changes them. Whatever draws or converts a picture reads every
    /// format.
    bool KeepStoredPixels = false;

    TColorReduction ColorReductionAlgorithm = TColorReduction::Automatic;
    /// 0 to 100; -1 chooses by the image's size.
    int ColorReductionQuality = -1;

    /// The TIFF tag that carries TIEDavadOvAnnot.
    int ObjectsTIFFTag = 40101;

    /// For the parameters and print dialogs, as QFont::toString writes it. Empty for the program's font.
    QString DefaultDialogFont;

    /// In the unit that the print dialog shows.
    double PrintDialogMarginsIncrement = 0.01;
    double PrintDialogMarginsMinValue = 0;

    /// The videos whose frames the open dialog shows.
    QString PreviewAdditionalMultipageExts = QStringLiteral("mpg,mpeg,wmv,avi");

    /// Null stands for the built-in coder.
    TTIFFLZWDecompFunc DefTIFF_LZWDECOMPFUNC = nullptr;
    TTIFFLZWCompFunc DefTIFF_LZWCOMPFUNC = nullptr;
    TGIFLZWDecompFunc DefGIF_LZWDECOMPFUNC = nullptr;
    TGIFLZWCompFunc DefGIF_LZWCOMPFUNC = nullptr;

    /// In hundredths.
    int RedToGrayCoef = 21;
    int GreenToGrayCoef = 71;
    int BlueToGrayCoef = 8;
};

inline TIEDavadOvGlobalSettings& GetGlobalImageSettings() {
    static TIEDavadOvGlobalSettings settings;
    return settings;
}

/// Turns colours into grey levels. It copies the global weights, so make one outside a pixel loop.
struct TGrayWeights {
    unsigned Red = unsigned(GetGlobalImageSettings().RedToGrayCoef);
    unsigned Green = unsigned(GetGlobalImageSettings().GreenToGrayCoef);
    unsigned Blue = unsigned(GetGlobalImageSettings().BlueToGrayCoef);

    uint8_t operator()(TRGB color) const { return uint8_t((color.r * Red + color.g * Green + color.b * Blue) / 100); }
};

inline uint8_t ColorToGrayLevel(TRGB color) {
    return TGrayWeights()(color);
}
