#include "frames/image/io/SheetPrintDialog.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/SettingsForm.h"
#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/Printing.h"

#include <QPrinter>
#include <QSpinBox>

namespace {

constexpr double MillimetersPerInch = 25.4;
constexpr QSize PreviewSize(900, 900);

enum TText {
    PrintText = 18,
    ShadowText = 66,
    PageText = 368,
    PageSetupText = 411,
    MarginsText = 732,
    FailedText = 734,
    ColumnsText = 781,
    RowsText,
    SpacingText,
    BoxesText,
    CaptionsText,
    SelectedText,
};

enum TField {
    ColumnsField,
    RowsField,
    SpacingField,
    MarginsField,
    BoxesField,
    CaptionsField,
    ShadowField,
    SelectedField
};

std::vector<TSetting> Settings(bool asGrid) {
    return {TSetting::Number(ColumnsText, 1, 20, asGrid ? 3 : 1),
            TSetting::Number(RowsText, 1, 20, asGrid ? 4 : 1),
            TSetting::Number(SpacingText, 0, 40, 5),
            TSetting::Number(MarginsText, 0, 80, 0),
            TSetting::Check(BoxesText, asGrid),
            TSetting::Check(CaptionsText, asGrid),
            TSetting::Check(ShadowText, false),
            TSetting::Check(SelectedText, false)};
}

} // namespace

TSheetPrintDialog::TSheetPrintDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName, bool printAnnotations,
                                     bool thumbnailPrinting)
    : QDialog(owner), FPages(pages), FTaskName(taskName), FPrintAnnotations(printAnnotations),
      FForm(new TSettingsForm(Settings(thumbnailPrinting))), FPreview(new TDavadOvView), FSheetNumber(new QSpinBox) {
    setWindowTitle(GetLocalizedString(PrintText));
    resize(720, 540);
    FPreview->Fit();
    FSheetNumber->setPrefix(GetLocalizedString(PageText) + u' ');
    QDialogButtonBox* buttons = CreateDialogButtons(*this, GetLocalizedCommand(PrintText));
    const QPushButton* pageSetup = buttons->addButton(GetLocalizedCommand(PageSetupText), QDialogButtonBox::ResetRole);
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

TThumbnailSheet TSheetPrintDialog::Sheet() const {
    const TSettingValues& values = FForm->Values();
    return {.Columns = values[ColumnsField],
            .Rows = values[RowsField],
            .Space = QSizeF(1, 1) * values[SpacingField] / MillimetersPerInch,
            .Margins = QMarginsF() + values[MarginsField] / MillimetersPerInch,
            .PrintSelected = values[SelectedField] != 0,
            .PrintAnnotations = FPrintAnnotations,
            .DrawBox = values[BoxesField] != 0,
            .DrawText = values[CaptionsField] != 0,
            .DrawShadow = values[ShadowField] != 0};
}

void TSheetPrintDialog::ShowSheet() {
    const TThumbnailSheet sheet = Sheet();
    const QSignalBlocker silence(FSheetNumber);
    FSheetNumber->setRange(1, std::max(sheet.SheetCount(FPages), 1));
    FSheetNumber->setSuffix(QStringLiteral(" / %1").arg(FSheetNumber->maximum()));
    FPreview->SetImage({std::make_shared<TIEBitmap>(
        sheet.PreviewPrintImages(FPages, PreviewSize, SharedPrinter(), FSheetNumber->value() - 1))});
}

void TSheetPrintDialog::accept() {
    if (!AskToPrint(this))
        return;
    if (PrintOn(SharedPrinter()))
        return QDialog::accept();
    TDlgHelper::CreateErrorDlg(this, GetLocalizedString(FailedText) + u'\n' + FPages.LastError(), GlobalProgramName);
}

bool TSheetPrintDialog::PrintOn(QPrinter& printer) const {
    printer.setDocName(FTaskName);
    QPainter canvas;
    if (!canvas.begin(&printer))
        return false;
    if (!Sheet().PrintImages(FPages, canvas))
        printer.abort();
    return canvas.end() && !FPages.Aborting() && printer.printerState() != QPrinter::Error;
}

bool DoPrintPreviewDialog(QWidget* owner, TDavadOvMIO& pages, const QString& taskName, bool printAnnotations,
                          const QString& caption, bool thumbnailPrinting) {
    TSheetPrintDialog dialog(owner, pages, taskName, printAnnotations, thumbnailPrinting);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    return dialog.exec() == QDialog::Accepted;
}
