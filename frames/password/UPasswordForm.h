#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

/// Asks for the password of a document or an archive.
class TPasswordForm : public QDialog {
    Q_OBJECT

public:
    explicit TPasswordForm(QWidget* owner);

    /// Says that the password given before was wrong.
    void ShowRefusal();

    QString GetPasswordString() const;

    /// Shows the form; nothing when the user cancels.
    std::optional<QString> Ask();

private:
    QLineEdit* FEdit;
    QLabel* FRefusalLabel;
};
