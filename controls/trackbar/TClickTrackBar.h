#pragma once

#include <QSlider>

/// A slider whose thumb jumps to a click beside it, and is dragged on from there.
class TTrackBar : public QSlider {
    Q_OBJECT

public:
    explicit TTrackBar(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    /// True from before a click changes the value until after MouseUp.
    bool IsMouseDown() const { return FIsMouseDown; }

signals:
    /// The left button was released, whether or not the value changed.
    void MouseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void JumpTo(QPoint point);

    bool FIsMouseDown = false;
};
