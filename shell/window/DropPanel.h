#pragma once

#include <QWidget>

class TIconView;

/// What the main window shows until a file is open: an invitation to drop one.
class TDropPanel : public QWidget {
public:
    TDropPanel();

    /// Lights the picture up while a file is dragged over the window.
    void SetHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TIconView* FPicture;
};
