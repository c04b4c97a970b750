#pragma once

#include "image/core/FileTypes.h"

#include <QString>

// Outside libraries that add image formats to the registry. On the main thread only, and never during a load.

/// The type of every format of the camera RAW plug-in "dcrawlib.so".
constexpr TIOFileType ftPLUGIN_DCRAW = ioFirstPlugin;

/// Registers the formats of a library, and returns the type of the last one. ioUnknown when the library is no
/// plug-in, or one of that file name is loaded already. A relative name counts from the program's lib folder.
TIOFileType LoadFormatPlugin(const QString& fileName);

void UnloadFormatPlugins();
