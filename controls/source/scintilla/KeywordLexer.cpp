#include "controls/source/scintilla/KeywordLexer.h"

#include <Qsci/qsciscintilla.h>

namespace {

using Sci = QsciScintillaBase;

// In the order of TStyle, and in the colours of QScintilla's own lexers.
constexpr struct {
    const char* Name;
    QRgb Ink;
} Styles[] = {{"Default", 0x000000}, {"Line comment", 0x007F00}, {"Block comment", 0x007F00},
              {"String", 0x7F007F},  {"Number", 0x007F7F},       {"Keyword", 0x00007F}};

std::vector<std::string> Words(std::string_view list) {
    std::vector<std::string> words;
    for (const QString& word : QString::fromLatin1(list.data(), qsizetype(list.size())).split(u' ', Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    return words;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || uint8_t(c) >= 0x80;
}

size_t LineLength(std::string_view text) {
    return std::min(text.find_first_of("\r\n"), text.size());
}

} // namespace

TKeywordLexer::TKeywordLexer(const TKeywordLanguage& language, QObject* parent)
    : QsciLexerCustom(parent), FLanguage(language), FLineComments(Words(language.LineComments)) {
    for (std::string& word : Words(language.Keywords))
        FKeywords.insert(std::move(word));
}

QString TKeywordLexer::description(int style) const {
    return style < StyleCount ? Styles[style].Name : "";
}

QColor TKeywordLexer::defaultColor(int style) const {
    return Styles[style < StyleCount ? style : int(Default)].Ink;
}

QFont TKeywordLexer::defaultFont(int style) const {
    QFont font = QsciLexer::defaultFont(style);
    font.setBold(style == Keyword);
    return font;
}

void TKeywordLexer::styleText(int start, int end) {
    // Whole lines only, so that no token is cut.
    const long firstLine = editor()->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    const long lastLine = editor()->SendScintilla(Sci::SCI_LINEFROMPOSITION, std::max(start, end - 1));
    end = int(editor()->SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine + 1));
    const QByteArray bytes = editor()->bytes(start, end);
    std::string_view text(bytes.constData(), size_t(end - start));

    std::string styles;
    bool inComment = start > 0 && editor()->SendScintilla(Sci::SCI_GETSTYLEAT, start - 1) == BlockComment;
    while (!text.empty()) {
        const TToken token = std::exchange(inComment, false) ? ReadBlockComment(text, 0) : ReadToken(text);
        styles.append(token.Length, token.Style);
        text.remove_prefix(token.Length);
    }
    startStyling(start);
    editor()->SendScintilla(Sci::SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.c_str());
    SetFoldLevels(int(firstLine), int(lastLine));
}

bool TKeywordLexer::IsWordCharacter(char c) const {
    return IsLetter(c) || IsDigit(c) || c == '_' || FLanguage.WordSymbols.find(c) != std::string_view::npos;
}

TKeywordLexer::TToken TKeywordLexer::ReadToken(std::string_view text) const {
    if (!FLanguage.BlockCommentStart.empty() && text.starts_with(FLanguage.BlockCommentStart))
        return ReadBlockComment(text, FLanguage.BlockCommentStart.size());
    if (FLanguage.Quotes.find(text.front()) != std::string_view::npos)
        return ReadString(text);

    std::string word(text.begin(), std::ranges::find_if_not(text, [this](char c) { return IsWordCharacter(c); }));
    if (!FLanguage.MatchCase)
        std::ranges::transform(word, word.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    for (const std::string& mark : FLineComments) {
        if (IsLetter(mark.front()) ? word == mark : text.starts_with(mark))
            return {LineComment, LineLength(text)};
    }
    if (word.empty())
        return {Default, 1};
    return {IsDigit(word.front()) ? Number : FKeywords.contains(word) ? Keyword : Default, word.size()};
}

TKeywordLexer::TToken TKeywordLexer::ReadBlockComment(std::string_view text, size_t from) const {
    const size_t end = text.find(FLanguage.BlockCommentEnd, from);
    return {BlockComment, end == text.npos ? text.size() : end + FLanguage.BlockCommentEnd.size()};
}

TKeywordLexer::TToken TKeywordLexer::ReadString(std::string_view text) const {
    size_t length = 1;
    for (bool escaped = false; length < text.size() && text[length] != '\n' && text[length] != '\r';) {
        const char c = text[length++];
        if (c == text.front() && !escaped)
            break;
        escaped = c == FLanguage.Escape && !escaped;
    }
    return {String, length};
}

void TKeywordLexer::SetFoldLevels(int firstLine, int lastLine) const {
    constexpr int DeepestIndentation = 1000;
    const auto isBlank = [this](int line) {
        return editor()->SendScintilla(Sci::SCI_GETLINEINDENTPOSITION, line) ==
               editor()->SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    };
    // A line opens a block when the next one with text is indented further, so the walk goes upward, from the first
    // such line after the range to the last one before it.
    const int end = editor()->lines() - 1;
    for (lastLine = std::min(lastLine + 1, end); lastLine < end && isBlank(lastLine);)
        ++lastLine;
    int below = 0;
    for (int line = lastLine; line >= 0; --line) {
        const bool blank = isBlank(line);
        const int indentation = blank ? below : std::min(editor()->indentation(line), DeepestIndentation);
        const int flags = blank ? Sci::SC_FOLDLEVELWHITEFLAG : indentation < below ? Sci::SC_FOLDLEVELHEADERFLAG : 0;
        if (line < lastLine || line == end)
            editor()->SendScintilla(Sci::SCI_SETFOLDLEVEL, ulong(line),
                                    long((Sci::SC_FOLDLEVELBASE + indentation) | flags));
        below = indentation;
        if (line < firstLine && !blank)
            break;
    }
}
