#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int count, char** values) {
    const QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR"})
        qputenv(name, home.path().toUtf8());
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "LANGUAGE"})
        qunsetenv(name);
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");

    testing::InitGoogleTest(&count, values);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QApplication application(count, values);
    return RUN_ALL_TESTS();
}
