#pragma once

#include "controls/source/scintilla/KeywordLanguages.h"

#include <Qsci/qscilexercustom.h>
#include <string>
#include <unordered_set>
#include <vector>

/// Highlights comments, strings, numbers and keywords as a table row describes them, and folds by indentation.
class TKeywordLexer : public QsciLexerCustom {
public:
    TKeywordLexer(const TKeywordLanguage& language, QObject* parent);

    const char* language() const override { return FLanguage.Name; }
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;

private:
    enum TStyle : char { Default, LineComment, BlockComment, String, Number, Keyword, StyleCount };

    struct TToken {
        TStyle Style;
        size_t Length;
    };

    TToken ReadToken(std::string_view text) const;
    TToken ReadBlockComment(std::string_view text, size_t from) const;
    TToken ReadString(std::string_view text) const;
    bool IsWordCharacter(char c) const;
    void SetFoldLevels(int firstLine, int lastLine) const;

    const TKeywordLanguage& FLanguage;
    std::vector<std::string> FLineComments;
    std::unordered_set<std::string> FKeywords;
};
