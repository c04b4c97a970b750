#include "base/AtomicFile.h"

#include "base/Errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

qint64 TCheckedSaveFile::writeData(const char* data, qint64 length) {
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, length);
    if (written >= 0 && written < length && FShortBy == 0) {
        FShortBy = length - written;
        FError = errno;
    }
    return written;
}

TAtomicFile::TAtomicFile(const QString& path) : FFile(path) {
    errno = 0;
    if (!FFile.open(QIODevice::WriteOnly))
        Fail();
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
    throw EFileError(QStringLiteral("Cannot write \"%1\": %2.").arg(FFile.fileName(), Reason()));
}

void SaveFile(const QString& path, TBytes bytes) {
    TAtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

void SaveFile(const QString& path, const QByteArray& bytes) {
    SaveFile(path, AsBytes(bytes));
}
