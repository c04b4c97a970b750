#include "frames/image/dialogs/FormatOptionsForm.h"

#include "base/Rounding.h"
#include "services/LocalizedTexts.h"

namespace {

enum TText { None = 696, Quality = 719, Progressive, Optimize, Compression, Interlaced };

/// A setting that is bound to a field of the parameters.
struct TOption {
    TSetting Setting;
    std::function<void(int)> Store;
};

TOption Number(TText label, int min, int max, int& field) {
    return {TSetting::Slider(label, min, max, field), [&field](int value) { field = value; }};
}

TOption Check(TText label, bool& field) {
    return {TSetting::Check(label, field), [&field](int value) { field = value; }};
}

template <class TEnum> TOption Choice(TEnum& field, const std::vector<std::pair<TEnum, QString>>& choices) {
    QStringList names;
    int current = 0;
    for (const auto& [value, name] : choices) {
        if (value == field)
            current = int(names.size());
        names << name;
    }
    return {TSetting::Choice(Compression, names, current),
            [&field, choices](int index) { field = choices[index].first; }};
}

std::vector<TOption> OptionsOf(TIOFileType type, TIOParamsVals& params) {
    const QString none = GetLocalizedString(None);
    switch (type) {
    case ioJPEG:
        return {Number(Quality, 1, 100, params.JPEG_Quality), Check(Progressive, params.JPEG_Progressive),
                Check(Optimize, params.JPEG_OptimalHuffman)};
    case ioPNG:
        return {Number(Compression, 0, 9, params.PNG_Compression), Check(Interlaced, params.PNG_Interlaced)};
    case ioGIF:
        return {Check(Interlaced, params.GIF_Interlaced)};
    case ioTIFF:
        return {Choice(params.TIFF_Compression, {{ioTIFF_UNCOMPRESSED, none},
                                                 {ioTIFF_LZW, "LZW"},
                                                 {ioTIFF_ZIP, "ZIP"},
                                                 {ioTIFF_PACKBITS, "PackBits"},
                                                 {ioTIFF_JPEG, "JPEG"},
                                                 {ioTIFF_G3FAX1D, "CCITT 3"},
                                                 {ioTIFF_G4FAX, "CCITT 4"}}),
                Number(Quality, 1, 100, params.TIFF_JPEGQuality)};
    case ioBMP:
        return {Choice(params.BMP_Compression, {{ioBMP_UNCOMPRESSED, none}, {ioBMP_RLE, "RLE"}})};
    case ioPCX:
        return {Choice(params.PCX_Compression, {{ioPCX_UNCOMPRESSED, none}, {ioPCX_RLE, "RLE"}})};
    case ioTGA:
        return {Check(Compression, params.TGA_Compressed)};
    case ioJP2:
    case ioJ2K:
        return {{TSetting::Slider(Quality, 1, 100, Round(params.J2000_Rate * 100)),
                 [&params](int value) { params.J2000_Rate = value / 100.0; }}};
    case ioPDF:
        return {Choice(params.PDF_Compression,
                       {{ioPDF_LZW, "LZW"}, {ioPDF_JPEG, "JPEG"}, {ioPDF_RLE, "RLE"}, {ioPDF_UNCOMPRESSED, none}})};
    default:
        return {};
    }
}

std::vector<TSetting> SettingsOf(const std::vector<TOption>& options) {
    std::vector<TSetting> settings;
    for (const TOption& option : options)
        settings.push_back(option.Setting);
    return settings;
}

} // namespace

TFormatOptionsForm::TFormatOptionsForm(TIOFileType type, TIOParamsVals& params)
    : TSettingsForm(SettingsOf(OptionsOf(type, params))), FType(type), FParams(params) {}

bool TFormatOptionsForm::Exists(TIOFileType type) {
    TIOParamsVals any;
    return !OptionsOf(type, any).empty();
}

void TFormatOptionsForm::Store() const {
    const std::vector<TOption> options = OptionsOf(FType, FParams);
    for (size_t index = 0; index < options.size(); ++index)
        options[index].Store(Values()[index]);
}
