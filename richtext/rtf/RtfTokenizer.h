#pragma once

#include "base/Bytes.h"

struct TRtfToken {
    enum class TKind { Open, Close, Word, Text, Byte, Binary, End };

    TKind Kind = TKind::End;
    std::string_view Text; ///< The name of a control word or symbol, or the bytes of text or binary data.
    int Value = 0;         ///< The parameter of a word, or a byte that was written as \'hh.
    bool HasValue = false;

    /// A switch such as \b is on unless its parameter is 0.
    bool IsOn() const { return !HasValue || Value != 0; }
};

/// Takes RTF apart into groups, control words and text.
class TRtfTokenizer {
public:
    explicit TRtfTokenizer(TBytes rtf) : FRest(AsText(rtf)) {}

    TRtfToken Next();

    /// Consumes the rest of the open group.
    void SkipGroup();

private:
    std::string_view Take(size_t count);
    TRtfToken ReadControl();
    TRtfToken ReadWord();

    std::string_view FRest;
};
