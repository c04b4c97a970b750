#pragma once

#include "BuildSettings.h"

#include <QString>

inline const QString GlobalProgramName = QStringLiteral("Lumiscope");
inline const QString GlobalProductFolderName = QStringLiteral("Lumiscope");
inline const QString GlobalDocumentClassPrefix = QStringLiteral("lx.document");
inline const QString CopyrightLine = QString::fromUtf8(BuildSettings::Copyright);

inline const QString LightSkinName = QStringLiteral("LMXLight");
inline const QString DarkSkinName = QStringLiteral("LMXDark");

/// Set by ApplySkin.
inline QString GlobalSkinName = LightSkinName;

/// An index into LanguageCodes.
inline int GlobalLanguageIndex = 0;
