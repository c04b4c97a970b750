#pragma once

#include "base/TextMatcher.h"
#include "controls/hex/RowLayout.h"

#include <stop_token>

/// Looks for a text in a file's bytes, in the file's encoding and without regard to letter case.
class TTermSearch {
public:
    TTermSearch(const QString& term, const TFileText& file);

    /// The first match that starts at or after `from`. These two may run on any thread, and throw EFileError.
    std::optional<TByteRange> FindForward(uint64_t from, const std::stop_token& stop = {}) const;

    /// The last match that starts before `before`.
    std::optional<TByteRange> FindBackward(uint64_t before, const std::stop_token& stop = {}) const;

    /// Every match that touches `range`.
    std::vector<TByteRange> FindAll(TByteRange range) const;

private:
    /// The matches that start in `starts`, at most `limit` of them.
    std::vector<TByteRange> Scan(TByteRange starts, size_t limit = SIZE_MAX) const;

    const TInputFile& FFile;
    int FUnitSize;
    TTextMatcher FMatcher;
};
