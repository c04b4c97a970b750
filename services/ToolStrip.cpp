#include "services/ToolStrip.h"

#include "services/Skin.h"

#include <QBoxLayout>
#include <QPainter>
#include <QToolButton>

TToolStrip::TToolStrip(QWidget* parent, Qt::Edge lineEdge)
    : QWidget(parent), FRow(new TWrappingRow(this)), FLineEdge(lineEdge) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    FRow->setContentsMargins(4, 3, 4, 3);
    FRow->setSpacing(2);
}

QToolButton* TToolStrip::AddFlatButton() {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize({20, 20});
    FRow->addWidget(button);
    return button;
}

QToolButton* TToolStrip::AddButton(const QString& iconName, const QString& hint) {
    QToolButton* button = AddFlatButton();
    button->setIcon(SkinIcon(iconName));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    return button;
}

QToolButton* TToolStrip::AddButton(QAction* action, Qt::ToolButtonStyle style) {
    QToolButton* button = AddFlatButton();
    button->setDefaultAction(action);
    button->setToolButtonStyle(style);
    return button;
}

void TToolStrip::AddSeparator() {
    auto* line = new QWidget;
    line->setFixedSize(1, 18);
    line->setBackgroundRole(QPalette::Mid);
    line->setAutoFillBackground(true);
    FRow->addSpacing(4);
    FRow->addWidget(line);
    FRow->addSpacing(4);
}

void TToolStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(0, FLineEdge == Qt::TopEdge ? 0 : height() - 1, width(), 1, palette().mid());
}
