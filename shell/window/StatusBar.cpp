#include "shell/window/StatusBar.h"

#include "services/ElidedLabel.h"
#include "services/FileIcons.h"
#include "services/IconView.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"

#include <QBoxLayout>
#include <QToolButton>

TStatusBar::TStatusBar() : TToolStrip(nullptr, Qt::TopEdge), FIcon(new TIconView({}, 16)), FPath(new TElidedLabel) {
    setMinimumHeight(24);
    Row()->setContentsMargins(5, 1, 2, 0);
    Row()->setSpacing(6);
    Row()->addWidget(FIcon);
    Row()->addWidget(FPath, 1);
    FUpdateButton = AddButton("update", GetLocalizedString(315));
    FUpdateButton->setText(GlobalLanguageIndex == 0 ? QStringLiteral("Update Available") : GetLocalizedString(301));
    FUpdateButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FUpdateButton->setIconSize({16, 16});
    FUpdateButton->hide();
}

void TStatusBar::ShowFile(const QString& filePath) {
    FIcon->SetIcon(FileIcon(filePath));
    FPath->setText(filePath);
}
