#include "controls/hex/TermSearch.h"

namespace {

constexpr uint64_t ChunkSize = 256 * 1024;

} // namespace

TTermSearch::TTermSearch(const QString& term, const TFileText& file)
    : FFile(file.File()), FUnitSize(file.UnitSize()), FMatcher(term, file.CodePage(), false) {}

std::vector<TByteRange> TTermSearch::Scan(TByteRange starts, size_t limit) const {
    const QByteArray chunk = FFile.Read(starts.Start, starts.End - starts.Start + FMatcher.LongestMatch());
    const std::string_view bytes = AsText(AsBytes(chunk));
    const auto end = bytes.begin() + std::min<uint64_t>(bytes.size(), starts.End - starts.Start);
    const auto canStart = [this](char byte) { return FMatcher.CanStartWith(byte); };
    std::vector<TByteRange> matches;
    for (auto at = std::find_if(bytes.begin(), end, canStart); at != end && matches.size() < limit;
         at = std::find_if(at + 1, end, canStart)) {
        const uint64_t offset = starts.Start + (at - bytes.begin());
        if (const size_t length = FMatcher.MatchAtStart({at, bytes.end()}); length > 0 && offset % FUnitSize == 0)
            matches.push_back({offset, offset + length});
    }
    return matches;
}

std::optional<TByteRange> TTermSearch::FindForward(uint64_t from, const std::stop_token& stop) const {
    for (; from < FFile.Size() && !stop.stop_requested(); from += ChunkSize) {
        if (const auto matches = Scan({from, from + ChunkSize}, 1); !matches.empty())
            return matches.front();
    }
    return std::nullopt;
}

std::optional<TByteRange> TTermSearch::FindBackward(uint64_t before, const std::stop_token& stop) const {
    while (before > 0 && !stop.stop_requested()) {
        const uint64_t start = before - std::min(before, ChunkSize);
        if (const auto matches = Scan({start, before}); !matches.empty())
            return matches.back();
        before = start;
    }
    return std::nullopt;
}

std::vector<TByteRange> TTermSearch::FindAll(TByteRange range) const {
    return Scan({range.Start - std::min<uint64_t>(range.Start, FMatcher.LongestMatch()), range.End});
}
