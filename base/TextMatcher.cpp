#include "base/TextMatcher.h"

#include "base/CodePages.h"

#include <algorithm>

namespace {

std::vector<std::string> SpellingsOf(char32_t code, int codePage, bool matchCase) {
    std::vector<std::string> spellings;
    for (const char32_t variant : {code, QChar::toLower(code), QChar::toUpper(code)}) {
        bool lossless = true;
        const std::string bytes = EncodeText(QString::fromUcs4(&variant, 1), codePage, &lossless).toStdString();
        if (lossless && !bytes.empty() && !std::ranges::count(spellings, bytes))
            spellings.push_back(bytes);
        if (matchCase)
            break;
    }
    return spellings;
}

} // namespace

TTextMatcher::TTextMatcher(const QString& term, int codePage, bool matchCase) {
    for (const char32_t code : term.toUcs4())
        FSpellings.push_back(SpellingsOf(code, codePage, matchCase));
    if (FSpellings.empty())
        return;
    for (const std::string& spelling : FSpellings.front())
        FFirstBytes[uint8_t(spelling.front())] = true;
}

size_t TTextMatcher::LongestMatch() const {
    constexpr size_t LongestCharacter = 4;
    return FSpellings.size() * LongestCharacter;
}

size_t TTextMatcher::Compare(std::string_view text) const {
    size_t length = 0;
    for (const auto& spellings : FSpellings) {
        const std::string_view rest = text.substr(length);
        const auto found = std::ranges::find_if(spellings, [rest](const auto& one) { return rest.starts_with(one); });
        if (found == spellings.end())
            return 0;
        length += found->size();
    }
    return length;
}
