#pragma once

#include "base/Bytes.h"
#include "image/core/color/ColorSpaces.h"

#include <QString>
#include <memory>

class TIEBitmap;

/// One ICC profile: its bytes as the file has them, and the conversion of pixels to another profile. Copies are cheap,
/// and the bytes are looked into only when something is asked of them.
class TIEICC {
public:
    TIEICC() = default;

    /// The built-in profile, which has no bytes and so is never saved with an image.
    static TIEICC sRGB();

    void Clear() { *this = {}; }
    void LoadFromBuffer(TBytes bytes);
    void LoadFromFile(const QString& fileName);
    void Assign_sRGBProfile() { *this = sRGB(); }
    void Assign_AdobeRGB1998();

    /// The installed press profile; empty when it is missing.
    void Assign_CMYKProfile();

    /// Kept, and saved with the image, even if they are no valid profile.
    QByteArray Raw() const;
    bool IsValid() const;

    /// The pixels were converted already, so the profile no longer describes them.
    bool IsApplied() const { return FApplied; }
    void SetApplied() { FApplied = true; }

    QString Description() const;
    QString Copyright() const;

    /// The signatures of the header, such as "RGB " and "XYZ ".
    QByteArray InputColorSpace() const;
    QByteArray OutputColorSpace() const;

    /// Whether the profile describes pixels of this layout.
    bool CheckTransform(TIEColorSpace input) const;

    /// Converts one row, or returns false when the profiles and layouts do not fit. Safe on any thread.
    bool Transform(const TIEICC& destination, TIEColorSpace inputSpace, TIEColorSpace outputSpace, const void* input,
                   void* output, int width) const;

    /// Converts every row into `dest`, which gets the size of `source` and the pixel format that `outputSpace` needs.
    /// The two may be one image. False, and nothing changes, when the profiles and layouts do not fit.
    bool Apply(const TIEBitmap& source, TIEColorSpace inputSpace, TIEBitmap& dest, TIEColorSpace outputSpace,
               const TIEICC& destination) const;

    /// The same in place.
    bool Apply2(TIEBitmap& bitmap, TIEColorSpace inputSpace, TIEColorSpace outputSpace,
                const TIEICC& destination) const {
        return Apply(bitmap, inputSpace, bitmap, outputSpace, destination);
    }

    /// Converts a whole bitmap and marks the profile as applied, or returns false and changes nothing.
    bool ConvertBitmap(TIEBitmap& bitmap, TIEPixelFormat format, const TIEICC& destination);

private:
    class TEngine;

    std::shared_ptr<TEngine> FEngine;
    bool FApplied = false;
};
