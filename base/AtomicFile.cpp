#include "base/AtomicFile.h"

#include "base/Errors.h"
#include "base/FileNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

qint64 TCheckedSaveFile::writeData(const char* data, qint64 length) {
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, length);
    if (written >= 0 && written < length && FShortBy == 0) {
        FShortBy = length - written;
        FError = errno;
    }
    return written;
}

TAtomicFile::TAtomicFile(const QString& path) : FShownPath(ShownFileName(path)) {
    QString reachable = path;
    if (HasForeignBytes(path)) {
        // Qt cannot name the target, so the bytes go to a name of ours in its folder, reached through the folder's
        // descriptor, and that file takes the target's name once it is complete.
        const QFileInfo target(path);
        FFolder.Value = open(EncodeFileName(target.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (FFolder.Value < 0)
            throw EFileError(QStringLiteral("Cannot write \"%1\": %2.").arg(FShownPath, qt_error_string(errno)));
        FTargetName = EncodeFileName(target.fileName());
        FStandIn = "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".saving";
        reachable = QStringLiteral("/proc/self/fd/%1/%2").arg(FFolder.Value).arg(QString::fromLatin1(FStandIn));
    }
    FFile.setFileName(reachable);
    errno = 0;
    if (!FFile.open(QIODevice::WriteOnly))
        Fail();
}

TAtomicFile::TDescriptor::~TDescriptor() {
    if (Value >= 0)
        close(Value);
}

void TAtomicFile::Write(TBytes bytes) {
    errno = 0;
    if (!bytes.empty() && FFile.write(AsText(bytes).data(), qint64(bytes.size())) != qint64(bytes.size()))
        Fail();
}

void TAtomicFile::Commit() {
    errno = 0;
    // QSaveFile::commit does not notice when flushing the last buffer fails.
    if (!FFile.flush() || FFile.CameUpShort())
        Fail();
    if (!FFile.commit())
        Fail();
    if (FFolder.Value >= 0)
        RenameStandIn();
}

void TAtomicFile::RenameStandIn() {
    if (renameat(FFolder.Value, FStandIn.constData(), FFolder.Value, FTargetName.constData()) != 0) {
        const int code = errno;
        unlinkat(FFolder.Value, FStandIn.constData(), 0);
        throw EFileError(QStringLiteral("Cannot write \"%1\": %2.").arg(FShownPath, qt_error_string(code)));
    }
}

QString TAtomicFile::Reason() const {
    // A write that comes up short is no error to Qt, and the one that fails after it leaves its reason in errno alone.
    const int code = FFile.CameUpShort() ? FFile.ShortWriteError() : errno;
    const QString said = FFile.errorString();
    if (said != QFile().errorString())
        return said;
    struct statvfs room = {};
    if (FFile.handle() >= 0 && fstatvfs(FFile.handle(), &room) == 0 && room.f_bavail == 0)
        return QString::fromLocal8Bit(std::strerror(ENOSPC));
    return code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : said;
}

void TAtomicFile::Fail() const {
    throw EFileError(QStringLiteral("Cannot write \"%1\": %2.").arg(FShownPath, Reason()));
}

void SaveFile(const QString& path, TBytes bytes) {
    TAtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

void SaveFile(const QString& path, const QByteArray& bytes) {
    SaveFile(path, AsBytes(bytes));
}
