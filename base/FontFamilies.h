#pragma once

#include <QStringList>

/// A font that a file names, followed by the faces of its measures that may stand in for it, nearest first. For the
/// main thread only.
QStringList FontFamilies(const QString& font);
