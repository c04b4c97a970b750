#include "services/ScrollingPage.h"

#include <QBoxLayout>
#include <QScrollArea>

QWidget* CreateScrollingPage(QWidget* parent) {
    auto* page = new QWidget;
    page->setBackgroundRole(parent->backgroundRole());
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(page);
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins({});
    layout->addWidget(area);
    return page;
}
