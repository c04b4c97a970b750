#include "controls/source/scintilla/SyntaxMemo.h"

#include "base/CodePages.h"
#include "base/TextMatcher.h"
#include "controls/source/scintilla/EditorLook.h"
#include "controls/source/scintilla/Lexers.h"
#include "controls/source/scintilla/Ruler.h"
#include "controls/source/scintilla/ScintillaModule.h"
#include "services/FindDialog.h"

#include <QMimeData>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int SymbolMargin = 1;
constexpr int TabStop = 4;
constexpr int RightMarginColumn = 100;
constexpr long RoomForEdits = 1 << 16;
constexpr long LongestPhrase = 200;

/// New lines end as the file's first line does.
QsciScintilla::EolMode LineEndsOf(std::string_view text) {
    const size_t end = text.find_first_of("\r\n");
    if (end == text.npos || text[end] == '\n')
        return QsciScintilla::EolUnix;
    return text.substr(end).starts_with("\r\n") ? QsciScintilla::EolWindows : QsciScintilla::EolMac;
}

} // namespace

ISourceEditor* CreateSyntaxMemo(QWidget* parent) {
    return new TSyntaxMemo(parent);
}

TSyntaxMemo::TSyntaxMemo(QWidget* parent) : QsciScintilla(parent), FRuler(new TColumnRuler(*this)) {
    setUtf8(true);
    setFrameShape(NoFrame);
    setTabWidth(TabStop);
    setScrollWidth(1);
    setScrollWidthTracking(true);
    Send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    // A jump far into a large file shows the text at once and its colours later.
    Send(SCI_SETIDLESTYLING, SC_IDLESTYLING_TOVISIBLE);
    // Escape belongs to the window, which leaves full screen by it.
    standardCommands()->find(QsciCommand::Cancel)->setKey(0);
    ShowRuler(true);
    connect(this, &QsciScintilla::linesChanged, this, &TSyntaxMemo::FitLineNumbers);
    connect(this, &QsciScintilla::SCN_ZOOM, this, &TSyntaxMemo::FitLineNumbers);
    connect(this, &QsciScintilla::textChanged, this, [this] {
        if (OnTextChanged)
            OnTextChanged();
    });
}

void TSyntaxMemo::Load(TBytes text, const QString& extension) {
    // While the editor is empty, since setting a lexer highlights the whole text.
    ChooseLanguage(extension);
    ApplyLook();
    setEolMode(LineEndsOf(AsText(text)));

    const long events = Send(SCI_GETMODEVENTMASK);
    Send(SCI_SETMODEVENTMASK, 0);
    Send(SCI_SETUNDOCOLLECTION, false);
    Send(SCI_ALLOCATE, long(text.size()) + RoomForEdits);
    SendScintilla(SCI_APPENDTEXT, uintptr_t(text.size()), AsText(text).data());
    Send(SCI_SETUNDOCOLLECTION, true);
    Send(SCI_SETMODEVENTMASK, events);
    MarkSaved();
    FitLineNumbers();
}

void TSyntaxMemo::ChooseLanguage(const QString& extension) {
    QsciLexer* language = CreateLexer(extension, this);
    if (!language) {
        setFont(EditorLook::Font());
        setColor(Qt::black);
        setPaper(Qt::white);
        return;
    }
    // Left alone, lexers take these from the skin, and a different typeface for each style.
    language->setDefaultColor(Qt::black);
    language->setDefaultPaper(Qt::white);
    language->setDefaultFont(EditorLook::Font());
    for (int style = 0; style <= STYLE_MAX; ++style) {
        if (language->description(style).isEmpty())
            continue;
        QFont font = EditorLook::Font();
        font.setBold(language->defaultFont(style).bold());
        font.setItalic(language->defaultFont(style).italic());
        language->setFont(font, style);
    }
    setLexer(language);
}

void TSyntaxMemo::ApplyLook() {
    constexpr int TextPadding = 4;
    setMarginsFont(EditorLook::Font());
    setMarginsBackgroundColor(EditorLook::GutterPaper);
    setMarginsForegroundColor(EditorLook::GutterInk);
    setFoldMarginColors(EditorLook::GutterPaper, EditorLook::GutterPaper);
    setMarginLineNumbers(LineNumberMargin, true);
    setMarginWidth(SymbolMargin, 0);
    Send(SCI_SETMARGINLEFT, 0, TextPadding);
    setSelectionBackgroundColor(EditorLook::Selection);
    resetSelectionForegroundColor();
    setCaretForegroundColor(Qt::black);
    setEdgeMode(EdgeLine);
    setEdgeColumn(RightMarginColumn);
    setEdgeColor(EditorLook::Line);
}

TBytes TSyntaxMemo::Text() const {
    return {static_cast<const uint8_t*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER)), size_t(length())};
}

void TSyntaxMemo::ShowLineNumbers(bool shown) {
    FShowsLineNumbers = shown;
    FitLineNumbers();
}

