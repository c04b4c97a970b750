#include "base/InputFile.h"

#include "base/Errors.h"
#include "base/FileNames.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

EFileError CannotRead(const QString& path, const QString& reason) {
    return EFileError(QStringLiteral("Cannot read \"%1\": %2.").arg(path, reason));
}

} // namespace

TInputFile::TInputFile(const QString& path)
    : FPath(path), FDescriptor(open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
    if (FDescriptor < 0)
        throw CannotRead(ShownFileName(path), qt_error_string(errno));
    struct stat status = {};
    if (fstat(FDescriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(FDescriptor);
        throw CannotRead(ShownFileName(path), QStringLiteral("It is not a regular file"));
    }
}

TInputFile::~TInputFile() {
    close(FDescriptor);
}

uint64_t TInputFile::Size() const {
    struct stat status = {};
    return fstat(FDescriptor, &status) == 0 ? uint64_t(status.st_size) : 0;
}

QByteArray TInputFile::Read(uint64_t offset, uint64_t count) const {
    const uint64_t size = Size();
    QByteArray data(qsizetype(offset < size ? std::min(count, size - offset) : 0), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t got = pread(FDescriptor, data.data() + done, size_t(data.size() - done), off_t(offset) + done);
        if (got == 0)
            break;
        if (got > 0)
            done += got;
        else if (errno != EINTR)
            throw CannotRead(FPath, qt_error_string(errno));
    }
    data.truncate(done);
    return data;
}

QByteArray ReadFile(const QString& path) {
    const TInputFile file(path);
    return file.Read(0, file.Size());
}
