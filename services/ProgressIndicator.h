#pragma once

#include <QBasicTimer>
#include <QWidget>

class QProgressBar;

/// A small wheel that turns for as long as it is shown.
class TProgressIndicator : public QWidget {
public:
    explicit TProgressIndicator(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    QBasicTimer FTimer;
    int FStep = 0;
};

/// The bar that every window with work under way shows.
QProgressBar* CreateProgressBar();
