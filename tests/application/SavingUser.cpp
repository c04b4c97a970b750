#include "tests/application/SavingUser.h"

#include "frames/archive/UArchiveExtractForm.h"
#include "frames/av/UAVConvertForm.h"
#include "services/LocalizedTexts.h"
#include "shell/preferences/UPreferencesForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

enum TText { OkText = 1, ConvertText = 202 };

} // namespace

bool ClickButton(const QWidget& parent, int text) {
    for (QAbstractButton* button : parent.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->isEnabled() &&
            button->text().remove("...") == GetLocalizedString(text).remove("...")) {
            button->click();
            return true;
        }
    }
    return false;
}

TSavingUser::TSavingUser(const QString& target) : FTarget(target) {
    // An answer may open a further dialog, and a timer does not fire while its own handler runs.
    const auto answer = [this] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            Answer(*dialog);
    };
    FTimer.callOnTimeout([this, answer] { QTimer::singleShot(0, &FTimer, answer); });
    FTimer.start(5);
}

void TSavingUser::Answer(QDialog& dialog) {
    if (const auto* box = qobject_cast<QMessageBox*>(&dialog)) {
        if (box->icon() == QMessageBox::Critical)
            Errors << box->text();
        box->defaultButton()->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(&dialog)) {
        ChooseFile(*files);
    } else if (dynamic_cast<TPreferencesForm*>(&dialog)) {
        ChoosePreferences(dialog);
    } else if (dynamic_cast<TAVConvertForm*>(&dialog)) {
        Convert(dialog);
    } else if (dynamic_cast<TArchiveExtractForm*>(&dialog)) {
        ClickButton(dialog, OkText);
    }
}

void TSavingUser::ChooseFile(QFileDialog& dialog) {
    for (const QString& filter : dialog.nameFilters())
        OfferedExtensions << filter.section("*.", 1, 1).remove(u')').trimmed();
    OfferedExtensions.removeDuplicates();
    if (FTarget.isEmpty())
        return dialog.reject();
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString path = dialog.fileMode() == QFileDialog::Directory ? QFileInfo(FTarget).path() : FTarget;
    dialog.findChild<QLineEdit*>("fileNameEdit")->setText(path);
    static_cast<QDialog&>(dialog).accept();
}

void TSavingUser::ChoosePreferences(QDialog& dialog) const {
    if (FTarget.endsWith(u"mimeapps.list"))
        dialog.findChild<QTreeWidget*>()->findItems("pdf", Qt::MatchExactly).at(0)->setCheckState(0, Qt::Checked);
    dialog.accept();
}

// After a failure the dialog is back at its settings.
void TSavingUser::Convert(QDialog& dialog) {
    auto* pages = dialog.findChild<QTabWidget*>();
    if (!std::exchange(FConversionStarted, true)) {
        dialog.findChild<QLineEdit*>()->setText(QFileInfo(FTarget).path());
        pages->setCurrentIndex(FTarget.endsWith(u".mp4") ? 0 : 1);
        ClickButton(dialog, ConvertText);
    } else if (pages->isVisible()) {
        dialog.reject();
    } else {
        ClickButton(dialog, OkText);
    }
}
