#pragma once

#include <QString>

/// The name's part from its last dot on, dot included and case kept; empty when there is none.
QString ExtractFileExt(const QString& path);

/// ExtractFileExt in lower case, for comparing.
QString LowerFileExt(const QString& path);

/// Makes a name from inside a file safe to put into a folder: its last component, without control characters,
/// short enough for the file system. Gives `fallback` when nothing usable is left.
QString SafeFileName(const QString& name, const QString& fallback);

/// `base` + `extension`, or where that is taken, the first free one of `base`-1, `base`-2... + `extension`.
QString UnusedPath(const QString& base, const QString& extension = {});

/// The path of `name` in the `lib` folder beside the running program.
QString LibraryPath(const QString& name = {});
