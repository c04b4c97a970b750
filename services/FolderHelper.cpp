#include "services/FolderHelper.h"

#include "base/Errors.h"
#include "base/Paths.h"
#include "platform/desktop/Applications.h"
#include "services/LMXConstants.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace {

QString ExistingOrHome(QStandardPaths::StandardLocation location) {
    const QString folder = UserFolder(location);
    return QFileInfo(folder).isDir() ? folder : UserHome();
}

} // namespace

QString TFolderHelper::GetLMXUserFolder() {
    const QString data = UserFolder(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + u'/' + GlobalProductFolderName + u'/';
}

QString TFolderHelper::GetLMXConfigFolder() {
    const QString config = UserFolder(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + u'/' + GlobalProductFolderName + u'/';
}

QString TFolderHelper::GetTemporaryFilename(const QString& folder, const QString& prefix) {
    QDir().mkpath(folder);
    QTemporaryFile file(QDir(folder).filePath(prefix.left(3) + "XXXXXX.TMP"));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

QString TFolderHelper::GetMyVideosFolder() {
    return ExistingOrHome(QStandardPaths::MoviesLocation);
}

QString TFolderHelper::GetUserDesktopFolder() {
    return ExistingOrHome(QStandardPaths::DesktopLocation);
}

void TFolderHelper::GotoFolderInExplorer(const QString& folderPath) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folderPath));
}

void TFolderHelper::GotoFileInExplorer(const QString& filePath) {
    const QFileInfo file(filePath);
    auto call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                               "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, folder = file.absolutePath()] {
        if (watcher->isError())
            GotoFolderInExplorer(folder);
        watcher->deleteLater();
    });
}

bool TFolderHelper::CreateDesktopShellLink(const QString& shortcutName, const QString& targetFileName,
                                           const QString& description, const QString& iconFile) {
    const QString path = GetUserDesktopFolder() + u'/' + shortcutName + ".desktop";
    if (QFileInfo::exists(path))
        return false;
    TKeyFile entry = DesktopEntryOf({.Name = shortcutName, .Icon = iconFile, .Exec = QuoteForExec(targetFileName)});
    entry.SetValue(EntrySection, "Comment", description);
    entry.SetValue(EntrySection, "Path", QFileInfo(targetFileName).absolutePath());
    try {
        entry.Save(path);
    } catch (const EError&) {
        return false;
    }
    return QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}
