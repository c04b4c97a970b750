#pragma once

#include <QString>

/// Whether the one argument asks for help, as "--help" or "-h".
bool AsksForHelp(int count, char** values);

/// Prints `usage`, the lines that follow it, and where the program's manual page and user manual are.
void PrintHelp(const QString& usage, const QString& manualPage);
