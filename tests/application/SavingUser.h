#pragma once

#include <QStringList>
#include <QTimer>

class QDialog;
class QFileDialog;

/// Takes whatever dialogs a save brings up to their end, in whichever order they come, and notes the errors shown.
class TSavingUser {
public:
    /// Chooses `target` where a file is asked for, and its folder where a folder is. An empty one cancels.
    explicit TSavingUser(const QString& target);

    QStringList Errors;
    QStringList OfferedExtensions; ///< The first of each file type that a file dialog listed.

private:
    void Answer(QDialog& dialog);
    void ChooseFile(QFileDialog& dialog);
    void ChoosePreferences(QDialog& dialog) const;
    void Convert(QDialog& dialog);

    QString FTarget;
    bool FConversionStarted = false;
    QTimer FTimer;
};

/// Clicks the visible button that has the numbered text as its caption, with or without an ellipsis, if it is enabled.
bool ClickButton(const QWidget& parent, int text);
