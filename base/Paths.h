#pragma once

#include <QStandardPaths>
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

/// The user's home folder: as the environment names it, else as the user database gives it, in which case the
/// environment is told too, so that Qt's folders and the programs that we start agree. Empty when the user has none.
QString UserHome();

/// QStandardPaths::writableLocation, or empty when the user has no home: nothing is then kept of them.
QString UserFolder(QStandardPaths::StandardLocation location);
