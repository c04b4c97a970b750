#include "services/PreviewBar.h"

#include "services/LocalizedTexts.h"
#include "services/Skin.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QToolButton>

TPreviewBar::TPreviewBar() : FPagesLabel(new QLabel) {
    auto* print = new QAction(SkinIcon("print"), GetLocalizedString(18), this);
    print->setShortcut(QKeySequence::Print);
    connect(print, &QAction::triggered, this, &TPreviewBar::PrintRequested);
    AddButton(print, Qt::ToolButtonTextBesideIcon)->setObjectName("PrintButton");
    AddSeparator();
    FPrevAction = AddTurnButton(-1);
    FNextAction = AddTurnButton(1);
    FPagesLabel->setObjectName("PagesLabel");
    Row()->addSpacing(8);
    Row()->addWidget(FPagesLabel, 1);
}

QAction* TPreviewBar::AddTurnButton(int step) {
    const bool back = step < 0;
    auto* action = new QAction(SkinIcon(back ? "go-previous" : "go-next"), GetLocalizedString(back ? 505 : 506), this);
    action->setShortcuts({back ? Qt::Key_PageUp : Qt::Key_PageDown, back ? Qt::Key_Left : Qt::Key_Right});
    connect(action, &QAction::triggered, this, [this, step] { emit TurnRequested(step); });
    AddButton(action)->setObjectName(back ? "PrevButton" : "NextButton");
    return action;
}

void TPreviewBar::ShowPage(int page, int pageCount) {
    FPagesLabel->setText(QStringLiteral("%1 / %2").arg(page + 1).arg(pageCount));
    FPrevAction->setEnabled(page > 0);
    FNextAction->setEnabled(page + 1 < pageCount);
}

void TPreviewBar::FillDialog(QDialog& dialog, QWidget* preview) {
    constexpr QSize DesignedSize(624, 442);
    constexpr QSize SmallestSize(320, 240);
    dialog.setWindowTitle(GetLocalizedString(211));
    dialog.setWindowFlag(Qt::WindowMaximizeButtonHint);
    dialog.setMinimumSize(SmallestSize);
    dialog.resize(DesignedSize.expandedTo(dialog.parentWidget()->window()->size() * 0.85));
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(this);
    column->addWidget(preview, 1);
    preview->setFocus();
}
