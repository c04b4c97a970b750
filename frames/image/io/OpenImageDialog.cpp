#include "frames/image/io/OpenImageDialog.h"

#include "controls/image/ImageView.h"
#include "image/core/Settings.h"
#include "image/io/FileFormats.h"
#include "services/LocalizedTexts.h"

#include <QSpinBox>

namespace {

enum TText { OpenText = 17, PageText = 368 };
constexpr int PreviewWidth = 200;

} // namespace

TOpenDavadOvDialog::TOpenDavadOvDialog(QWidget* owner, const TLoadOptions& loading, bool alwaysAnimate)
    : QFileDialog(owner, GetLocalizedString(OpenText)), FLoading(loading), FAlwaysAnimate(alwaysAnimate),
      FPreview(new TDavadOvView), FFrame(new QSpinBox) {
    setOptions(DontUseNativeDialog | HideNameFilterDetails);
    setFileMode(ExistingFile);
    FPreview->setFixedWidth(PreviewWidth);
    FPreview->setFocusPolicy(Qt::NoFocus);
    FPreview->Fit();
    FFrame->setPrefix(GetLocalizedString(PageText) + u' ');
    auto* grid = static_cast<QGridLayout*>(layout());
    const int column = grid->columnCount();
    grid->addWidget(FPreview, 0, column, grid->rowCount() - 1, 1);
    grid->addWidget(FFrame, grid->rowCount() - 1, column);
    resize(size().expandedTo({840, 460}));
    ShowFile({});

    connect(this, &QFileDialog::currentChanged, this, &TOpenDavadOvDialog::ShowFile);
    connect(FFrame, &QSpinBox::valueChanged, this, [this] {
        FAnimation.stop();
        ShowFrame(FFrame->value() - 1);
    });
    FAnimation.callOnTimeout(this, [this] { ShowFrame((FShownFrame + 1) % FPages->ImageCount()); });
}

int TOpenDavadOvDialog::SelectedFrame() const {
    return selectedFiles().value(0) == FPages->LastFilename() ? FFrame->value() - 1 : 0;
}

void TOpenDavadOvDialog::ShowFile(const QString& path) {
    FAnimation.stop();
    FPages = std::make_unique<TDavadOvMIO>();
    static_cast<TLoadOptions&>(*FPages) = FLoading;
    const QStringList videos = GetGlobalImageSettings().PreviewAdditionalMultipageExts.split(u',', Qt::SkipEmptyParts);
    if (IsKnownImageFile(path) || videos.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive))
        FPages->LoadFromFile(path, true);
    const int count = FPages->ImageCount();
    const QSignalBlocker silence(FFrame);
    FFrame->setRange(1, std::max(count, 1));
    FFrame->setValue(1);
    FFrame->setEnabled(count > 1);
    ShowFrame(0);
    if (count > 1 && (FAlwaysAnimate || FileTypeOfName(path) == ioGIF))
        FAnimation.start();
}

void TOpenDavadOvDialog::ShowFrame(int index) {
    TViewImage image;
    FPages->CopyToIEBitmap(index, *image.Bitmap);
    FPreview->SetImage(image);
    FShownFrame = index;
    FAnimation.setInterval(FPages->ImageDelayTime(index));
}
