#pragma once

#include "controls/hex/RowLayout.h"

/// Rows of text, wrapped at words. A line that goes on for many kilobytes is also broken at fixed offsets, so that
/// its rows can be found without going back to its start.
class TTextLayout : public TRowLayout {
public:
    using TRowLayout::TRowLayout;

    void SetColumns(int columns) override;
    uint64_t RowStart(uint64_t offset) const override;
    uint64_t RowEnd(uint64_t start) const override;
    TRow ReadRow(uint64_t start) const override;
    TByteRange LineAt(uint64_t offset) const override;
    int ShownCodePage() const override { return FFile.CodePage(); }

private:
    bool EndsLine(uint64_t offset) const;

    /// The offset after the last line break in `range`.
    std::optional<uint64_t> LastLineStart(TByteRange range) const;
    bool IsForcedBreak(uint64_t previous, uint64_t offset) const;
    uint64_t LineStart(uint64_t offset) const;

    int FColumns = 80;
};
