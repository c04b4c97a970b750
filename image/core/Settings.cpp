#include "image/core/Settings.h"

#include "base/Rounding.h"

#include <QGuiApplication>
#include <QScreen>

TIEDavadOvGlobalSettings::TIEDavadOvGlobalSettings() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        SystemDPIX = Round(screen->logicalDotsPerInchX() * screen->devicePixelRatio());
        SystemDPIY = Round(screen->logicalDotsPerInchY() * screen->devicePixelRatio());
    }
}
