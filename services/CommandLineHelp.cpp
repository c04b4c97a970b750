#include "services/CommandLineHelp.h"

#include "services/WebAddresses.h"

#include <cstdio>
#include <cstring>

bool AsksForHelp(int count, char** values) {
    return count == 2 && (std::strcmp(values[1], "--help") == 0 || std::strcmp(values[1], "-h") == 0);
}

void PrintHelp(const QString& usage, const QString& manualPage) {
    QString text = usage + "\n\nMore is in the manual page: man " + manualPage + '\n';
    if (HasWebService())
        text += "The user manual is at " + WebAddress(ManualPageAddress).toString() + '\n';
    std::fputs(text.toLocal8Bit().constData(), stdout);
}
