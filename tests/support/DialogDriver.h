#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

/// Answers the modal dialogs that a test causes, in order. A dialog too many, or one too few, fails the test.
class TDialogDriver {
public:
    TDialogDriver();
    ~TDialogDriver();

    /// `answer` must see to it that the dialog closes.
    TDialogDriver& Expect(std::function<void(QDialog& dialog)> answer);
    TDialogDriver& ExpectMessage(QMessageBox::StandardButton answer = QMessageBox::Ok);

    /// Chooses `path` in a file dialog, agreeing to replace it; an empty path cancels.
    TDialogDriver& ExpectFileDialog(const QString& path);

    bool IsDone() const { return FAnswers.empty(); }

    /// The texts of the message boxes answered so far.
    const QStringList& Messages() const { return FMessages; }

private:
    void Poll();

    QTimer FTimer;
    std::deque<std::function<void(QDialog&)>> FAnswers;
    std::vector<QPointer<QDialog>> FAnswered;
    QStringList FMessages;
};
