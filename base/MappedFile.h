#pragma once

#include "base/Bytes.h"

#include <QString>

/// A regular file mapped for the duration of one load. What another program cuts off the file meanwhile reads as zeros,
/// so never keep one while the file is merely shown. Long-lived views use TInputFile.
class TMappedFile {
public:
    /// Throws EFileError.
    explicit TMappedFile(const QString& path);
    ~TMappedFile();
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    TBytes Bytes() const { return FBytes; }

    /// How many files have been mapped since the program started, so that tests can count the mappings of one load.
    static int MappingCount();

private:
    TBytes FBytes;
};
