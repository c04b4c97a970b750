#pragma once

#include <QRect>

/// In the desktop's coordinates, as Qt counts them.
struct TWindowArea {
    QRect Client;
    QRect Frame;
};

/// The window that has the keyboard; null areas when there is none. Only X11 tells of other programs' windows.
TWindowArea ActiveWindowArea();
