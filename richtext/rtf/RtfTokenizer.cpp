#include "richtext/rtf/RtfTokenizer.h"

#include <charconv>

using namespace std::string_view_literals;
using enum TRtfToken::TKind;

namespace {

constexpr auto Ignored = "\r\n\0"sv;
constexpr auto TextStops = "\\{}\r\n\0"sv;

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string_view TRtfTokenizer::Take(size_t count) {
    const std::string_view taken = FRest.substr(0, count);
    FRest.remove_prefix(taken.size());
    return taken;
}

TRtfToken TRtfTokenizer::Next() {
    Take(FRest.find_first_not_of(Ignored));
    if (FRest.empty())
        return {End};
    if (const size_t length = FRest.find_first_of(TextStops); length > 0)
        return {Text, Take(length)};
    const char mark = Take(1)[0];
    if (mark != '\\')
        return {mark == '{' ? Open : Close};
    return FRest.empty() ? TRtfToken{End} : ReadControl();
}

TRtfToken TRtfTokenizer::ReadControl() {
    if (IsLetter(FRest[0]))
        return ReadWord();
    const std::string_view symbol = Take(1);
    if (symbol == "'") {
        const std::string_view digits = FRest.substr(0, 2);
        uint8_t byte = '?';
        Take(std::from_chars(digits.begin(), digits.end(), byte, 16).ptr - digits.begin());
        return {Byte, {}, byte};
    }
    if (symbol == "\\" || symbol == "{" || symbol == "}")
        return {Byte, {}, symbol[0]};
    return {Word, symbol == "\n" || symbol == "\r" ? "par"sv : symbol};
}

TRtfToken TRtfTokenizer::ReadWord() {
    TRtfToken token = {Word, Take(std::ranges::find_if_not(FRest, IsLetter) - FRest.begin())};
    token.HasValue = !Take(std::from_chars(FRest.begin(), FRest.end(), token.Value).ptr - FRest.begin()).empty();
    if (FRest.starts_with(' '))
        Take(1);
    if (token.Text == "bin")
        return {Binary, Take(std::max(token.Value, 0))};
    return token;
}

void TRtfTokenizer::SkipGroup() {
    for (int64_t depth = 1; depth > 0;) {
        const TRtfToken::TKind kind = Next().Kind;
        depth = kind == End ? 0 : depth + (kind == Open) - (kind == Close);
    }
}
