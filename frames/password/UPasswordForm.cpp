#include "frames/password/UPasswordForm.h"

#include "services/LocalizedTexts.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

TPasswordForm::TPasswordForm(QWidget* owner)
    : QDialog(owner), FEdit(new QLineEdit), FRefusalLabel(new QLabel(GetLocalizedString(500))) {
    constexpr int EditWidth = 280;
    setWindowTitle(GetLocalizedString(179));
    FEdit->setEchoMode(QLineEdit::Password);
    FEdit->setMinimumWidth(EditWidth);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton(GetLocalizedString(1), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetLocalizedString(2), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(FRefusalLabel);
    layout->addWidget(FEdit);
    layout->addWidget(buttons);
    FRefusalLabel->hide();
}

void TPasswordForm::ShowRefusal() {
    FRefusalLabel->show();
}

QString TPasswordForm::GetPasswordString() const {
    return FEdit->text();
}

std::optional<QString> TPasswordForm::Ask() {
    if (exec() != Accepted)
        return std::nullopt;
    return GetPasswordString();
}
