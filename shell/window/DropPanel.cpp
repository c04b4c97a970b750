#include "shell/window/DropPanel.h"

#include "services/IconView.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>

TDropPanel::TDropPanel() : FPicture(new TIconView(SkinIcon("drop"), 256)) {
    auto* label = new QLabel(GetLocalizedString(347));
    QFont large = font();
    large.setPixelSize(19);
    label->setFont(large);
    label->setForegroundRole(QPalette::PlaceholderText);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addStretch(4);
    column->addWidget(FPicture, 0, Qt::AlignHCenter);
    column->addWidget(label, 0, Qt::AlignHCenter);
    column->addStretch(6);
}

void TDropPanel::SetHovered(bool hovered) {
    FPicture->SetIcon(SkinIcon(hovered ? "drop-hover" : "drop"));
}

void TDropPanel::paintEvent(QPaintEvent*) {
    QLinearGradient shades(0, 0, 0, height());
    shades.setColorAt(0, QColor(IsDarkSkin() ? 0x555555 : 0xFDFDFD));
    shades.setColorAt(1, QColor(IsDarkSkin() ? 0x222222 : 0xF0F0F0));
    QPainter(this).fillRect(rect(), shades);
}
