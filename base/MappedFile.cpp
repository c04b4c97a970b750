#include "base/MappedFile.h"

#include "base/Errors.h"
#include "base/InputFile.h"

#include <cerrno>
#include <sys/mman.h>

TMappedFile::TMappedFile(const QString& path) {
    const TInputFile file(path);
    const uint64_t size = file.Size();
    if (size == 0)
        return;
    void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (address == MAP_FAILED)
        throw EFileError(QStringLiteral("Cannot read \"%1\": %2.").arg(path, qt_error_string(errno)));
    FBytes = TBytes(static_cast<const uint8_t*>(address), size);
}

TMappedFile::~TMappedFile() {
    if (!FBytes.empty())
        munmap(const_cast<uint8_t*>(FBytes.data()), FBytes.size());
}
