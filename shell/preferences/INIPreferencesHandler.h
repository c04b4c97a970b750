#pragma once

#include "services/LMXConstants.h"

#include <QDate>

/// The user's preferences, read from prefs.ini in the per-user configuration folder when the object is made.
class TINIPreferencesHandler {
public:
    TINIPreferencesHandler();

    /// Both describe the file as it was at the start.
    bool INIFileWasFound() const { return FINIFileWasFound; }
    bool Pref_LocalizationCodeFound() const { return FPrefLocalizationCodeFound; }

    /// Replaces the whole file. False, with the old file untouched, when that fails.
    bool SavePreferencesToFile() const;

    /// Puts the next automatic update prompt off for a week.
    void UpdateCheckDate();

    /// Reads "m/d/yyyy"; anything else is today.
    static QDate GetDateFromString(const QString& text);

    bool Pref_HideInfo = false;
    bool Pref_HideStatusBar = false;
    bool Pref_RememberWindowPosition = true;
    bool Pref_AllowVersionCheck = false;
    QString Pref_UpdateCheckDate;
    bool Pref_WindowIsMaximized = false;
    int Pref_WindowsXPosition = 0;
    int Pref_WindowsYPosition = 0;
    int Pref_WindowWidth = 800;
    int Pref_WindowHeight = 600;
    bool Pref_UseDirectDraw = true;
    QString Pref_Skin = LightSkinName;
    int Pref_LocalizationCode = 0;

private:
    void GetPreferencesFromFile();

    QString INIPrefPath;
    bool FINIFileWasFound = false;
    bool FPrefLocalizationCodeFound = false;
};
