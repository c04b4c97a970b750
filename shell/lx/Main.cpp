#include "base/FileNames.h"
#include "services/CommandLineHelp.h"
#include "shell/LMXMain.h"

#include <QApplication>

int main(int count, char** values) {
    if (AsksForHelp(count, values)) {
        PrintHelp("Usage: lx [FILE]\n"
                  "Shows FILE in the window that suits its kind, beside a panel that describes it. Without FILE the\n"
                  "window waits for a file to be opened or dropped on it.",
                  "lx");
        return 0;
    }
    const QApplication application(count, values);
    QApplication::setDesktopFileName(QStringLiteral("lumiscope"));
    // Qt's own list of the arguments would turn the bytes of a name that are not UTF-8 into others.
    TForm1 window(QApplication::applicationFilePath(), count > 1 ? DecodeFileName(values[1]) : QString());
    window.show();
    return QApplication::exec();
}
