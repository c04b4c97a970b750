#include "services/ProgressIndicator.h"

#include <QPainter>
#include <QProgressBar>

namespace {

constexpr int Size = 16;
constexpr int Spokes = 8;
constexpr int StepMilliseconds = 100;

} // namespace

TProgressIndicator::TProgressIndicator(QWidget* parent) : QWidget(parent) {
    setFixedSize(Size, Size);
}

void TProgressIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().windowText(), 1.8, Qt::SolidLine, Qt::RoundCap));
    painter.translate(Size / 2.0, Size / 2.0);
    painter.rotate(360.0 * FStep / Spokes);
    for (int spoke = 1; spoke <= Spokes; ++spoke) {
        painter.rotate(360.0 / Spokes);
        painter.setOpacity(double(spoke) / Spokes);
        painter.drawLine(QLineF(0, Size / 4.0, 0, Size / 2.0 - 1));
    }
}

void TProgressIndicator::showEvent(QShowEvent*) {
    FTimer.start(StepMilliseconds, this);
}

void TProgressIndicator::hideEvent(QHideEvent*) {
    FTimer.stop();
}

void TProgressIndicator::timerEvent(QTimerEvent*) {
    FStep = (FStep + 1) % Spokes;
    update();
}

QProgressBar* CreateProgressBar() {
    constexpr int Width = 340;
    auto* bar = new QProgressBar;
    bar->setMinimumWidth(Width);
    bar->setTextVisible(false);
    return bar;
}
