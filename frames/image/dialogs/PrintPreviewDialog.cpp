#include "frames/image/dialogs/PrintPreviewDialog.h"

#include "frames/image/dialogs/DialogButtons.h"
#include "frames/image/dialogs/SettingsForm.h"
#include "image/core/render/QtImages.h"
#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/Printing.h"
#include "services/Skin.h"

#include <QPrinter>

namespace {

constexpr double UsualMarginInches = 0.5;
constexpr double WidestMarginInches = 3;

enum TField { SizeField, PositionField, ScaleField, MarginField, GammaField };
enum TPrintSize { FitToPage, ActualSize, StretchToPage, FillPage };
enum TPrintPosition { Center, TopLeft };

/// The margin counts hundredths: of a centimetre in German, and else of an inch.
double MarginUnitsPerInch() {
    constexpr int German = 4;
    return GlobalLanguageIndex == German ? 254 : 100;
}

std::vector<TSetting> Settings() {
    const auto texts = [](std::initializer_list<int> ids) {
        QStringList list;
        for (const int id : ids)
            list << GetLocalizedString(id);
        return list;
    };
    return {TSetting::Choice(702, texts({370, 727, 729, 730}), FitToPage),
            TSetting::Choice(724, texts({725, 726}), Center), TSetting::Number(731, 1, 1000, 100),
            TSetting::Hundredths(732, 0, int(WidestMarginInches * MarginUnitsPerInch()),
                                 int(UsualMarginInches * MarginUnitsPerInch())),
            TSetting::Number(673, 10, 500, 100)};
}

QSizeF SizeOnPage(QSizeF own, QSizeF room, int choice) {
    if (choice == ActualSize)
        return own;
    return choice == StretchToPage
               ? room
               : own.scaled(room, choice == FillPage ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
}

QSizeF PaperInches(const QPrinter& printer) {
    return printer.pageLayout().fullRect(QPageLayout::Inch).size();
}

} // namespace

/// The sheet of paper, as large as it fits.
class TImagePrintDialog::TPagePreview : public QWidget {
public:
    explicit TPagePreview(const TImagePrintDialog& dialog) : FDialog(dialog) { setMinimumSize(240, 300); }

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int Gap = 12;
        QPainter painter(this);
        painter.fillRect(rect(), DeskColor());
        const QSizeF inches = PaperInches(SharedPrinter());
        QRectF paper({}, inches.scaled(size() - QSize(2 * Gap, 2 * Gap), Qt::KeepAspectRatio));
        paper.moveCenter(QRectF(rect()).center());
        painter.fillRect(paper, Qt::white);
        painter.translate(paper.topLeft().toPoint());
        FDialog.PaintPicture(painter, FDialog.FSource.Bitmap, inches, paper.width() / inches.width());
    }

private:
    const TImagePrintDialog& FDialog;
};

TImagePrintDialog::TImagePrintDialog(QWidget* owner, const TIEBitmap& picture, QSize dpi)
    : QDialog(owner), FPicture(picture), FSource(picture),
      FInches(double(picture.Width()) / std::max(dpi.width(), 1), double(picture.Height()) / std::max(dpi.height(), 1)),
      FForm(new TSettingsForm(Settings())) {
    setWindowTitle(GetLocalizedString(211));
    resize(720, 520);
    auto* preview = new TPagePreview(*this);
    connect(FForm, &TSettingsForm::Changed, preview, qOverload<>(&QWidget::update));
    QDialogButtonBox* buttons = CreateDialogButtons(*this, GetLocalizedString(18) + "...");
    connect(buttons->addButton(GetLocalizedString(411) + "...", QDialogButtonBox::ResetRole), &QPushButton::clicked,
            this, [this, preview] {
                ShowPageSetup(this);
                preview->update();
            });

    auto* grid = new QGridLayout(this);
    grid->addWidget(preview, 0, 0);
    grid->addWidget(FForm, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    // Enter would otherwise go to the first button, which is Page Setup.
    buttons->buttons().first()->setFocus();
}

void TImagePrintDialog::accept() {
    if (!AskToPrint(this))
        return;
    if (PrintOn(SharedPrinter()))
        QDialog::accept();
    else
        TDlgHelper::CreateErrorDlg(this, GetLocalizedString(734), GlobalProgramName);
}

bool TImagePrintDialog::PrintOn(QPrinter& printer) const {
    const bool wasFullPage = printer.fullPage();
    printer.setFullPage(true);
    const auto restore = qScopeGuard([&] { printer.setFullPage(wasFullPage); });
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int copy = 0; copy < CopiesToSend(printer); ++copy) {
        if (copy > 0 && !printer.newPage())
            return false;
        PaintPicture(painter, FPicture, PaperInches(printer), printer.resolution());
    }
    return painter.end() && printer.printerState() != QPrinter::Error;
}

void TImagePrintDialog::PaintPicture(QPainter& painter, const TIEBitmap& bitmap, QSizeF paperInches,
                                     double resolution) const {
    const TSettingValues& values = FForm->Values();
    const double margin = values[MarginField] / MarginUnitsPerInch() * resolution;
    const QRectF room = QRectF({}, paperInches * resolution).adjusted(margin, margin, -margin, -margin);
    if (room.isEmpty())
        return;
    QRectF target(room.topLeft(),
                  SizeOnPage(FInches * resolution, room.size(), values[SizeField]) * values[ScaleField] / 100);
    if (values[PositionField] == Center)
        target.moveCenter(room.center());
    TIEBitmap onWhite;
    if (bitmap.HasAlphaChannel()) {
        onWhite = bitmap;
        onWhite.RemoveAlphaChannel(true, WhiteRGB);
    }
    painter.setClipRect(room);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    RenderToCanvas(onWhite.IsEmpty() ? bitmap : onWhite, painter, target.toRect(), rfNone, values[GammaField] / 100.0);
}
