#pragma once

#include "controls/hex/RowLayout.h"

#include <array>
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

    /// The length of the match at the start of `bytes`, or 0.
    size_t MatchLength(std::string_view bytes) const;

    const TInputFile& FFile;
    int FUnitSize;
    std::vector<std::vector<std::string>> FSpellings; ///< For each character of the term, in each of its cases.
    std::array<bool, 256> FCanStart{};
    size_t FLongestMatch = 0;
};
