#pragma once

#include "base/Bytes.h"

#include <QString>
#include <array>
#include <memory>

/// How a pixel lies in a row. Samples are bytes unless named 16; a* and b* count from 128.
enum class TColorLayout { Rgb, Bgr, InvertedCmyk, CmykAndTwoExtra, Lab, Gray, Rgb16, Rgb16Swapped, YCbCr };

/// An opened ICC profile.
class TColorProfile {
public:
    TColorProfile() = default;

    /// Bytes that are no profile give an invalid one.
    explicit TColorProfile(TBytes bytes);
    static TColorProfile Srgb();

    bool IsValid() const { return FHandle != nullptr; }
    QString Description() const;
    QString Copyright() const;

private:
    friend class TColorTransform;

    void Adopt(void* handle);

    std::shared_ptr<void> FHandle;
};

/// Converts pixels between two profiles with the perceptual intent. Several threads may apply one at once.
class TColorTransform {
public:
    TColorTransform(const TColorProfile& source, TColorLayout input, const TColorProfile& destination,
                    TColorLayout output);

    bool IsValid() const { return FHandle != nullptr; }
    void Apply(const void* input, void* output, int pixelCount) const;

private:
    std::shared_ptr<void> FHandle;
};

/// The white point and primaries of an RGB space, as CIE x and y.
struct TChromaticities {
    std::array<double, 2> White, Red, Green, Blue;
};

/// A display profile of these colours, whose samples are the light raised to 1 / `gamma`; a gamma of 0 stands for
/// the curve of sRGB. Empty where the colours make no profile.
QByteArray DisplayProfileBytes(const TChromaticities& colors, double gamma, const char* description);

/// A grey profile whose samples are the light raised to 1 / `gamma`, with the white of D65.
QByteArray GrayProfileBytes(double gamma, const char* description);

/// A display profile with the primaries, white point and gamma of Adobe RGB (1998).
QByteArray AdobeRgbProfileBytes();
