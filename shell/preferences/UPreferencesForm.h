#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class TAssociationList;
class TINIPreferencesHandler;

/// The preferences dialog. It works on copies; nothing changes until its owner asks for the results.
class TPreferencesForm : public QDialog {
    Q_OBJECT

public:
    TPreferencesForm(QWidget* owner, const TINIPreferencesHandler& preferences, const QString& programPath);

    void CopyTo(TINIPreferencesHandler& preferences) const;

    /// Writes the file associations. Throws EFileError.
    void PerformUpdates() const;

    bool ShouldRestartAfterLanguageChange() const;

    /// Asks first, when a new language needs a restart.
    void accept() override;

private:
    QWidget* CreateGeneralGroup(const TINIPreferencesHandler& preferences);
    QLayout* CreateLanguageRow();
    QLayout* CreateAssociationHeader();

    std::vector<QCheckBox*> FSwitches;
    QComboBox* LanguageComboBox;
    TAssociationList* FAssociations;
    int FP_InitialLanguageCode;
};
