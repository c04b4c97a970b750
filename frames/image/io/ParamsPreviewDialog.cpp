#include "frames/image/io/ParamsPreviewDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/FormatOptionsForm.h"
#include "frames/image/dialogs/PreviewSource.h"
#include "image/io/print/ImagePrinting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>

namespace {

enum TText { OkText = 1, ApplyText = 222, BeforeText = 714, AfterText, TitleText = 780, LockText = 828, PreviewText };

constexpr QSize SimplifiedSize(560, 368);
constexpr QSize FullSize(760, 520);
constexpr int LeastPagesHeight = 130;

/// Gets the parameters that the user has applied or accepted.
using TParamsStore = std::function<void(const TIOParamsVals&)>;

/// The formats that have a tab, one for each page.
QList<const TIEFileFormatInfo*> FormatsOf(const TPreviewParams& pages, TIOFileType ownType) {
    QList<const TIEFileFormatInfo*> formats;
    TPreviewParams taken;
    for (const TIEFileFormatInfo& format : FileFormats()) {
        if (!format.DialogPage || taken.contains(*format.DialogPage) || !TFormatOptionsForm::Exists(format.FileType))
            continue;
        if (pages.contains(ppALL) || pages.contains(*format.DialogPage) ||
            (pages.contains(ppAUTO) && format.FileType == ownType)) {
            formats << &format;
            taken << *format.DialogPage;
        }
    }
    return formats;
}

QWidget* Titled(TText title, TDavadOvView* view) {
    auto* box = new QGroupBox(GetLocalizedString(title));
    (new QVBoxLayout(box))->addWidget(view);
    view->Fit();
    return box;
}

/// The options of some formats under the picture as it comes back from the format whose tab is open.
class TParamsPreviewDialog : public QDialog {
public:
    TParamsPreviewDialog(QWidget* owner, const TIEBitmap& picture, const TIOParamsVals& params,
                         const TParamsDialogOptions& options, const TParamsStore& store)
        : QDialog(owner), FParams(params), FSource(picture) {
        setWindowTitle(GetLocalizedString(TitleText));
        setFont(options.Font());
        resize(options.SimplifiedParamsDialogs ? SimplifiedSize : FullSize);
        FTabs->setMinimumHeight(LeastPagesHeight);
        FLock->setChecked(options.PreviewsParams.contains(ioppDefaultLockPreview));
        auto* column = new QVBoxLayout(this);
        column->addLayout(CreatePictures(!options.SimplifiedParamsDialogs), 1);
        column->addWidget(FTabs);
        column->addLayout(
            CreateButtons(options.PreviewsParams.contains(ioppApplyButton), [this, store] { store(FParams); }));
        connect(FTabs, &QTabWidget::currentChanged, this, &TParamsPreviewDialog::ShowResult);
        connect(FLock, &QCheckBox::toggled, this, &TParamsPreviewDialog::ShowResult);
    }

    void AddTab(const TIEFileFormatInfo& format) {
        auto* form = new TFormatOptionsForm(format.FileType, FParams);
        FTypes << format.FileType;
        FTabs->addTab(form, format.SuitableExtension.toUpper());
        connect(form, &TSettingsForm::Changed, this, [this, form] {
            form->Store();
            if (FLock->isChecked())
                ShowResult();
        });
    }

private:
    QLayout* CreatePictures(bool withOriginal) {
        auto* row = new QHBoxLayout;
        if (withOriginal) {
            auto* original = new TDavadOvView;
            original->SetImage({std::make_shared<TIEBitmap>(FSource.Bitmap)});
            row->addWidget(Titled(BeforeText, original));
        }
        row->addWidget(Titled(withOriginal ? AfterText : PreviewText, FPreview));
        return row;
    }

    QLayout* CreateButtons(bool withApply, const std::function<void()>& apply) {
        auto* preview = new QPushButton(GetLocalizedString(PreviewText));
        preview->setAutoDefault(false);
        connect(preview, &QPushButton::clicked, this, &TParamsPreviewDialog::ShowResult);
        QDialogButtonBox* buttons = CreateDialogButtons(*this, GetLocalizedString(OkText));
        connect(this, &QDialog::accepted, apply);
        if (withApply)
            connect(buttons->addButton(GetLocalizedString(ApplyText), QDialogButtonBox::ApplyRole),
                    &QPushButton::clicked, apply);
        auto* row = new QHBoxLayout;
        row->addWidget(preview);
        row->addWidget(FLock);
        row->addWidget(buttons, 1);
        return row;
    }

    void ShowResult() {
        TByteWriter file;
        TViewImage result;
        if (WriteBitmap(FSource.Bitmap, file, FTypes.value(FTabs->currentIndex()), &FParams))
            ReadBitmap(*result.Bitmap, AsBytes(file.Data()), ioUnknown);
        FPreview->SetImage(result);
    }

    TIOParamsVals FParams;
    TPreviewSource FSource;
    QList<TIOFileType> FTypes;
    TDavadOvView* FPreview = new TDavadOvView;
    QTabWidget* FTabs = new QTabWidget;
    QCheckBox* FLock = new QCheckBox(GetLocalizedString(LockText));
};

bool Execute(QWidget* owner, const TIEBitmap& picture, const TIOParamsVals& params, const TPreviewParams& pages,
             const TParamsDialogOptions& options, const TParamsStore& store) {
    const QList<const TIEFileFormatInfo*> formats = FormatsOf(pages, params.FileType);
    if (picture.IsEmpty() || formats.isEmpty())
        return false;
    TParamsPreviewDialog dialog(owner, picture, params, options, store);
    for (const TIEFileFormatInfo* format : formats)
        dialog.AddTab(*format);
    if (options.OnIOPreview)
        options.OnIOPreview(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

bool DoPreviews(QWidget* owner, TDavadOvIO& io, const TPreviewParams& formats, const TParamsDialogOptions& options) {
    return (options.OnDoPreviews && options.OnDoPreviews()) ||
           Execute(owner, io.IEBitmap(), io.Params, formats, options,
                   [&](const TIOParamsVals& set) { io.Params = set; });
}

bool DoPreviews(QWidget* owner, TDavadOvMIO& pages, int index, const TPreviewParams& formats,
                const TParamsDialogOptions& options) {
    const bool isHandled = options.OnDoPreviews && options.OnDoPreviews();
    const bool isForAll = index < 0 && index != IEM_SELECTED_IMAGES;
    if (index == IEM_SELECTED_IMAGES)
        index = pages.VisibleFrame >= 0 ? pages.VisibleFrame : pages.SelectedImage;
    if (isHandled)
        return isForAll || index >= 0;
    TIEBitmap picture;
    if (!pages.CopyToIEBitmap(isForAll ? std::max(pages.SelectedImage, 0) : index, picture))
        return false;
    picture.DefaultDitherMethod = pages.DefaultDitherMethod;
    TIOParamsVals& record = *pages.GetParams(isForAll ? 0 : index);
    return Execute(owner, picture, record, formats, options, [&](const TIOParamsVals& set) {
        record = set;
        if (isForAll)
            pages.DuplicateCompressionInfo();
    });
}
