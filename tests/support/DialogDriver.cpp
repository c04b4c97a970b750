#include "tests/support/DialogDriver.h"

#include "tests/support/Fixtures.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TDialogDriver::TDialogDriver() {
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
    FTimer.start(5);
}

TDialogDriver::~TDialogDriver() {
    EXPECT_EQ(FAnswers.size(), 0u) << "Expected dialogs did not open.";
}

TDialogDriver& TDialogDriver::Expect(std::function<void(QDialog&)> answer) {
    FAnswers.push_back(std::move(answer));
    return *this;
}

TDialogDriver& TDialogDriver::ExpectMessage(QMessageBox::StandardButton answer) {
    return Expect([this, answer](QDialog& dialog) {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box || !box->button(answer)) {
            ADD_FAILURE() << "Not the expected message: " << dialog.windowTitle();
            return dialog.reject();
        }
        FMessages << box->text();
        box->button(answer)->click();
    });
}

TDialogDriver& TDialogDriver::ExpectFileDialog(const QString& path) {
    return Expect([path](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        EXPECT_TRUE(files) << "Not a file dialog: " << dialog.windowTitle();
        if (!files || path.isEmpty())
            return dialog.reject();
        files->setOption(QFileDialog::DontConfirmOverwrite);
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
        dialog.accept();
    });
}

void TDialogDriver::Poll() {
    std::erase_if(FAnswered, [](const QPointer<QDialog>& dialog) { return !dialog || !dialog->isVisible(); });
    const QPointer dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || std::ranges::count(FAnswered, dialog))
        return;
    if (FAnswers.empty()) {
        const auto* box = qobject_cast<QMessageBox*>(dialog);
        ADD_FAILURE() << "Unexpected dialog: " << (box ? box->text() : dialog->windowTitle());
        return dialog->reject();
    }
    FAnswered.push_back(dialog);
    QObject::connect(dialog, &QDialog::finished, &FTimer, [this, dialog] { std::erase(FAnswered, dialog); });
    // Answering may open a further dialog, and a timer does not fire while its own handler runs.
    QTimer::singleShot(0, dialog, [dialog, answer = std::move(FAnswers.front())] { answer(*dialog); });
    FAnswers.pop_front();
}