void TSyntaxMemo::FitLineNumbers() {
    constexpr qsizetype LeastDigits = 3;
    const qsizetype digits = std::max(QString::number(lines()).size(), LeastDigits);
    setMarginWidth(LineNumberMargin, 0);
    if (FShowsLineNumbers)
        setMarginWidth(LineNumberMargin, QString(digits + 1, u'9'));
}

void TSyntaxMemo::ShowRuler(bool shown) {
    FRuler->setVisible(shown);
    setViewportMargins(0, shown ? TColumnRuler::Height : 0, 0, 0);
}

void TSyntaxMemo::EnableFolding(bool enabled) {
    if (!enabled)
        Send(SCI_FOLDALL, SC_FOLDACTION_EXPAND);
    setFolding(enabled ? BoxedTreeFoldStyle : NoFoldStyle);
}

void TSyntaxMemo::resizeEvent(QResizeEvent* event) {
    QsciScintilla::resizeEvent(event);
    FRuler->setGeometry(0, 0, viewport()->width(), TColumnRuler::Height);
}

void TSyntaxMemo::dragEnterEvent(QDragEnterEvent* event) {
    // A dropped file is for the window to open.
    if (event->mimeData()->hasUrls())
        event->ignore();
    else
        QsciScintilla::dragEnterEvent(event);
}

bool TSyntaxMemo::CanEdit(TEditCommand command) const {
    switch (command) {
    case TEditCommand::Cut:
    case TEditCommand::Copy:
        return !Send(SCI_GETSELECTIONEMPTY);
    case TEditCommand::Paste:
        return Send(SCI_CANPASTE);
    case TEditCommand::Undo:
        return isUndoAvailable();
    default:
        return command == TEditCommand::SelectAll;
    }
}

void TSyntaxMemo::ExecuteEdit(TEditCommand command) {
    using enum TEditCommand;
    static const std::map<TEditCommand, unsigned> messages = {
        {Cut, SCI_CUT}, {Copy, SCI_COPY}, {Paste, SCI_PASTE}, {SelectAll, SCI_SELECTALL}, {Undo, SCI_UNDO}};
    Send(messages.at(command));
}

QString TSyntaxMemo::SelectedPhrase() const {
    const long start = Send(SCI_GETSELECTIONSTART);
    const long end = Send(SCI_GETSELECTIONEND);
    const bool oneLine = Send(SCI_LINEFROMPOSITION, start) == Send(SCI_LINEFROMPOSITION, end);
    return oneLine && end - start <= LongestPhrase ? text(int(start), int(end)) : QString();
}

bool TSyntaxMemo::Find(const TFindRequest& request) {
    // QScintilla's own search ignores letter case for ASCII only.
    const TTextMatcher matcher(request.Text, CodePage::Utf8, request.MatchCase);
    const std::string_view text = AsText(Text());
    const long size = long(text.size());
    const long step = request.Backward ? -1 : 1;
    long start = request.Backward ? Send(SCI_GETSELECTIONSTART) - 1 : Send(SCI_GETSELECTIONEND);
    for (long left = size; left > 0; --left, start += step) {
        if (start < 0 || start >= size)
            start = request.Backward ? size - 1 : 0;
        const long end = start + long(matcher.MatchAtStart(text.substr(start)));
        if (end == start || (request.WholeWord && !Send(SCI_ISRANGEWORD, start, end)))
            continue;
        Send(SCI_ENSUREVISIBLEENFORCEPOLICY, Send(SCI_LINEFROMPOSITION, start));
        Send(SCI_SETSEL, start, end);
        return true;
    }
    return false;
}

void TSyntaxMemo::HighlightUpTo(long position) {
    const long done = Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, Send(SCI_GETENDSTYLED)));
    if (Send(SCI_GETENDSTYLED) < position)
        Send(SCI_COLOURISE, done, position);
}

std::vector<TOutlineEntry> TSyntaxMemo::Outline(int firstLine, int endLine) {
    HighlightUpTo(Send(SCI_POSITIONFROMLINE, std::min(endLine + 1, lines())));
    std::vector<TOutlineEntry> entries;
    for (int line = firstLine; line < endLine; ++line) {
        const long level = Send(SCI_GETFOLDLEVEL, line);
        if (!(level & SC_FOLDLEVELHEADERFLAG))
            continue;
        // A brace or a "begin" on a line of its own belongs to the line above.
        const QString text = OutlineText(line).toLower();
        const int named = line > 0 && (text == u"{" || text == u"begin") ? line - 1 : line;
        entries.push_back({named, int(level & SC_FOLDLEVELNUMBERMASK), OutlineText(named)});
    }
    return entries;
}

QString TSyntaxMemo::OutlineText(int line) const {
    const long start = Send(SCI_GETLINEINDENTPOSITION, line);
    return text(int(start), int(std::min(Send(SCI_GETLINEENDPOSITION, line), start + LongestPhrase))).simplified();
}

void TSyntaxMemo::GotoLine(int line) {
    Send(SCI_ENSUREVISIBLE, line);
    Send(SCI_GOTOLINE, line);
    Send(SCI_VERTICALCENTRECARET);
}
