#pragma once

#include "services/LocalizedTexts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

/// A default button that accepts the dialog, and Cancel.
inline QDialogButtonBox* CreateDialogButtons(QDialog& dialog, const QString& acceptCaption) {
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(acceptCaption, QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(GetLocalizedString(2), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
