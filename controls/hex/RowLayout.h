#pragma once

#include "controls/hex/FileText.h"

#include <vector>

/// Bytes from Start up to, but without, End.
struct TByteRange {
    uint64_t Start = 0;
    uint64_t End = 0;

    bool IsEmpty() const { return End <= Start; }
    bool Contains(uint64_t offset) const { return offset >= Start && offset < End; }
    bool operator==(const TByteRange&) const = default;
};

/// Some bytes, and how and where they appear in a row of fixed-width columns.
struct TRowCell {
    TByteRange Bytes;
    int Column;
    int Width;
    QString Text;
};

/// One line on the screen.
struct TRow {
    TByteRange Bytes;
    QString Address;
    std::vector<TRowCell> Cells; ///< From left to right.
};

/// Cuts a file into rows, anywhere in it and without reading what comes before.
class TRowLayout {
public:
    explicit TRowLayout(const TFileText& file) : FFile(file) {}
    virtual ~TRowLayout() = default;

    virtual void SetColumns(int columns) = 0;

    /// The start of the row that covers `offset`.
    virtual uint64_t RowStart(uint64_t offset) const = 0;
    virtual uint64_t RowEnd(uint64_t start) const = 0;
    virtual TRow ReadRow(uint64_t start) const = 0;

    /// The line that covers `offset`, however many rows it takes.
    virtual TByteRange LineAt(uint64_t offset) const = 0;

    /// The columns that hold a vertical line.
    virtual std::vector<int> Rules() const { return {}; }

    /// The encoding in which the rows show text.
    virtual int ShownCodePage() const = 0;

protected:
    const TFileText& FFile;
};
