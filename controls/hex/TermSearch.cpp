#include "controls/hex/TermSearch.h"

namespace {

constexpr uint64_t ChunkSize = 256 * 1024;

std::vector<std::string> SpellingsOf(char32_t code, int codePage) {
    std::vector<std::string> spellings;
    for (const char32_t variant : {code, QChar::toLower(code), QChar::toUpper(code)}) {
        bool lossless = true;
        const std::string bytes = EncodeText(QString::fromUcs4(&variant, 1), codePage, &lossless).toStdString();
        if (lossless && !bytes.empty() && !std::ranges::count(spellings, bytes))
            spellings.push_back(bytes);
    }
    return spellings;
}

} // namespace

TTermSearch::TTermSearch(const QString& term, const TFileText& file) : FFile(file.File()), FUnitSize(file.UnitSize()) {
    constexpr size_t longestChar = 4;
    for (const char32_t code : term.toUcs4())
        FSpellings.push_back(SpellingsOf(code, file.CodePage()));
    FLongestMatch = FSpellings.size() * longestChar;
    if (FSpellings.empty())
        return;
    for (const std::string& spelling : FSpellings.front())
        FCanStart[uint8_t(spelling.front())] = true;
}

size_t TTermSearch::MatchLength(std::string_view bytes) const {
    size_t length = 0;
    for (const auto& spellings : FSpellings) {
        const std::string_view rest = bytes.substr(length);
        const auto found = std::ranges::find_if(spellings, [rest](const auto& one) { return rest.starts_with(one); });
        if (found == spellings.end())
            return 0;
        length += found->size();
    }
    return length;
}

std::vector<TByteRange> TTermSearch::Scan(TByteRange starts, size_t limit) const {
    const QByteArray chunk = FFile.Read(starts.Start, starts.End - starts.Start + FLongestMatch);
    const std::string_view bytes = AsText(AsBytes(chunk));
    const auto end = bytes.begin() + std::min<uint64_t>(bytes.size(), starts.End - starts.Start);
    const auto canStart = [this](char byte) { return FCanStart[uint8_t(byte)]; };
    std::vector<TByteRange> matches;
    for (auto at = std::find_if(bytes.begin(), end, canStart); at != end && matches.size() < limit;
         at = std::find_if(at + 1, end, canStart)) {
        const uint64_t offset = starts.Start + (at - bytes.begin());
        if (const size_t length = MatchLength({at, bytes.end()}); length > 0 && offset % FUnitSize == 0)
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
    return Scan({range.Start - std::min<uint64_t>(range.Start, FLongestMatch), range.End});
}
