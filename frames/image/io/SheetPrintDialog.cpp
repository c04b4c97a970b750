#include "frames/image/io/SheetPrintDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/Printing.h"

#include <QPrinter>
#include <QScopeGuard>
#include <QSpinBox>

namespace {

constexpr QSize PreviewSize(900, 900);

enum TText { PrintText = 18, PageText = 368, PageSetupText = 411, FailedText = 734 };

/// The dialog's margins count from the edge of the paper, for as long as the result lives.
auto UseWholePaper(QPrinter& printer) {
    const bool wasFullPage = printer.fullPage();
    printer.setFullPage(true);
    return qScopeGuard([&printer, wasFullPage] { printer.setFullPage(wasFullPage); });
}

} // namespace

TSheetPrintDialog::TSheetPrintDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName,
                                     const TPrintDialogOptions& options)
    : QDialog(owner), FPages(pages), FTaskName(taskName),
      FForm(new TPrintSettingsForm(options.PrintPreviewParams, options.DialogsMeasureUnit)), FPreview(new TDavadOvView),
      FSheetNumber(new QSpinBox) {
    setWindowTitle(GetLocalizedString(PrintText));
    setFont(options.Font());
    resize(options.PrintPreviewParams.DialogSize);
    FPreview->Fit();
    FSheetNumber->setPrefix(GetLocalizedString(PageText) + u' ');
    QDialogButtonBox* buttons = CreateDialogButtons(*this, GetLocalizedCommand(PrintText));
    QPushButton* pageSetup = buttons->addButton(GetLocalizedCommand(PageSetupText), QDialogButtonBox::ResetRole);
    pageSetup->setAutoDefault(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(FPreview, 0, 0, 2, 1);
    grid->addWidget(FForm, 0, 1);
    grid->addWidget(FSheetNumber, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    ShowSheet();

    connect(FForm, &TSettingsForm::Changed, this, &TSheetPrintDialog::ShowSheet);
    connect(FSheetNumber, &QSpinBox::valueChanged, this, &TSheetPrintDialog::ShowSheet);
    connect(pageSetup, &QPushButton::clicked, this, [this] {
        ShowPageSetup(this);
        ShowSheet();
    });
}

TIOPrintPreviewParams TSheetPrintDialog::Params() const {
    TIOPrintPreviewParams params = FForm->Params();
    params.DialogSize = size();
    return params;
}

void TSheetPrintDialog::ShowSheet() {
    const TIOPrintPreviewParams params = Params();
    const TThumbnailSheet& grid = params.Thumbnails;
    const QList<int> images = FPages.ChosenImages(grid.PrintSelected);
    const QSignalBlocker silence(FSheetNumber);
    FSheetNumber->setRange(1, std::max(params.PrintThumbnails ? grid.SheetCount(FPages) : int(images.size()), 1));
    FSheetNumber->setSuffix(QStringLiteral(" / %1").arg(FSheetNumber->maximum()));
    const int sheet = FSheetNumber->value() - 1;
    const auto wholePaper = UseWholePaper(SharedPrinter());
    FPreview->SetImage({std::make_shared<TIEBitmap>(
        params.PrintThumbnails
            ? grid.PreviewPrintImages(FPages, PreviewSize, SharedPrinter(), sheet)
            : PreviewPrintImage(FPages, images.value(sheet, -1), PreviewSize, SharedPrinter(), params.Layout))});
}

void TSheetPrintDialog::accept() {
    if (!AskToPrint(this))
        return;
    if (PrintOn(SharedPrinter()))
        return QDialog::accept();
    TDlgHelper::CreateErrorDlg(this, GetLocalizedString(FailedText) + u'\n' + FPages.LastError(), GlobalProgramName);
}

bool TSheetPrintDialog::Print(QPainter& canvas) const {
    const TIOPrintPreviewParams params = Params();
    if (params.PrintThumbnails)
        return params.Thumbnails.PrintImages(FPages, canvas);
    return FPages.Perform([&](TProgressRec&) {
        const QList<int> images = FPages.ChosenImages(params.Thumbnails.PrintSelected);
        for (qsizetype i = 0; i < images.size(); ++i) {
            if (i > 0)
                NewPage(canvas);
            PrintImage(FPages, images[i], canvas, params.Layout);
        }
    });
}

bool TSheetPrintDialog::PrintOn(QPrinter& printer) const {
    printer.setDocName(FTaskName);
    const auto wholePaper = UseWholePaper(printer);
    QPainter canvas;
    if (!canvas.begin(&printer))
        return false;
    if (!Print(canvas))
        printer.abort();
    return canvas.end() && !FPages.Aborting() && printer.printerState() != QPrinter::Error;
}

bool DoPrintPreviewDialog(QWidget* owner, TDavadOvMIO& pages, TPrintDialogOptions& options, const QString& taskName,
                          bool printAnnotations, const QString& caption, bool thumbnailPrinting) {
    TIOPrintPreviewParams& params = options.PrintPreviewParams;
    params.PrintThumbnails |= thumbnailPrinting;
    params.Layout.PrintAnnotations = params.Thumbnails.PrintAnnotations = printAnnotations;
    TSheetPrintDialog dialog(owner, pages, taskName, options);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    params = dialog.Params();
    return true;
}
