#include "base/Paths.h"

#include "base/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

QString ExtractFileExt(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > path.lastIndexOf(u'/') ? path.mid(dot) : QString();
}

QString LowerFileExt(const QString& path) {
    return ExtractFileExt(path).toLower();
}

QString SafeFileName(const QString& name, const QString& fallback) {
    constexpr qsizetype MaxBytes = 240;
    QString safe = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    safe.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    safe = safe.trimmed();
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        return fallback;
    if (safe.toUtf8().size() <= MaxBytes)
        return safe;
    const QString extension = ExtractFileExt(safe).left(16);
    safe.truncate(MaxBytes);
    while ((safe + extension).toUtf8().size() > MaxBytes || safe.back().isHighSurrogate())
        safe.chop(1);
    return safe + extension;
}

QString UnusedPath(const QString& base, const QString& extension) {
    // A link that leads nowhere takes the name too.
    const auto isTaken = [](const QString& path) {
        struct stat status = {};
        return lstat(EncodeFileName(path).constData(), &status) == 0;
    };
    QString path = base + extension;
    for (int number = 1; isTaken(path); ++number)
        path = base + u'-' + QString::number(number) + extension;
    return path;
}

QString LibraryPath(const QString& name) {
    // The kernel's link works before there is an application object.
    static const QString folder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + "/lib/";
    return folder + name;
}

QString UserHome() {
    static const QString home = [] {
        if (!qEnvironmentVariableIsEmpty("HOME"))
            return qEnvironmentVariable("HOME");
        QByteArray buffer(16384, Qt::Uninitialized);
        passwd entry = {};
        passwd* found = nullptr;
        if (getpwuid_r(getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found ||
            !found->pw_dir || !QFileInfo(QFile::decodeName(found->pw_dir)).isDir() || found->pw_dir == QByteArray("/"))
            return QString();
        qputenv("HOME", found->pw_dir);
        return QFile::decodeName(found->pw_dir);
    }();
    return home;
}

QString UserFolder(QStandardPaths::StandardLocation location) {
    return UserHome().isEmpty() ? QString() : QStandardPaths::writableLocation(location);
}
