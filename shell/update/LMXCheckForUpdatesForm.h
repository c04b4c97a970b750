#pragma once

#include "shell/update/LMXVersionThread.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;

/// Checks for an update and offers it. Accepted means that the user wants it installed.
class TCheckForUpdatesForm : public QDialog {
    Q_OBJECT

public:
    /// With a `known` answer it makes no check of its own.
    TCheckForUpdatesForm(QWidget* owner, const std::optional<TVersionAnswer>& known);

    /// Nothing while the check is under way.
    const std::optional<TVersionAnswer>& Answer() const { return FAnswer; }

private:
    void BuildLayout();
    void VersionCheckComplete(const TVersionAnswer& answer);
    void ShowOutcome(const QString& message, int buttonText);
    void ProcessUpdateIsAvailable();

    std::optional<TVersionAnswer> FAnswer;
    QLabel* TitleLabel;
    QLabel* StatusLabel;
    QProgressBar* FProgress;
    QPlainTextEdit* FNotes;
    QPushButton* CancelButton;
    QPushButton* YesButton;
};
