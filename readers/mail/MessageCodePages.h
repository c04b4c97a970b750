#pragma once

#include "base/Bytes.h"

#include <QString>

QString CharsetOfCodePage(int codePage);

/// 0 when the name is unknown.
int GetCodePageFromString(const QString& charset);

/// The code page of the 8-bit texts of a message that does not name it; 0 when the hints say nothing.
int GuessAnsiCodePage(int internetCodePage, int locale);

/// Decodes 8-bit text. Without a code page it is UTF-8 if it is valid, else Windows-1252.
QString DecodeMessageText(TBytes bytes, int codePage);
