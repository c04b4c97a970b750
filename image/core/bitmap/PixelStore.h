#pragma once

#include <cstdint>

enum class TIELocation { ieMemory, ieFile };
using enum TIELocation;

/// One zeroed block of pixels, in memory or in a mapped temporary file that has no name. Pages cost nothing until
/// they are written, so a size that a file merely claims is harmless.
class TPixelStore {
public:
    TPixelStore() = default;

    /// Blocks over the global DefMinFileSize go to a file, and by default those over nearly all physical memory or over
    /// what is available now. Either place stands in when the other fails. Throws EError.
    explicit TPixelStore(uint64_t size);

    TPixelStore(TPixelStore&& other) noexcept;
    TPixelStore& operator=(TPixelStore&& other) noexcept;
    ~TPixelStore();

    uint8_t* Data() const { return FData; }
    TIELocation Location() const { return FMappedSize ? ieFile : ieMemory; }

private:
    bool AllocateMemory(uint64_t size);
    bool AllocateFile(uint64_t size);

    uint8_t* FData = nullptr;
    uint64_t FMappedSize = 0;
};
