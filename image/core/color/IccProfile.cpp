#include "image/core/color/IccProfile.h"

#include "BuildSettings.h"
#include "base/Errors.h"
#include "base/InputFile.h"
#include "base/Parallel.h"
#include "image/core/Bitmap.h"
#include "platform/lcms/ColorEngine.h"

#include <mutex>

namespace {

constexpr int DataSpaceOffset = 16;
constexpr int ConnectionSpaceOffset = 20;
constexpr int SignatureSize = 4;
constexpr int PixelsPerTask = 1 << 18;

struct TLayoutInfo {
    const char* Signature;
    TColorLayout Layout;
    TIEPixelFormat Format; ///< Of a bitmap whose pixels have that size.
};

/// In the order of TIEColorSpace.
constexpr TLayoutInfo Layouts[] = {
    {"RGB ", TColorLayout::Rgb, ie24RGB},         {"RGB ", TColorLayout::Bgr, ie24RGB},
    {"CMYK", TColorLayout::InvertedCmyk, ieCMYK}, {"CMYK", TColorLayout::CmykAndTwoExtra, ie48RGB},
    {"Lab ", TColorLayout::Lab, ieCIELab},        {"GRAY", TColorLayout::Gray, ie8g},
    {"RGB ", TColorLayout::Rgb16, ie48RGB},       {"RGB ", TColorLayout::Rgb16Swapped, ie48RGB},
    {"YCbr", TColorLayout::YCbCr, ie24RGB},
};

std::optional<TIEColorSpace> ColorSpaceOf(TIEPixelFormat format) {
    constexpr std::pair<TIEPixelFormat, TIEColorSpace> Spaces[] = {
        {ie8g, iecmsGray8}, {ie24RGB, iecmsBGR}, {ieCMYK, iecmsCMYK}, {ie48RGB, iecmsRGB48}, {ieCIELab, iecmsCIELab}};
    for (const auto& [candidate, space] : Spaces)
        if (candidate == format)
            return space;
    return std::nullopt;
}

/// The engine counts a* and b* from 128, where our pixels have them signed.
void FlipLabSigns(TCIELab* pixels, int count) {
    for (TCIELab& pixel : std::span(pixels, size_t(count)))
        pixel = {pixel.l, int8_t(pixel.a ^ 0x80), int8_t(pixel.b ^ 0x80)};
}

} // namespace

/// What the copies of a profile share: the bytes, the opened profile and the transforms that were asked for.
class TIEICC::TEngine {
public:
    /// No bytes stand for sRGB.
    explicit TEngine(const QByteArray& raw) : Raw(raw) {}

    const QByteArray Raw;

    const TColorProfile& Profile() {
        std::call_once(FOpened,
                       [&] { FProfile = Raw.isEmpty() ? TColorProfile::Srgb() : TColorProfile(AsBytes(Raw)); });
        return FProfile;
    }

    std::shared_ptr<TColorTransform> TransformTo(TEngine& destination, TColorLayout input, TColorLayout output) {
        // Profiles are read lazily by the engine, and the built-in one is everybody's destination.
        static std::mutex lock;
        const std::scoped_lock guard(lock);
        TPrepared& prepared = FPrepared[{input, output}];
        const bool fits = prepared.Destination.isSharedWith(destination.Raw) || prepared.Destination == destination.Raw;
        if (!prepared.Transform || !fits)
            prepared = {destination.Raw,
                        std::make_shared<TColorTransform>(Profile(), input, destination.Profile(), output)};
        return prepared.Transform;
    }

private:
    struct TPrepared {
        QByteArray Destination;
        std::shared_ptr<TColorTransform> Transform;
    };

    std::once_flag FOpened;
    TColorProfile FProfile;
    std::map<std::pair<TColorLayout, TColorLayout>, TPrepared> FPrepared;
};

TIEICC TIEICC::sRGB() {
    static const auto engine = std::make_shared<TEngine>(QByteArray());
    TIEICC profile;
    profile.FEngine = engine;
    return profile;
}

void TIEICC::LoadFromBuffer(TBytes bytes) {
    FEngine = bytes.empty() ? nullptr : std::make_shared<TEngine>(ToByteArray(bytes));
    FApplied = false;
}

