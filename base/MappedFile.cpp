#include "base/MappedFile.h"

#include "base/Errors.h"
#include "base/InputFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/mman.h>
#include <unistd.h>

namespace {

/// The addresses of a mapping, in a form that a signal handler may read. A free slot begins at 0.
struct TSlot {
    std::atomic<uintptr_t> Begin;
    std::atomic<uintptr_t> End;
};

constexpr int MaxGuardedFiles = 64;
TSlot Slots[MaxGuardedFiles];
struct sigaction FormerAction;
uintptr_t PageSize;
std::atomic<int> Mappings = 0;

/// Touching a page that a file no longer has raises SIGBUS. Zeros take the place of the lost pages.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    const uintptr_t page = address - address % PageSize;
    for (const TSlot& slot : Slots) {
        const uintptr_t begin = slot.Begin;
        const uintptr_t end = slot.End;
        if (begin && address >= begin && address < end &&
            mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                 0) != MAP_FAILED)
            return;
    }
    if (FormerAction.sa_flags & SA_SIGINFO) {
        FormerAction.sa_sigaction(signal, info, context);
    } else {
        sigaction(SIGBUS, &FormerAction, nullptr);
        raise(SIGBUS);
    }
}

void Guard(TBytes mapping) {
    [[maybe_unused]] static const int installed = [] {
        PageSize = sysconf(_SC_PAGESIZE);
        struct sigaction action = {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        return sigaction(SIGBUS, &action, &FormerAction);
    }();
    const auto begin = reinterpret_cast<uintptr_t>(mapping.data());
    for (TSlot& slot : Slots) {
        if (uintptr_t free = 0; slot.Begin.compare_exchange_strong(free, begin)) {
            slot.End = begin + mapping.size();
            return;
        }
    }
}

void Unguard(TBytes mapping) {
    for (TSlot& slot : Slots) {
        if (slot.Begin == reinterpret_cast<uintptr_t>(mapping.data())) {
            slot.End = 0;
            slot.Begin = 0;
        }
    }
}

} // namespace

TMappedFile::TMappedFile(const QString& path) {
    const TInputFile file(path);
    const uint64_t size = file.Size();
    if (size == 0)
        return;
    void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.Descriptor(), 0);
    if (address == MAP_FAILED)
        throw EFileError(QStringLiteral("Cannot read \"%1\": %2.").arg(path, qt_error_string(errno)));
    FBytes = TBytes(static_cast<const uint8_t*>(address), size);
    Guard(FBytes);
    ++Mappings;
}

int TMappedFile::MappingCount() {
    return Mappings;
}

TMappedFile::~TMappedFile() {
    if (FBytes.empty())
        return;
    Unguard(FBytes);
    munmap(const_cast<uint8_t*>(FBytes.data()), FBytes.size());
}
