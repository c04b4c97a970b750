#include "services/FindDialog.h"

#include "services/LocalizedTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

TFindDialog::TFindDialog(QWidget* owner)
    : QDialog(owner), FText(new QLineEdit), FWholeWord(new QCheckBox(GetLocalizedString(413))),
      FMatchCase(new QCheckBox(GetLocalizedString(414))), FUp(new QRadioButton(GetLocalizedString(416))) {
    setWindowTitle(GetLocalizedString(30));

    auto* down = new QRadioButton(GetLocalizedString(417));
    down->setChecked(true);
    auto* direction = new QGroupBox(GetLocalizedString(415));
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(FUp);
    directions->addWidget(down);

    auto* find = new QPushButton(GetLocalizedString(31));
    find->setDefault(true);
    find->setEnabled(false);
    auto* cancel = new QPushButton(GetLocalizedString(2));

    auto* term = new QHBoxLayout;
    // A nested layout would take the grid's spacing, which is none when its two directions differ.
    constexpr int LabelSpacing = 6;
    term->setSpacing(LabelSpacing);
    term->addWidget(new QLabel(GetLocalizedLabel(412)));
    term->addWidget(FText);
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(12);
    grid->addLayout(term, 0, 0, 1, 2);
    grid->addWidget(FWholeWord, 1, 0, Qt::AlignBottom);
    grid->addWidget(FMatchCase, 2, 0);
    grid->addWidget(direction, 1, 1, 2, 1);
    grid->addWidget(find, 0, 2);
    grid->addWidget(cancel, 1, 2, Qt::AlignTop);

    connect(FText, &QLineEdit::textChanged, find, [find](const QString& text) { find->setDisabled(text.isEmpty()); });
    connect(find, &QPushButton::clicked, this, [this] { emit FindRequested(Request()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The keys of the main window's Find Next and Find Previous work here too.
    for (const bool backward : {false, true}) {
        connect(new QShortcut(backward ? Qt::SHIFT | Qt::Key_F3 : QKeyCombination(Qt::Key_F3), this),
                &QShortcut::activated, this, [this, find, backward] {
                    if (!find->isEnabled())
                        return;
                    TFindRequest request = Request();
                    request.Backward = backward;
                    emit FindRequested(request);
                });
    }
}

void TFindDialog::Open(const QString& suggestion) {
    if (!suggestion.isEmpty())
        FText->setText(suggestion);
    FText->selectAll();
    FText->setFocus();
    show();
    raise();
    activateWindow();
}

TFindRequest TFindDialog::Request() const {
    return {FText->text(), FMatchCase->isChecked(), FWholeWord->isChecked(), FUp->isChecked()};
}
