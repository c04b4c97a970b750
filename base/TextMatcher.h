#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

/// Recognises a search term in encoded text, without decoding the text.
class TTextMatcher {
public:
    TTextMatcher(const QString& term, int codePage, bool matchCase);

    bool CanStartWith(char byte) const { return FFirstBytes[uint8_t(byte)]; }

    /// The length in bytes of the match at the start of `text`, which is not empty; 0 when there is none.
    size_t MatchAtStart(std::string_view text) const { return CanStartWith(text[0]) ? Compare(text) : 0; }

    /// No match has more bytes.
    size_t LongestMatch() const;

    /// The ways to write the term's character at `index`, in bytes.
    const std::vector<std::string>& SpellingsAt(size_t index) const { return FSpellings[index]; }
    size_t CharacterCount() const { return FSpellings.size(); }

private:
    size_t Compare(std::string_view text) const;

    /// For each character of the term, the ways to write it.
    std::vector<std::vector<std::string>> FSpellings;
    std::array<bool, 256> FFirstBytes{};
};
