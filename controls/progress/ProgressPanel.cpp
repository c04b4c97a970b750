#include "controls/progress/ProgressPanel.h"

#include "services/LocalizedTexts.h"
#include "services/ProgressIndicator.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

QLayout* Centred(QWidget* first, QWidget* second) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(first);
    row->addWidget(second);
    row->addStretch();
    return row;
}

} // namespace

TProgressPanel::TProgressPanel(const QString& gotoFolderCaption, QWidget* parent)
    : QWidget(parent), FIndicator(new TProgressIndicator), FLabel(new QLabel), FBar(CreateProgressBar()),
      FCancelButton(new QPushButton) {
    constexpr int Spacing = 10;
    auto* gotoFolderButton = new QPushButton(gotoFolderCaption);
    connect(FCancelButton, &QPushButton::clicked, this, &TProgressPanel::CancelClicked);
    connect(gotoFolderButton, &QPushButton::clicked, this, &TProgressPanel::GotoFolderClicked);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(Spacing);
    layout->addStretch();
    layout->addLayout(Centred(FIndicator, FLabel));
    layout->addWidget(FBar);
    layout->addLayout(Centred(FCancelButton, gotoFolderButton));
    layout->addStretch();
}

void TProgressPanel::ShowWorking(const QString& activity) {
    FIndicator->show();
    FLabel->setText(activity + "...");
    FBar->setValue(0);
    FCancelButton->setText(GetLocalizedString(2));
}

void TProgressPanel::SetPercent(int percent) {
    FBar->setValue(percent);
}

void TProgressPanel::ShowEnded(const QString& outcome, bool succeeded) {
    FIndicator->hide();
    FLabel->setText(outcome);
    FBar->setValue(succeeded ? FBar->maximum() : 0);
    FCancelButton->setText(GetLocalizedString(1));
    FCancelButton->setFocus();
}
