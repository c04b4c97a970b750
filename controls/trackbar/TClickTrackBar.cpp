#include "controls/trackbar/TClickTrackBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

TTrackBar::TTrackBar(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

void TTrackBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QSlider::mousePressEvent(event);
    FIsMouseDown = true;
    JumpTo(event->pos());

    // With few steps the thumb may not have come under the pointer; the click must not then move it by a page.
    const int step = pageStep();
    setPageStep(0);
    QSlider::mousePressEvent(event);
    setRepeatAction(SliderNoAction);
    setPageStep(step);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent* event) {
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) {
        emit MouseUp();
        FIsMouseDown = false;
    }
}

void TTrackBar::JumpTo(QPoint point) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (thumb.contains(point))
        return;
    const QRect channel = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPoint offset = point - channel.topLeft() - QPoint(thumb.width() / 2, thumb.height() / 2);
    const QSize span = channel.size() - thumb.size();
    const bool horizontal = orientation() == Qt::Horizontal;
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), horizontal ? offset.x() : offset.y(),
                                             horizontal ? span.width() : span.height(), option.upsideDown));
}
