#pragma once

#include <QString>

/// Whether the font puts signs of its own where other fonts have letters.
bool IsSymbolFont(const QString& font);

/// The Unicode signs for text in such a font, whose codes are stored as they are or from U+F000 on.
QString SymbolsToUnicode(QString text, const QString& font);
