#include "shell/info/ULeftPanelFrame.h"

#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "shell/info/InfoSheet.h"

#include <QAction>
#include <QScrollBar>
#include <QToolButton>

TLeftPanelFrame::TLeftPanelFrame(QAction* infoAction) : FHideButton(new QToolButton(this)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundRole(QPalette::AlternateBase);
    verticalScrollBar()->setSingleStep(10);

    FHideButton->setIcon(SkinIcon("collapse-left"));
    FHideButton->setToolTip(GetLocalizedString(118));
    FHideButton->setAutoRaise(true);
    FHideButton->setFocusPolicy(Qt::NoFocus);
    FHideButton->resize(20, 20);
    connect(FHideButton, &QToolButton::clicked, infoAction, &QAction::trigger);
}

void TLeftPanelFrame::LayoutFileInfo(const TFileInfo& info) {
    // The button scrolls away with the first title, and outlives the sheet that it lies on.
    auto* sheet = new TInfoSheet(info);
    FHideButton->setParent(sheet);
    setWidget(sheet);
    sheet->setBackgroundRole(QPalette::AlternateBase);
    FHideButton->show();
}

void TLeftPanelFrame::enterEvent(QEnterEvent*) {
    if (ShouldFocusOnMouseOver)
        setFocus();
}

void TLeftPanelFrame::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    FHideButton->move(viewport()->width() - FHideButton->width() - 4, 8);
}
