#include "platform/lcms/ColorEngine.h"

#include <lcms2.h>

namespace {

/// In the order of TColorLayout.
constexpr cmsUInt32Number Formats[] = {TYPE_RGB_8,  TYPE_BGR_8,  TYPE_CMYK_8_REV, TYPE_CMYK_8 | EXTRA_SH(2),
                                       TYPE_Lab_8,  TYPE_GRAY_8, TYPE_RGB_16,     TYPE_RGB_16_SE,
                                       TYPE_YCbCr_8};

QString ProfileText(cmsHPROFILE profile, cmsInfoType kind) {
    constexpr size_t LongestText = 1000;
    std::array<wchar_t, LongestText + 1> text{};
    if (profile)
        cmsGetProfileInfo(profile, kind, "en", "US", text.data(), LongestText * sizeof(wchar_t));
    return QString::fromWCharArray(text.data());
}

} // namespace

TColorProfile::TColorProfile(TBytes bytes) {
    Adopt(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
}

TColorProfile TColorProfile::Srgb() {
    TColorProfile profile;
    profile.Adopt(cmsCreate_sRGBProfile());
    return profile;
}

void TColorProfile::Adopt(void* handle) {
    if (handle)
        FHandle.reset(handle, cmsCloseProfile);
}

QString TColorProfile::Description() const {
    return ProfileText(FHandle.get(), cmsInfoDescription);
}

QString TColorProfile::Copyright() const {
    return ProfileText(FHandle.get(), cmsInfoCopyright);
}

TColorTransform::TColorTransform(const TColorProfile& source, TColorLayout input, const TColorProfile& destination,
                                 TColorLayout output) {
    if (!source.IsValid() || !destination.IsValid())
        return;
    if (cmsHTRANSFORM handle =
            cmsCreateTransform(source.FHandle.get(), Formats[size_t(input)], destination.FHandle.get(),
                               Formats[size_t(output)], INTENT_PERCEPTUAL, 0))
        FHandle.reset(handle, cmsDeleteTransform);
}

void TColorTransform::Apply(const void* input, void* output, int pixelCount) const {
    cmsDoTransform(FHandle.get(), input, output, cmsUInt32Number(pixelCount));
}

namespace {

QByteArray SavedProfile(const std::shared_ptr<void>& profile, const char* description) {
    if (!profile)
        return {};
    const std::shared_ptr<cmsMLU> name(cmsMLUalloc(nullptr, 1), cmsMLUfree);
    cmsMLUsetASCII(name.get(), "en", "US", description);
    cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, name.get());

    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size))
        return {};
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile.get(), bytes.data(), &size);
    return bytes;
}

} // namespace

QByteArray DisplayProfileBytes(const TChromaticities& colors, double gamma, const char* description) {
    const cmsCIExyY white = {colors.White[0], colors.White[1], 1};
    const cmsCIExyYTRIPLE primaries = {
        {colors.Red[0], colors.Red[1], 1}, {colors.Green[0], colors.Green[1], 1}, {colors.Blue[0], colors.Blue[1], 1}};
    // IEC 61966-2-1: a straight line near black, then a power of 2.4.
    constexpr double SrgbCurve[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    const std::shared_ptr<cmsToneCurve> curve(gamma > 0 ? cmsBuildGamma(nullptr, gamma)
                                                        : cmsBuildParametricToneCurve(nullptr, 4, SrgbCurve),
                                              cmsFreeToneCurve);
    cmsToneCurve* const curves[] = {curve.get(), curve.get(), curve.get()};
    const std::shared_ptr<void> profile(cmsCreateRGBProfile(&white, &primaries, curves), cmsCloseProfile);
    return SavedProfile(profile, description);
}

QByteArray GrayProfileBytes(double gamma, const char* description) {
    const cmsCIExyY white = {0.3127, 0.3290, 1};
    const std::shared_ptr<cmsToneCurve> curve(cmsBuildGamma(nullptr, gamma), cmsFreeToneCurve);
    if (!curve)
        return {};
    return SavedProfile(std::shared_ptr<void>(cmsCreateGrayProfile(&white, curve.get()), cmsCloseProfile), description);
}

QByteArray AdobeRgbProfileBytes() {
    constexpr TChromaticities Colors = {{0.3127, 0.3290}, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}};
    return DisplayProfileBytes(Colors, 563.0 / 256, "Compatible with Adobe RGB (1998)");
}
