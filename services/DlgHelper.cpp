#include "services/DlgHelper.h"

#include "services/LocalizedTexts.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct TButton {
    QMessageBox::StandardButton Kind;
    int Text;
};

constexpr TButton Ok{QMessageBox::Ok, 1};
constexpr TButton Cancel{QMessageBox::Cancel, 2};
constexpr TButton Yes{QMessageBox::Yes, 4};
constexpr TButton No{QMessageBox::No, 5};
constexpr TButton Retry{QMessageBox::Retry, 10};

// The first button is the default; closing the dialog counts as the last.
int Ask(QWidget* owner, const QString& message, const QString& title, TMsgDlgType type,
        std::initializer_list<TButton> buttons) {
    constexpr QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Information,
                                           QMessageBox::Question, QMessageBox::NoIcon};
    QMessageBox box(owner ? owner->window() : QApplication::activeWindow());
    box.setIcon(icons[int(type)]);
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    for (const TButton& button : buttons)
        box.addButton(button.Kind)->setText(GetLocalizedString(button.Text));
    box.setDefaultButton(buttons.begin()->Kind);
    box.setEscapeButton(std::rbegin(buttons)->Kind);
    return box.exec();
}

TModalResult ToResult(int button) {
    if (button == Yes.Kind)
        return TModalResult::Yes;
    return button == No.Kind ? TModalResult::No : TModalResult::Cancel;
}

} // namespace

void TDlgHelper::CreateErrorDlg(QWidget* owner, const QString& message, const QString& title) {
    Ask(owner, message, title, TMsgDlgType::Error, {Ok});
}

void TDlgHelper::CreateInfoDlg(QWidget* owner, const QString& message, const QString& title) {
    Ask(owner, message, title, TMsgDlgType::Information, {Ok});
}

bool TDlgHelper::CreateYesNoDlg(QWidget* owner, const QString& message, const QString& title, TMsgDlgType type) {
    return Ask(owner, message, title, type, {Yes, No}) == Yes.Kind;
}

TModalResult TDlgHelper::CreateYesNoCancelDlg(QWidget* owner, const QString& message, const QString& title,
                                              TMsgDlgType type) {
    return ToResult(Ask(owner, message, title, type, {Yes, No, Cancel}));
}

TModalResult TDlgHelper::CreateYesCancelDlg(QWidget* owner, const QString& message, const QString& title,
                                            TMsgDlgType type) {
    return ToResult(Ask(owner, message, title, type, {Yes, Cancel}));
}

bool TDlgHelper::CreateRetryCancelDlg(QWidget* owner, const QString& message, const QString& title, TMsgDlgType type) {
    return Ask(owner, message, title, type, {Retry, Cancel}) == Retry.Kind;
}
