#pragma once

#include "image/core/Codec.h"

class QIcon;

// The desktop's icons as images. These need a QGuiApplication, and its thread.

/// The icon at the desktop's usual size, with its transparency. Empty for a null icon.
TIEBitmap HICONToIEBitmap(const QIcon& icon);

/// Writes an icon file of one image. False, with nothing written, for a null icon.
bool WriteIconToStream(TByteWriter& out, const QIcon& icon);

/// The icon that the theme has for the file's type. Empty when it has none.
TIEBitmap LoadFileShellIcon(const QString& path);
