#include "tools/lxprobe/DialogAnswers.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>

TDialogAnswers::TDialogAnswers(std::function<void(QDialog&)> answer) : FAnswer(std::move(answer)) {
    qApp->installEventFilter(this);
}

bool TDialogAnswers::eventFilter(QObject* watched, QEvent* event) {
    auto* dialog = event->type() == QEvent::Show ? qobject_cast<QDialog*>(watched) : nullptr;
    if (!dialog || !dialog->isModal() || dialog->inherits("QProgressDialog"))
        return false;
    if (const auto* box = qobject_cast<QMessageBox*>(dialog))
        Message = box->text();
    QTimer::singleShot(0, dialog, [this, dialog] { FAnswer(*dialog); });
    return false;
}
