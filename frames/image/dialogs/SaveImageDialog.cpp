#include "frames/image/dialogs/SaveImageDialog.h"

#include "base/Rounding.h"
#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "frames/image/dialogs/SettingsForm.h"
#include "image/io/FileFormats.h"

#include <QLineEdit>

namespace {

// Their titles are the texts from FirstFormatText on.
constexpr const char* Extensions[] = {"jpg", "png", "gif", "tif", "bmp",  "bmp", "tga", "jp2",
                                      "j2k", "xcf", "psd", "pdf", "webp", "svg", "dcm"};
constexpr int FirstFormatText = 389;
constexpr int Os2BitmapEntry = 5;
constexpr int PreviewWidth = 180;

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

} // namespace

TSaveDavadOvDialog::TSaveDavadOvDialog(QWidget* owner, const QString& folder, const TIEBitmap& picture,
                                       TIOParamsVals& params)
    : QFileDialog(owner, GetLocalizedString(19), folder), FParams(params) {
    setOption(DontUseNativeDialog); // The desktop's own dialog takes no further controls.
    setAcceptMode(AcceptSave);
    QStringList filters;
    for (const char* extension : Extensions)
        filters
            << QStringLiteral("%1 (*.%2)").arg(GetLocalizedString(FirstFormatText + int(filters.size())), extension);
    setNameFilters(filters);
    setDefaultSuffix(Extensions[0]);
    selectFile(QStringLiteral("image"));

    auto* preview = new TDavadOvView;
    preview->setFixedWidth(PreviewWidth);
    preview->setFocusPolicy(Qt::NoFocus);
    preview->Fit();
    preview->SetImage({std::make_shared<TIEBitmap>(TPreviewSource(picture).Bitmap)});
    auto* advanced = new QPushButton(GetLocalizedString(718) + "...");
    advanced->setObjectName("AdvancedButton");
    advanced->setAutoDefault(false);
    auto* grid = static_cast<QGridLayout*>(layout());
    const int column = grid->columnCount();
    grid->addWidget(preview, 0, column, grid->rowCount() - 1, 1);
    grid->addWidget(advanced, grid->rowCount() - 1, column);
    resize(size().expandedTo({820, 460}));

    const auto updateAdvanced = [this, advanced] { advanced->setEnabled(!OptionsOf(ChosenType(), FParams).empty()); };
    connect(this, &QFileDialog::filterSelected, this, &TSaveDavadOvDialog::FilterSelected);
    connect(this, &QFileDialog::filterSelected, this, updateAdvanced);
    if (const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, updateAdvanced);
    connect(advanced, &QPushButton::clicked, this, &TSaveDavadOvDialog::EditOptions);
}

TIOFileType TSaveDavadOvDialog::ChosenType() const {
    return FileTypeOfName(selectedFiles().value(0));
}

void TSaveDavadOvDialog::FilterSelected(const QString& filter) {
    const qsizetype entry = std::max<qsizetype>(nameFilters().indexOf(filter), 0);
    setDefaultSuffix(Extensions[entry]);
    FParams.BMP_Version = entry == Os2BitmapEntry ? ioBMP_BMOS2V1 : ioBMP_BM3;
}

void TSaveDavadOvDialog::EditOptions() {
    const std::vector<TOption> options = OptionsOf(ChosenType(), FParams);
    std::vector<TSetting> settings;
    for (const TOption& option : options)
        settings.push_back(option.Setting);
    QDialog dialog(this);
    dialog.setWindowTitle(GetLocalizedString(718));
    dialog.setMinimumWidth(380);
    auto* form = new TSettingsForm(settings);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(form);
    column->addWidget(CreateDialogButtons(dialog, GetLocalizedString(1)));
    if (dialog.exec() == Accepted)
        for (size_t index = 0; index < options.size(); ++index)
            options[index].Store(form->Values()[index]);
}
