#include "frames/image/dialogs/UImageShadowForm.h"

#include "controls/image/ImageView.h"
#include "frames/image/dialogs/DialogButtons.h"
#include "image/processing/Shadows.h"
#include "services/DlgHelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int MaxRadius = 100;
constexpr QPoint OuterOffset(4, 4);

} // namespace

TImageShadowForm::TImageShadowForm(QWidget* owner, const TIEBitmap& picture)
    : QDialog(owner), FSource(picture), FPreview(new TDavadOvView),
      FInnerShadow(new QRadioButton(GetLocalizedString(227))), FRadiusEdit(new QLineEdit(QStringLiteral("10"))) {
    setWindowTitle(GetLocalizedString(226));
    setMinimumSize(400, 250);
    resize(560, 360);
    FPreview->Fit();
    FInnerShadow->setChecked(true);
    FRadiusEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), this));
    FRadiusEdit->setFixedWidth(56);
    auto* outerShadow = new QRadioButton(GetLocalizedString(228));

    auto* grid = new QGridLayout(this);
    grid->addWidget(FPreview, 0, 0, 4, 1);
    grid->addWidget(FInnerShadow, 0, 1, 1, 2);
    grid->addWidget(outerShadow, 1, 1, 1, 2);
    grid->addWidget(new QLabel(GetLocalizedString(229) + u':'), 2, 1);
    grid->addWidget(FRadiusEdit, 2, 2);
    grid->addWidget(CreateDialogButtons(*this, GetLocalizedString(230)), 4, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(3, 1);

    for (QRadioButton* kind : {FInnerShadow, outerShadow})
        connect(kind, &QRadioButton::clicked, this, &TImageShadowForm::UpdateShadowPreview);
    connect(FRadiusEdit, &QLineEdit::textChanged, this, &TImageShadowForm::RadiusChanged);
    UpdateShadowPreview();
}

void TImageShadowForm::accept() {
    if (CheckRadiusGiven())
        QDialog::accept();
}

TImageOperation TImageShadowForm::OperationAt(double scale) const {
    return
        [isInner = FInnerShadow->isChecked(), radius = FRadiusEdit->text().toInt() * scale, scale](TIEBitmap& bitmap) {
            if (isInner)
                AddInnerShadow(bitmap, radius, {}, BlackRGB);
            else
                AddSoftShadow(bitmap, radius, OuterOffset * scale, BlackRGB, 100);
        };
}

bool TImageShadowForm::CheckRadiusGiven() {
    if (FRadiusEdit->text().isEmpty())
        TDlgHelper::CreateInfoDlg(this, "You must supply a Radius between 1 and 100", windowTitle());
    return !FRadiusEdit->text().isEmpty();
}

void TImageShadowForm::RadiusChanged() {
    if (FRadiusEdit->text().isEmpty())
        return;
    if (const int radius = FRadiusEdit->text().toInt(); radius >= 1 && radius <= MaxRadius)
        return UpdateShadowPreview();
    TDlgHelper::CreateInfoDlg(this, "The Radius must be in the range of 1 to 100", windowTitle());
    FRadiusEdit->setText(QStringLiteral("1"));
}

void TImageShadowForm::UpdateShadowPreview() {
    if (!CheckRadiusGiven())
        return;
    const auto result = std::make_shared<TIEBitmap>(FSource.Bitmap);
    OperationAt(FSource.Scale)(*result);
    FPreview->SetImage({result});
}
