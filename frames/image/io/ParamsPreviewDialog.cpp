#include "frames/image/io/ParamsPreviewDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/FormatOptionsForm.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "image/io/ImageIO.h"
#include "image/io/print/ImagePrinting.h"

#include <QTabWidget>

namespace {

enum TText { OkText = 1, TitleText = 780 };

/// The options of some formats beside the picture as it comes back from the format whose tab is open.
class TParamsPreviewDialog : public QDialog {
public:
    TParamsPreviewDialog(QWidget* owner, const TIEBitmap& picture, const TIOParamsVals& params,
                         const TPreviewParams& formats)
        : QDialog(owner), Params(params), FSource(picture) {
        setWindowTitle(GetLocalizedString(TitleText));
        resize(760, 420);
        for (const TPreviewPage page : formats) {
            const auto format = std::ranges::find(FileFormats(), page, &TIEFileFormatInfo::DialogPage);
            if (format != FileFormats().end() && TFormatOptionsForm::Exists(format->FileType))
                AddTab(*format);
        }
        FPreview->Fit();
        auto* grid = new QGridLayout(this);
        grid->addWidget(FPreview, 0, 0);
        grid->addWidget(FTabs, 0, 1);
        grid->addWidget(CreateDialogButtons(*this, GetLocalizedString(OkText)), 1, 0, 1, 2);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        connect(FTabs, &QTabWidget::currentChanged, this, &TParamsPreviewDialog::ShowResult);
        ShowResult();
    }

    bool HasTabs() const { return !FTypes.isEmpty(); }

    TIOParamsVals Params;

private:
    void AddTab(const TIEFileFormatInfo& format) {
        auto* form = new TFormatOptionsForm(format.FileType, Params);
        FTypes << format.FileType;
        FTabs->addTab(form, format.SuitableExtension.toUpper());
        connect(form, &TSettingsForm::Changed, this, [this, form] {
            form->Store();
            ShowResult();
        });
    }

    void ShowResult() {
        TDavadOvIO saver(&FSource.Bitmap);
        saver.Params = Params;
        TByteWriter file;
        TViewImage result;
        if (saver.SaveToStream(file, FTypes.value(FTabs->currentIndex())))
            TDavadOvIO(result.Bitmap.get()).LoadFromBuffer(AsBytes(file.Data()));
        FPreview->SetImage(result);
    }

    TPreviewSource FSource;
    QList<TIOFileType> FTypes;
    TDavadOvView* FPreview = new TDavadOvView;
    QTabWidget* FTabs = new QTabWidget;
};

} // namespace

bool DoPreviews(QWidget* owner, TDavadOvMIO& pages, int index, const TPreviewParams& formats) {
    const bool isForAll = index < 0 && index != IEM_SELECTED_IMAGES;
    if (index == IEM_SELECTED_IMAGES)
        index = pages.VisibleFrame >= 0 ? pages.VisibleFrame : pages.SelectedImage;
    TIEBitmap picture;
    if (!pages.CopyToIEBitmap(isForAll ? std::max(pages.SelectedImage, 0) : index, picture))
        return false;
    picture.DefaultDitherMethod = pages.DefaultDitherMethod;
    const int record = isForAll ? 0 : index;
    TParamsPreviewDialog dialog(owner, picture, *pages.GetParams(record), formats);
    if (!dialog.HasTabs() || dialog.exec() != QDialog::Accepted)
        return false;
    *pages.GetParams(record) = dialog.Params;
    if (isForAll)
        pages.DuplicateCompressionInfo();
    return true;
}
