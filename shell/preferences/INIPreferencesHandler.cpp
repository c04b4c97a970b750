#include "shell/preferences/INIPreferencesHandler.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "platform/desktop/KeyFile.h"
#include "services/FolderHelper.h"
#include "services/LocalizedTexts.h"

#include <QDir>

namespace {

const QString Section = QStringLiteral("Prefs");
const QString DateFormat = QStringLiteral("M/d/yyyy");
constexpr int DaysBetweenPrompts = 7;

int ReadInteger(const TKeyFile& file, const char* key, int fallback) {
    const QString text = file.Value(Section, key);
    bool valid = false;
    const int value = text.toInt(&valid, text.startsWith(u"0x", Qt::CaseInsensitive) ? 16 : 10);
    return valid ? value : fallback;
}

} // namespace

TINIPreferencesHandler::TINIPreferencesHandler() {
    UpdateCheckDate();
    const QString folder = TFolderHelper::GetLMXConfigFolder();
    if (folder.isEmpty())
        return;
    INIPrefPath = folder + "prefs.ini";
    QDir().mkpath(folder);
    // Earlier versions kept the file in the per-user data folder.
    if (const QString old = TFolderHelper::GetLMXUserFolder() + "prefs.ini";
        !QFileInfo::exists(INIPrefPath) && QFileInfo(old).isFile() && !QFile::rename(old, INIPrefPath))
        qCDebug(Log) << "Cannot move" << old << "to" << INIPrefPath;
    FINIFileWasFound = QFileInfo::exists(INIPrefPath);
    if (FINIFileWasFound)
        GetPreferencesFromFile();
}

void TINIPreferencesHandler::GetPreferencesFromFile() {
    const TKeyFile file = TKeyFile::LoadOrEmpty(INIPrefPath);
    Pref_HideInfo = ReadInteger(file, "HideInfo", 0) != 0;
    Pref_HideStatusBar = ReadInteger(file, "HideStatusBar", 0) != 0;
    Pref_RememberWindowPosition = ReadInteger(file, "RememberWindowPosition", 1) == 1;
    Pref_AllowVersionCheck = ReadInteger(file, "AllowUpdateCheck", 0) != 0;
    if (const QString date = file.Value(Section, "UpdateCheckDate"); QDate::fromString(date, DateFormat).isValid())
        Pref_UpdateCheckDate = date;
    Pref_WindowIsMaximized = ReadInteger(file, "WindowIsMaximized", 0) != 0;
    Pref_WindowsXPosition = ReadInteger(file, "WindowXPosition", 0);
    Pref_WindowsYPosition = ReadInteger(file, "WindowYPosition", 0);
    Pref_WindowWidth = ReadInteger(file, "WindowWidth", Pref_WindowWidth);
    Pref_WindowHeight = ReadInteger(file, "WindowHeight", Pref_WindowHeight);
    Pref_UseDirectDraw = ReadInteger(file, "UseDirectDraw", 0) != 0;
    Pref_Skin = file.Value(Section, "Skin", LightSkinName);
    FPrefLocalizationCodeFound = !file.Value(Section, "LocCode").isEmpty();
    Pref_LocalizationCode = ReadInteger(file, "LocCode", 0);
    if (Pref_LocalizationCode >= int(LanguageCodes.size()))
        Pref_LocalizationCode = 0;
}

bool TINIPreferencesHandler::SavePreferencesToFile() const {
    if (INIPrefPath.isEmpty())
        return false;
    TKeyFile file;
    const auto writeInteger = [&](const char* key, int value) { file.SetValue(Section, key, QString::number(value)); };
    writeInteger("HideInfo", Pref_HideInfo);
    writeInteger("HideStatusBar", Pref_HideStatusBar);
    writeInteger("RememberWindowPosition", Pref_RememberWindowPosition);
    writeInteger("AllowUpdateCheck", Pref_AllowVersionCheck);
    file.SetValue(Section, "UpdateCheckDate", Pref_UpdateCheckDate);
    writeInteger("WindowIsMaximized", Pref_WindowIsMaximized);
    writeInteger("WindowXPosition", Pref_WindowsXPosition);
    writeInteger("WindowYPosition", Pref_WindowsYPosition);
    writeInteger("WindowWidth", Pref_WindowWidth);
    writeInteger("WindowHeight", Pref_WindowHeight);
    writeInteger("UseDirectDraw", Pref_UseDirectDraw);
    file.SetValue(Section, "Skin", Pref_Skin);
    writeInteger("LocCode", Pref_LocalizationCode);
    try {
        // Every start and every close saves; the disk is waited for only when something has changed.
        if (file != TKeyFile::LoadOrEmpty(INIPrefPath))
            file.Save(INIPrefPath);
        return true;
    } catch (const EError& error) {
        qCDebug(Log) << "TINIPreferencesHandler Error: Couldn't write to preferences INI file" << error.Message();
        return false;
    }
}

void TINIPreferencesHandler::UpdateCheckDate() {
    Pref_UpdateCheckDate = QDate::currentDate().addDays(DaysBetweenPrompts).toString(DateFormat);
}

QDate TINIPreferencesHandler::GetDateFromString(const QString& text) {
    const QDate date = QDate::fromString(text, DateFormat);
    return date.isValid() ? date : QDate::currentDate();
}
