#pragma once

#include <QIcon>

/// Gives the application the style and palette of a skin. Any name but the dark skin's means the light one.
void ApplySkin(const QString& name);

bool IsDarkSkin();

/// What lies behind a sheet of paper, in every view that shows one.
QColor DeskColor();

/// The picture lib/icons/<name>.svg, sharp at any size. Its "currentColor" is the skin's text colour.
QIcon SkinIcon(const QString& name);

/// Our own picture. ApplySkin puts it on the title bar of every window.
QIcon ProgramIcon();
