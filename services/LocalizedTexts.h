#pragma once

#include <QString>
#include <array>

/// The languages by their index. Each has the table lib/texts/<code>.txt.
inline constexpr std::array<const char*, 8> LanguageCodes = {"en", "zh_TW", "zh_CN", "fr", "de", "es", "pl", "cs"};

/// The numbered text in the current language, else in English, else empty.
QString GetLocalizedString(int id);
