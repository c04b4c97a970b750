#pragma once

#include <QDialog>

/// Greets the user at the first start after an update.
class TUpgradeNotificationForm : public QDialog {
    Q_OBJECT

public:
    explicit TUpgradeNotificationForm(QWidget* owner);
};
