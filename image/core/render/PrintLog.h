#pragma once

#include <QString>

/// Starts a text file in which drawing for a printer notes its steps. An empty name ends the log. Throws EFileError.
void SetPrintLogFile(const QString& fileName);

/// Adds a line with the date and the time, if there is a log.
void WritePrintLog(const QString& text);
