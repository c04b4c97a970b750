#include "base/FileNames.h"
#include "kindprobe/UnknownFileDialog.h"
#include "services/CommandLineHelp.h"
#include "services/WebAddresses.h"

#include <QApplication>

int main(int count, char** values) {
    if (AsksForHelp(count, values)) {
        PrintHelp(HasWebService() ? "Usage: kindprobe FILE\n"
                                    "Offers to look the extension of FILE up on the web, or to choose a program "
                                    "that opens FILE."
                                  : "Usage: kindprobe FILE\nOffers to choose a program that opens FILE.",
                  "kindprobe");
        return 0;
    }
    if (count < 2)
        return -1;
    // Qt is not shown the arguments, so that it takes no file name for an option of its own.
    int programNameOnly = 1;
    const QApplication application(programNameOnly, values);
    QApplication::setDesktopFileName(QStringLiteral("kindprobe"));
    QStringList arguments;
    for (int i = 1; i < count; ++i)
        arguments << DecodeFileName(values[i]);
    ShowUnknownFileDialog(arguments);
    return 0;
}
