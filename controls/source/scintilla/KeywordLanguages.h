#pragma once

#include <span>
#include <string_view>

/// All that is needed to highlight a simple language. Lists are separated by blanks.
struct TKeywordLanguage {
    const char* Name;
    const char* Extensions;
    std::string_view LineComments;
    std::string_view BlockCommentStart;
    std::string_view BlockCommentEnd;
    std::string_view Quotes = "\"";
    char Escape = 0;              ///< Inside quotes.
    std::string_view WordSymbols; ///< Besides letters, digits and the underscore.
    bool MatchCase = false;
    std::string_view Keywords;
};

/// The languages that QScintilla has no lexer class for.
std::span<const TKeywordLanguage> KeywordLanguages();
