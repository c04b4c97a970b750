#include "image/core/bitmap/PixelStore.h"

#include "base/Errors.h"
#include "image/core/Settings.h"

#include <QDir>
#include <QTemporaryFile>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr uint64_t HugePageSize = 2 << 20;

/// The physical memory of the machine, or what of it the system can give without ending programs.
uint64_t GetPhysicalMemorySize(bool available) {
    if (!available)
        return uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE));
    std::ifstream info("/proc/meminfo");
    for (std::string line; std::getline(info, line);) {
        if (line.starts_with("MemAvailable:"))
            return std::strtoull(line.c_str() + line.find(':') + 1, nullptr, 10) * 1024;
    }
    return GetPhysicalMemorySize(false);
}

/// Whether a block of `size` bytes is better kept in a file. Beyond the memory that is available, the system could
/// make room only by ending programs, where it can write a file's pages out instead.
bool BelongsInFile(uint64_t size) {
    constexpr double Headroom = 1.1;
    // Smaller blocks come and go too often to look at the system each time.
    constexpr uint64_t LargeBlock = 64 << 20;
    static const auto byMemory = uint64_t(double(GetPhysicalMemorySize(false)) / Headroom);
    const int64_t setting = GetGlobalImageSettings().DefMinFileSize;
    if (setting >= 0)
        return size > uint64_t(setting);
    return size > byMemory || (size > LargeBlock && size > GetPhysicalMemorySize(true));
}

/// Faulting a photograph in by small pages takes about as long as decoding it.
void PreferHugePages(uint8_t* data, uint64_t size) {
    if (size < 4 * HugePageSize)
        return;
    const uint64_t skipped = -reinterpret_cast<uintptr_t>(data) % HugePageSize;
    madvise(data + skipped, (size - skipped) / HugePageSize * HugePageSize, MADV_HUGEPAGE);
}

} // namespace

TPixelStore::TPixelStore(uint64_t size) {
    if (BelongsInFile(size) && AllocateFile(size))
        return;
    if (!AllocateMemory(size) && !(GetGlobalImageSettings().AutoLocateOnDisk && AllocateFile(size)))
        throw EError("There is not enough memory for the image.");
}

TPixelStore::TPixelStore(TPixelStore&& other) noexcept {
    *this = std::move(other);
}

TPixelStore& TPixelStore::operator=(TPixelStore&& other) noexcept {
    std::swap(FData, other.FData);
    std::swap(FMappedSize, other.FMappedSize);
    return *this;
}

TPixelStore::~TPixelStore() {
    if (FMappedSize)
        munmap(FData, FMappedSize);
    else
        std::free(FData);
}

bool TPixelStore::AllocateMemory(uint64_t size) {
    FData = static_cast<uint8_t*>(std::calloc(size, 1));
    if (FData)
        PreferHugePages(FData, size);
    return FData != nullptr;
}

bool TPixelStore::AllocateFile(uint64_t size) {
    const QString& folder = GetGlobalImageSettings().DefTempPath;
    QTemporaryFile file(
        QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(QStringLiteral("IMG-XXXXXXXX.tmp")));
    // The space is claimed now, since writing to a mapping on a full disk would end the process.
    if (!file.open() || posix_fallocate(file.handle(), 0, off_t(size)) != 0)
        return false;
    void* mapping = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file.handle(), 0);
    if (mapping == MAP_FAILED)
        return false;
    FData = static_cast<uint8_t*>(mapping);
    FMappedSize = size;
    return true;
}
