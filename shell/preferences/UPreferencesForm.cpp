#include "shell/preferences/UPreferencesForm.h"

#include "services/DlgHelper.h"
#include "services/LocalizedTexts.h"
#include "services/WebAddresses.h"
#include "shell/preferences/AssociationList.h"
#include "shell/preferences/INIPreferencesHandler.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

constexpr std::pair<bool TINIPreferencesHandler::*, int> Switches[] = {
    {&TINIPreferencesHandler::Pref_HideInfo, 133},
    {&TINIPreferencesHandler::Pref_HideStatusBar, 134},
    {&TINIPreferencesHandler::Pref_RememberWindowPosition, 135},
    {&TINIPreferencesHandler::Pref_AllowVersionCheck, 136},
    {&TINIPreferencesHandler::Pref_UseDirectDraw, 137},
};

// By language index.
constexpr const char* LanguageNames[] = {
    "English",
    "中國傳統 (Chinese Traditional)",
    "中國簡化 (Chinese Simplified)",
    "Français (French)",
    "Deutsch (German)",
    "Español (Spanish)",
    "Polish (Polski)",
    "Czech (Čeština)",
};

} // namespace

TPreferencesForm::TPreferencesForm(QWidget* owner, const TINIPreferencesHandler& preferences,
                                   const QString& programPath)
    : QDialog(owner), LanguageComboBox(new QComboBox), FAssociations(new TAssociationList(programPath)),
      FP_InitialLanguageCode(std::max(0, preferences.Pref_LocalizationCode)) {
    setWindowTitle(GlobalProgramName + u' ' + GetLocalizedString(20));
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(GetLocalizedString(1), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(GetLocalizedString(2), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addWidget(CreateGeneralGroup(preferences));
    column->addLayout(CreateLanguageRow());
    column->addLayout(CreateAssociationHeader());
    column->addWidget(FAssociations, 1);
    column->addWidget(buttons);
    resize(sizeHint().expandedTo({500, 540}));
}

QWidget* TPreferencesForm::CreateGeneralGroup(const TINIPreferencesHandler& preferences) {
    auto* group = new QGroupBox(GetLocalizedString(132));
    auto* column = new QVBoxLayout(group);
    for (const auto& [field, text] : Switches) {
        auto* box = FSwitches.emplace_back(new QCheckBox(GetLocalizedString(text)));
        box->setChecked(preferences.*field);
        // Without a service the check never runs; the stored choice is kept for a build that has one.
        if (field == &TINIPreferencesHandler::Pref_AllowVersionCheck && !HasWebService()) {
            box->setChecked(false);
            box->setEnabled(false);
            box->setToolTip(GetLocalizedString(833));
        }
        column->addWidget(box);
    }
    return group;
}

QLayout* TPreferencesForm::CreateLanguageRow() {
    for (const char* name : LanguageNames)
        LanguageComboBox->addItem(QString::fromUtf8(name));
    LanguageComboBox->setCurrentIndex(FP_InitialLanguageCode);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(GetLocalizedLabel(348)));
    row->addWidget(LanguageComboBox, 1);
    return row;
}

QLayout* TPreferencesForm::CreateAssociationHeader() {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(GetLocalizedLabel(138)), 1);
    for (const bool checked : {true, false}) {
        auto* button = new QPushButton(GetLocalizedString(checked ? 139 : 140));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, checked] { FAssociations->CheckAll(checked); });
        row->addWidget(button);
    }
    return row;
}

void TPreferencesForm::CopyTo(TINIPreferencesHandler& preferences) const {
    for (size_t index = 0; index < FSwitches.size(); ++index) {
        if (FSwitches[index]->isEnabled())
            preferences.*Switches[index].first = FSwitches[index]->isChecked();
    }
    preferences.Pref_LocalizationCode = LanguageComboBox->currentIndex();
}

void TPreferencesForm::PerformUpdates() const {
    FAssociations->Apply();
}

bool TPreferencesForm::ShouldRestartAfterLanguageChange() const {
    return LanguageComboBox->currentIndex() != FP_InitialLanguageCode;
}

void TPreferencesForm::accept() {
    if (!ShouldRestartAfterLanguageChange() ||
        TDlgHelper::CreateYesCancelDlg(this, GetLocalizedString(350), GetLocalizedString(349),
                                       TMsgDlgType::Information) == TModalResult::Yes)
        QDialog::accept();
}
