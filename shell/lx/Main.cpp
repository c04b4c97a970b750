#include "shell/LMXMain.h"

#include <QApplication>

int main(int count, char** values) {
    const QApplication application(count, values);
    QApplication::setDesktopFileName(QStringLiteral("lumiscope"));
    TForm1 window(QApplication::applicationFilePath(), QApplication::arguments().value(1));
    window.show();
    return QApplication::exec();
}
