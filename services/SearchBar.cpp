#include "services/SearchBar.h"

#include "services/LocalizedTexts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TSearchBar::TSearchBar(QWidget* parent) : TToolStrip(parent), FEdit(new QLineEdit) {
    constexpr int editWidth = 220;
    FEdit->setMaximumWidth(editWidth);
    Row()->addSpacing(4);
    Row()->addWidget(new QLabel(GetLocalizedLabel(3)));
    Row()->addSpacing(4);
    Row()->addWidget(FEdit, 1);
    connect(AddButton("search-back", GetLocalizedString(32)), &QToolButton::clicked, this, &TSearchBar::BackRequested);
    connect(AddButton("search-forward", GetLocalizedString(31)), &QToolButton::clicked, this,
            &TSearchBar::ForwardRequested);
    Row()->addStretch();
    FEdit->installEventFilter(this);
    connect(FEdit, &QLineEdit::returnPressed, this, [this] {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            emit BackRequested();
        else
            emit ForwardRequested();
    });
}

bool TSearchBar::eventFilter(QObject* watched, QEvent* event) {
    // The box would take the key and copy nothing; left to the window, it copies what was found.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy) &&
        !FEdit->hasSelectedText()) {
        event->ignore();
        return true;
    }
    return TToolStrip::eventFilter(watched, event);
}

QString TSearchBar::Term() const {
    return FEdit->text();
}

void TSearchBar::FocusEdit() {
    FEdit->setFocus();
    FEdit->selectAll();
}
