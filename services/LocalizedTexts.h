#pragma once

#include <QString>
#include <array>

/// The languages by their index. Each has the table lib/texts/<code>.txt.
inline constexpr std::array<const char*, 8> LanguageCodes = {"en", "zh_TW", "zh_CN", "fr", "de", "es", "pl", "cs"};

/// The numbered text in the current language, else in English, else empty.
QString GetLocalizedString(int id);

/// The text followed by a colon, for a label.
QString GetLocalizedLabel(int id);

/// The text followed by three dots, for a command that opens a dialog.
QString GetLocalizedCommand(int id);

/// The index that suits the user's desktop, or a language tag such as "de-AT".
int GetLanguageIndexFromUILanguage();
int GetLanguageIndex(const QString& languageTag);

/// Sets GlobalLanguageIndex, and makes Qt's own dialogs and the default locale follow it.
void ApplyLanguage(int index);
