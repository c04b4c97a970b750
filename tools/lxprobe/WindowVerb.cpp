#include "base/Errors.h"
#include "frames/UContentFrame.h"
#include "shell/LMXMain.h"
#include "tools/lxprobe/DialogAnswers.h"
#include "tools/lxprobe/Verbs.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

namespace {

// Time for frames that draw in the background, before a picture is taken.
constexpr int SettleMilliseconds = 1500;

void WritePreferences(QStringList& arguments) {
    TINIPreferencesHandler preferences;
    preferences.Pref_Skin = TakeOption(arguments, "--skin", "light") == u"dark" ? DarkSkinName : LightSkinName;
    preferences.Pref_LocalizationCode = TakeOption(arguments, "--language", "0").toInt();
    preferences.SavePreferencesToFile();
}

void WaitUntilPainted(QWidget& window) {
    while (!window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
}

void Wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QJsonArray ToJson(const TFileInfo& info) {
    QJsonArray groups;
    for (const TFileInfoGroup& group : info.FigList) {
        QJsonArray items;
        for (const TFileInfoItem& item : group.FiiList)
            items.append(QJsonArray{item.TheLabel, item.Description});
        groups.append(QJsonObject{{"title", group.Title}, {"items", items}});
    }
    return groups;
}

} // namespace

void RunWindow(const QStringList& given) {
    // The developer's own preferences are neither used nor changed.
    const QTemporaryDir userData;
    qputenv("XDG_DATA_HOME", userData.path().toUtf8());
    NeedApplication();
    QStringList arguments = given;
    WritePreferences(arguments);

    TDialogAnswers dialogs([](QDialog& dialog) { dialog.reject(); });
    TForm1 window(QApplication::applicationFilePath());
    window.show();
    window.OpenFile(arguments.value(0));
    if (!window.CurrentFrame())
        throw EFileError(dialogs.Message);
    WaitUntilPainted(window);
    if (arguments.size() > 1) {
        Wait(SettleMilliseconds);
        if (!window.grab().save(arguments[1]))
            throw EFileError("The picture could not be saved.");
    }
    const QJsonObject result{{"frame", window.CurrentFrame()->metaObject()->className()},
                             {"info", ToJson(window.Views().CurrentFileInfo())}};
    Print(QJsonDocument(result).toJson(QJsonDocument::Compact) + '\n');
}
