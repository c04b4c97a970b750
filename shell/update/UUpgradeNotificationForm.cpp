#include "shell/update/UUpgradeNotificationForm.h"

#include "services/GradientControl.h"
#include "services/LocalizedTexts.h"
#include "services/VersionHelper.h"
#include "shell/UAboutBox.h"

#include <QBoxLayout>
#include <QLabel>

TUpgradeNotificationForm::TUpgradeNotificationForm(QWidget* owner) : QDialog(owner) {
    setWindowTitle(GetLocalizedString(292));
    TGradient::FillDialog(this);
    const QString version = TVersionHelper::GetShortPrintableVersion();
    auto* message = new QLabel(GetLocalizedString(293).replace("CURRENT_SOFTWARE_VERSION", version) + "  " +
                               GetLocalizedString(294));
    message->setWordWrap(true);
    message->setMargin(1);
    message->setMinimumWidth(380);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setSpacing(14);
    column->addLayout(CreateProgramHeading());
    column->addWidget(message);
    column->addLayout(CreateSiteFooter(this));
}
