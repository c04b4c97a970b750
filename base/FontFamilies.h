#pragma once

#include <QStringList>

/// A font that a file names, followed by the installed one that is most like it. For the main thread only.
QStringList FontFamilies(const QString& font);
