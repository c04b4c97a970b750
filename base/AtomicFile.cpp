#include "base/AtomicFile.h"

#include "base/Errors.h"

TAtomicFile::TAtomicFile(const QString& path) : FFile(path) {
    if (!FFile.open(QIODevice::WriteOnly))
        Fail();
}

void TAtomicFile::Write(TBytes bytes) {
    if (!bytes.empty() && FFile.write(AsText(bytes).data(), qint64(bytes.size())) != qint64(bytes.size()))
        Fail();
}

void TAtomicFile::Commit() {
    // QSaveFile::commit does not notice when flushing the last buffer fails.
    if (!FFile.flush() || !FFile.commit())
        Fail();
}

void TAtomicFile::Fail() const {
    throw EFileError(QStringLiteral("Cannot write \"%1\": %2.").arg(FFile.fileName(), FFile.errorString()));
}

void SaveFile(const QString& path, TBytes bytes) {
    TAtomicFile file(path);
    file.Write(bytes);
    file.Commit();
}

void SaveFile(const QString& path, const QByteArray& bytes) {
    SaveFile(path, AsBytes(bytes));
}
