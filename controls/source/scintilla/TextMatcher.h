#pragma once

#include <QString>
#include <array>
#include <bitset>
#include <string>
#include <vector>

/// Recognises a search term in UTF-8 text. QScintilla's own search ignores letter case for ASCII only.
class TTextMatcher {
public:
    TTextMatcher(const QString& term, bool matchCase);

    /// The length in bytes of the match at the start of `text`, which is not empty; 0 when there is none.
    size_t MatchAtStart(std::string_view text) const { return FFirstBytes[uint8_t(text[0])] ? Compare(text) : 0; }

private:
    size_t Compare(std::string_view text) const;

    /// For each character of the term, the ways to write it.
    std::vector<std::array<std::string, 3>> FSpellings;
    std::bitset<256> FFirstBytes;
};