void TIEICC::LoadFromFile(const QString& fileName) {
    LoadFromBuffer(AsBytes(ReadFile(fileName)));
}

void TIEICC::Assign_AdobeRGB1998() {
    LoadFromBuffer(AsBytes(AdobeRgbProfileBytes()));
}

void TIEICC::Assign_CMYKProfile() {
    try {
        LoadFromFile(QString::fromUtf8(BuildSettings::CmykProfile));
    } catch (const EFileError&) {
        Clear();
    }
}

QByteArray TIEICC::Raw() const {
    return FEngine ? FEngine->Raw : QByteArray();
}

bool TIEICC::IsValid() const {
    return FEngine && FEngine->Profile().IsValid();
}

QString TIEICC::Description() const {
    return FEngine ? FEngine->Profile().Description() : QString();
}

QString TIEICC::Copyright() const {
    return FEngine ? FEngine->Profile().Copyright() : QString();
}

QByteArray TIEICC::InputColorSpace() const {
    return FEngine && FEngine->Raw.isEmpty() ? "RGB " : Raw().mid(DataSpaceOffset, SignatureSize);
}

QByteArray TIEICC::OutputColorSpace() const {
    return FEngine && FEngine->Raw.isEmpty() ? "XYZ " : Raw().mid(ConnectionSpaceOffset, SignatureSize);
}

bool TIEICC::CheckTransform(TIEColorSpace input) const {
    return InputColorSpace() == Layouts[size_t(input)].Signature;
}

bool TIEICC::Transform(const TIEICC& destination, TIEColorSpace inputSpace, TIEColorSpace outputSpace,
                       const void* input, void* output, int width) const {
    if (!CheckTransform(inputSpace) || !destination.CheckTransform(outputSpace))
        return false;
    const std::shared_ptr<TColorTransform> transform = FEngine->TransformTo(
        *destination.FEngine, Layouts[size_t(inputSpace)].Layout, Layouts[size_t(outputSpace)].Layout);
    if (!transform->IsValid())
        return false;
    std::vector<TCIELab> unsignedLab;
    if (inputSpace == iecmsCIELab) {
        unsignedLab.assign(static_cast<const TCIELab*>(input), static_cast<const TCIELab*>(input) + width);
        FlipLabSigns(unsignedLab.data(), width);
        input = unsignedLab.data();
    }
    transform->Apply(input, output, width);
    if (outputSpace == iecmsCIELab)
        FlipLabSigns(static_cast<TCIELab*>(output), width);
    return true;
}

bool TIEICC::Apply(const TIEBitmap& source, TIEColorSpace inputSpace, TIEBitmap& dest, TIEColorSpace outputSpace,
                   const TIEICC& destination) const {
    TRGB48 trial{};
    if (source.BitCount() != BitsPerPixelOf(Layouts[size_t(inputSpace)].Format) ||
        !Transform(destination, inputSpace, outputSpace, source.ScanLine(0), &trial, 1))
        return false;
    const TIEPixelFormat format = Layouts[size_t(outputSpace)].Format;
    const bool isInPlace = &source == &dest && format == source.PixelFormat();
    TIEBitmap converted = isInPlace ? TIEBitmap() : TIEBitmap(source.Width(), source.Height(), format);
    TIEBitmap& target = isInPlace ? dest : converted;
    ParallelFor(source.Height(), PixelsPerTask / source.Width(), [&](int64_t begin, int64_t end) {
        for (int y = int(begin); y < end; ++y)
            Transform(destination, inputSpace, outputSpace, source.ScanLine(y), target.ScanLine(y), source.Width());
    });
    if (!isInPlace) {
        if (source.HasAlphaChannel())
            converted.SetAlphaChannel(*source.AlphaChannelOpt());
        dest = std::move(converted);
    }
    return true;
}

bool TIEICC::ConvertBitmap(TIEBitmap& bitmap, TIEPixelFormat format, const TIEICC& destination) {
    const std::optional<TIEColorSpace> from = ColorSpaceOf(bitmap.PixelFormat());
    const std::optional<TIEColorSpace> to = ColorSpaceOf(format);
    if (!from || !to || !Apply2(bitmap, *from, *to, destination))
        return false;
    FApplied = true;
    return true;
}
