#include "frames/image/dialogs/SaveImageDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/FormatOptionsForm.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "image/io/FileFormats.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

// Their titles are the texts from FirstFormatText on.
constexpr const char* Extensions[] = {"jpg", "png", "gif", "tif", "bmp",  "bmp", "tga", "jp2",
                                      "j2k", "xcf", "psd", "pdf", "webp", "svg", "dcm"};
constexpr int FirstFormatText = 389;
constexpr int Os2BitmapEntry = 5;
constexpr int PreviewWidth = 180;

QString FilterOf(int entry) {
    return QStringLiteral("%1 (*.%2)").arg(GetLocalizedString(FirstFormatText + entry), Extensions[entry]);
}

} // namespace

TSaveDavadOvDialog::TSaveDavadOvDialog(QWidget* owner, const QString& folder, const TIEBitmap& picture,
                                       TIOParamsVals& params)
    : QFileDialog(owner, GetLocalizedString(19), folder), FParams(params) {
    setOption(DontUseNativeDialog); // The desktop's own dialog takes no further controls.
    setAcceptMode(AcceptSave);
    QStringList filters;
    for (int entry = 0; entry < std::ssize(Extensions); ++entry)
        filters << FilterOf(entry);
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

    const auto updateAdvanced = [this, advanced] { advanced->setEnabled(TFormatOptionsForm::Exists(ChosenType())); };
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
