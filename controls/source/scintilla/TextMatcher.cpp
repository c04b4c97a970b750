#include "controls/source/scintilla/TextMatcher.h"

TTextMatcher::TTextMatcher(const QString& term, bool matchCase) {
    const auto utf8 = [](char32_t code) { return QString::fromUcs4(&code, 1).toStdString(); };
    for (const char32_t code : term.toUcs4()) {
        FSpellings.push_back(
            {utf8(code), utf8(matchCase ? code : QChar::toLower(code)), utf8(matchCase ? code : QChar::toUpper(code))});
    }
    if (FSpellings.empty())
        return;
    for (const std::string& spelling : FSpellings.front())
        FFirstBytes.set(uint8_t(spelling.front()));
}

size_t TTextMatcher::Compare(std::string_view text) const {
    size_t length = 0;
    for (const auto& spellings : FSpellings) {
        const auto found = std::ranges::find_if(
            spellings, [&](const std::string& spelling) { return text.substr(length).starts_with(spelling); });
        if (found == spellings.end())
            return 0;
        length += found->size();
    }
    return length;
}
