#include "frames/image/dialogs/SaveImageDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/FormatOptionsForm.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "image/io/FileFormats.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

/// The formats on offer, by their titles' texts.
struct TEntry {
    int Title;
    const char* Extension;
};

constexpr TEntry Entries[] = {{389, "jpg"}, {390, "png"}, {391, "gif"},  {392, "tif"}, {393, "bmp"},
                              {394, "bmp"}, {395, "tga"}, {396, "jp2"},  {397, "j2k"}, {398, "xcf"},
                              {399, "psd"}, {400, "pdf"}, {401, "webp"}, {402, "svg"}, {403, "dcm"},
                              {894, "wdp"}, {895, "pbm"}, {896, "pgm"},  {897, "ppm"}, {898, "eps"}};
constexpr int Os2BitmapEntry = 5;
constexpr int PreviewWidth = 180;

QString FilterOf(int entry) {
    return QStringLiteral("%1 (*.%2)").arg(GetLocalizedString(Entries[entry].Title), Entries[entry].Extension);
}

/// HD Photo is written by a module, which may be missing.
bool CanWrite(int entry) {
    const TIEFileFormatInfo* format = FindFileFormatInfo(FileTypeOfExtension(Entries[entry].Extension));
    return format && format->WriteFunction;
}

} // namespace

TSaveDavadOvDialog::TSaveDavadOvDialog(QWidget* owner, const QString& folder, const TIEBitmap& picture,
                                       TIOParamsVals& params)
    : QFileDialog(owner, GetLocalizedString(19), folder), FParams(params) {
    setOption(DontUseNativeDialog); // The desktop's own dialog takes no further controls.
    setAcceptMode(AcceptSave);
    QStringList filters;
    for (int entry = 0; entry < std::ssize(Entries); ++entry) {
        if (CanWrite(entry))
            filters << FilterOf(entry);
    }
    setNameFilters(filters);
    setDefaultSuffix(Entries[0].Extension);
    // The source's name, with the extension of the format that is chosen.
    const QString source = QFileInfo(params.FileName).completeBaseName();
    selectFile(source.isEmpty() ? QStringLiteral("image") : source);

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

    const auto updateAdvanced = [this, advanced] { advanced->setEnabled(TFormatOptionsForm::Exists(ChosenType())); };
    connect(this, &QFileDialog::filterSelected, this, &TSaveDavadOvDialog::FilterSelected);
    // The dialog gives the name the new type's extension only after it has told of the change.
    connect(this, &QFileDialog::filterSelected, this, updateAdvanced, Qt::QueuedConnection);
    if (const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        connect(name, &QLineEdit::textChanged, this, updateAdvanced);
    connect(advanced, &QPushButton::clicked, this, &TSaveDavadOvDialog::EditOptions);
}

TIOFileType TSaveDavadOvDialog::ChosenType() const {
    return FileTypeOfName(selectedFiles().value(0));
}

void TSaveDavadOvDialog::FilterSelected(const QString& filter) {
    static const QRegularExpression firstExtension(QStringLiteral(R"(\(\*\.(\w+))"));
    setDefaultSuffix(firstExtension.match(filter).captured(1));
    FParams.BMP_Version = filter == FilterOf(Os2BitmapEntry) ? ioBMP_BMOS2V1 : ioBMP_BM3;
}

void TSaveDavadOvDialog::EditOptions() {
    QDialog dialog(this);
    dialog.setWindowTitle(GetLocalizedString(718));
    dialog.setMinimumWidth(380);
    auto* form = new TFormatOptionsForm(ChosenType(), FParams);
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(form);
    column->addWidget(CreateDialogButtons(dialog, GetLocalizedString(1)));
    if (dialog.exec() == Accepted)
        form->Store();
}
