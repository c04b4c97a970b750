#include "services/IconView.h"

#include <QPainter>

TIconView::TIconView(const QIcon& icon, int size, QWidget* parent) : QWidget(parent), FIcon(icon) {
    setFixedSize(size, size);
}

void TIconView::SetIcon(const QIcon& icon) {
    FIcon = icon;
    update();
}

void TIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    FIcon.paint(&painter, rect());
}
