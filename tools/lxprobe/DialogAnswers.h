#pragma once

#include <QDialog>
#include <QObject>
#include <QString>

#include <functional>

/// Answers each modal dialog that the window shows, since nobody is there to, and remembers the last message.
class TDialogAnswers : public QObject {
public:
    explicit TDialogAnswers(std::function<void(QDialog&)> answer);

    QString Message;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::function<void(QDialog&)> FAnswer;
};
