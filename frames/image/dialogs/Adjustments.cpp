#include "frames/image/dialogs/Adjustments.h"

#include "base/Rounding.h"
#include "image/core/bitmap/Resample.h"
#include "image/core/bitmap/Rotate.h"
#include "image/processing/Colors.h"
#include "image/processing/Distortions.h"
#include "image/processing/Filters.h"
#include "services/LocalizedTexts.h"

namespace {

using TValues = const TSettingValues&;

constexpr int MaxSide = 65535;

enum TText {
    Sharpening = 55,
    Radius = 229,
    Brightness = 670,
    ContrastText,
    Saturation,
    Gamma,
    Hue,
    Value,
    Luminance,
    Red,
    Green,
    Blue,
    Equalize,
    BlackPoint,
    WhitePoint,
    Amount,
    Weights,
    Width,
    Height,
    KeepAspect,
    Filter,
    UserFilter,
    BumpMap,
    LensText,
    WaveText,
    Morph,
    Preset,
    Divisor,
    None,
    BlurText,
    Edges,
    Emboss,
    Across,
    Down,
    Size,
    SourceShare,
    Refraction,
    Amplitude,
    Wavelength,
    Phase,
    Reflective,
    Maximum,
    Minimum,
    Open,
    Close,
    Angle,
};

constexpr std::pair<TResampleFilter, const char*> ResampleFilters[] = {
    {rfBicubic, "Bicubic"},   {rfBilinear, "Bilinear"}, {rfLanczos3, "Lanczos 3"},
    {rfMitchell, "Mitchell"}, {rfBSpline, "B-Spline"},  {rfBell, "Bell"},
    {rfHermite, "Hermite"},   {rfTriangle, "Triangle"}, {rfNearest, "Nearest"},
};

constexpr std::pair<TText, TGraphFilter> FilterPresets[] = {
    {None, {}},
    {BlurText, {{1, 2, 1, 2, 4, 2, 1, 2, 1}, 16}},
    {Sharpening, {{0, -1, 0, -1, 5, -1, 0, -1, 0}, 1}},
    {Edges, {{-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1}},
    {Emboss, {{-2, -1, 0, -1, 1, 1, 0, 1, 2}, 1}},
};

TSetting Signed(TText label, int limit = 100) {
    return TSetting::Slider(label, -limit, limit, 0);
}

TSetting Percent(TText label, int value) {
    return TSetting::Slider(label, 0, 100, value);
}

/// The point at those percentages of the picture's width and height.
QPointF PointAt(const TIEBitmap& bitmap, int across, int down) {
    return {bitmap.Width() * across / 100.0, bitmap.Height() * down / 100.0};
}

std::vector<TAdjustment> ColorPages() {
    return {
        {"HSV",
         {Signed(Hue, 180), Signed(Saturation), Signed(Value)},
         [](TIEBitmap& bitmap, TValues v, double) { HSVVar(bitmap, v[0], v[1], v[2]); }},
        {"HSL",
         {Signed(Hue, 180), Signed(Saturation), Signed(Luminance)},
         [](TIEBitmap& bitmap, TValues v, double) { HSLVar(bitmap, v[0], v[1], v[2]); }},
        {"RGB",
         {Signed(Red, 255), Signed(Green, 255), Signed(Blue, 255)},
         [](TIEBitmap& bitmap, TValues v, double) { IntensityRGBAll(bitmap, v[0], v[1], v[2]); }},
        {GetLocalizedString(Equalize),
         {TSetting::Slider(BlackPoint, 0, 254, 0), TSetting::Slider(WhitePoint, 1, 255, 255), Percent(Equalize, 0)},
         [](TIEBitmap& bitmap, TValues v, double) {
             StretchLevels(bitmap, v[0], v[1]);
             HistEqualize(bitmap, v[2]);
         }},
    };
}

TAdjustment ResizePage(QSize size) {
    QStringList names;
    for (const auto& [filter, name] : ResampleFilters)
        names << name;
    const int limit = std::max({MaxSide, size.width(), size.height()});
    const auto keepAspect = [size, limit](TSettingValues& v, size_t changed) {
        const double aspect = double(size.width()) / size.height();
        if (v[2] && changed == 1)
            v[0] = std::clamp(Round(v[1] * aspect), 1, limit);
        else if (v[2] && changed != 3)
            v[1] = std::clamp(Round(v[0] / aspect), 1, limit);
    };
    const auto resize = [](TIEBitmap& bitmap, TValues v, double scale) {
        Resample(bitmap, std::max(Round(v[0] * scale), 1), std::max(Round(v[1] * scale), 1),
                 ResampleFilters[v[3]].first);
    };
    return {{},
            {TSetting::Number(Width, 1, limit, size.width()), TSetting::Number(Height, 1, limit, size.height()),
             TSetting::Check(KeepAspect, true), TSetting::Choice(Filter, names, 0)},
            resize,
            keepAspect,
            false,
            [](TValues v) { return QSize(v[0], v[1]); }};
}

TAdjustment UserFilterPage() {
    QStringList names;
    for (const auto& [name, filter] : FilterPresets)
        names << GetLocalizedString(name);
    std::vector<TSetting> settings = {TSetting::Choice(Preset, names, 0), TSetting::Number(Divisor, 1, 999, 1)};
    for (const int weight : TGraphFilter().Values)
        settings.push_back({TSetting::TKind::MatrixCell, Weights, weight, -99, 99});
    const auto apply = [](TIEBitmap& bitmap, TValues v, double) {
        TGraphFilter filter{.Divisor = v[1]};
        std::ranges::copy(std::span(v).subspan(2), filter.Values.begin());
        ApplyFilter(bitmap, filter);
    };
    const auto takePreset = [](TSettingValues& v, size_t changed) {
        if (changed != 0)
            return;
        v[1] = FilterPresets[v[0]].second.Divisor;
        std::ranges::copy(FilterPresets[v[0]].second.Values, v.begin() + 2);
    };
    return {GetLocalizedString(UserFilter), settings, apply, takePreset};
}

std::vector<TAdjustment> EffectPages(QSize size) {
    const int side = std::max({size.width(), size.height(), 100});
    const auto bump = [](TIEBitmap& bitmap, TValues v, double) {
        const int lamp = std::max(bitmap.Width(), bitmap.Height()) * v[2] / 100;
        BumpMapping(bitmap, PointAt(bitmap, v[0], v[1]).toPoint(), {lamp, lamp}, v[3], WhiteRGB);
    };
    const auto lens = [](TIEBitmap& bitmap, TValues v, double) {
        const double radius = std::min(bitmap.Width(), bitmap.Height()) * v[2] / 100.0;
        Lens(bitmap, PointAt(bitmap, v[0], v[1]), {radius, radius}, v[3] / 100.0);
    };
    const auto wave = [](TIEBitmap& bitmap, TValues v, double scale) {
        Wave(bitmap, v[0] * scale, v[1] * scale, v[2], v[3]);
    };
    const auto morph = [](TIEBitmap& bitmap, TValues v, double scale) {
        MorphFilter(bitmap, Round(v[1] * scale), TMorphFilter(v[0]));
    };
    const QStringList morphs = {GetLocalizedString(Maximum), GetLocalizedString(Minimum), GetLocalizedString(Open),
                                GetLocalizedString(Close)};
    std::vector<TAdjustment> pages = {
        UserFilterPage(),
        {GetLocalizedString(BumpMap),
         {Percent(Across, 50), Percent(Down, 50), Percent(Size, 50), Percent(SourceShare, 50)},
         bump},
        {GetLocalizedString(LensText),
         {Percent(Across, 50), Percent(Down, 50), Percent(Size, 40), TSetting::Slider(Refraction, 100, 500, 200)},
         lens},
        {GetLocalizedString(WaveText),
         {TSetting::Slider(Amplitude, 0, side / 20, side / 100), TSetting::Slider(Wavelength, 2, side / 2, side / 10),
          TSetting::Slider(Phase, 0, 359, 0), TSetting::Check(Reflective, false)},
         wave},
        {GetLocalizedString(Morph),
         {TSetting::Choice(Filter, morphs, 0), TSetting::Slider(Radius, 1, 50, std::clamp(side / 300, 1, 50))},
         morph},
    };
    for (TAdjustment& page : std::span(pages).subspan(1))
        page.ActsAtDefaults = true;
    return pages;
}

} // namespace

TAdjustmentSet AdjustmentsOf(TImageCommand command, QSize imageSize) {
    const auto tones = [](TIEBitmap& bitmap, TValues v, double) {
        AdjustBrightnessContrastSaturation(bitmap, v[0], v[1], 0);
    };
    const auto gamma = [](TIEBitmap& bitmap, TValues v, double) { GammaCorrect(bitmap, v[0] / 100.0); };
    const auto sharpen = [](TIEBitmap& bitmap, TValues v, double scale) { Sharpen(bitmap, v[0], v[1] * scale); };
    const auto rotate = [](TIEBitmap& bitmap, TValues v, double) {
        // A smooth turn blends colours and grey of eight bits, which is what the screen shows of sixteen.
        if (bitmap.PixelFormat() == ie16g)
            bitmap.SetPixelFormat(ie8g);
        else if (bitmap.PixelFormat() == ie8p)
            bitmap.SetPixelFormat(ie24RGB);
        Rotate(bitmap, -v[0], ierBicubic, WhiteRGB);
    };
    switch (command) {
    case TImageCommand::ImageMenuBrightnessContrastAction:
        return {52, {{{}, {Signed(Brightness), Signed(ContrastText)}, tones}}};
    case TImageCommand::ImageMenuGammaCorrectionAction:
        return {53, {{{}, {TSetting::Slider(Gamma, 10, 500, 100)}, gamma}}};
    case TImageCommand::ImageMenuColorAdjustAction:
        return {54, ColorPages()};
    case TImageCommand::ImageMenuSharpenAction:
        return {55,
                {{{}, {TSetting::Slider(Amount, 0, 500, 80), TSetting::Slider(Radius, 1, 30, 3)}, sharpen, {}, true}}};
    case TImageCommand::ImageMenuImageSizeAction:
        return {65, {ResizePage(imageSize)}, TEditKind::Canvas};
    case TImageCommand::ImageMenuEffectsAction:
        return {67, EffectPages(imageSize)};
    case TImageCommand::ImageMenuArbitraryAction:
        return {337, {{{}, {Signed(Angle, 180)}, rotate}}, TEditKind::Turn};
    default:
        return {};
    }
}
