#include "controls/source/scintilla/SyntaxMemo.h"

#include "base/CodePages.h"
#include "base/TextMatcher.h"
#include "controls/source/scintilla/EditorLook.h"
#include "controls/source/scintilla/Lexers.h"
#include "controls/source/scintilla/Ruler.h"
#include "controls/source/scintilla/ScintillaModule.h"
#include "services/FindDialog.h"

#include <QAccessibleWidget>
#include <QMimeData>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercustom.h>
#include <cstring>
#include <future>
#include <thread>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int SymbolMargin = 1;
constexpr int TabStop = 4;
constexpr int RightMarginColumn = 100;
constexpr long RoomForEdits = 1 << 16;
constexpr long LongestPhrase = 200;

/// The library's accessible text counts the characters from the start of the text after every move of the caret, and
/// stops the window for seconds in a large file. Such a file gets an accessible widget without its text.
constexpr long LargestAccessibleText = 2 << 20;

/// Text this far beyond what the editor has coloured in turn is coloured out of turn when it is shown, with some lines
/// before it, unless the lines shown are too long for that.
constexpr long FarAhead = 1 << 18;
constexpr long LinesBeforeShown = 50;
constexpr long LongestShownText = 1 << 18;

QAccessibleInterface* AccessibleLargeText(const QString& className, QObject* object) {
    // Asked about every object that gets an accessible, some of them half made, so by the class's name first.
    auto* editor = className == u"QsciScintilla" ? qobject_cast<QsciScintilla*>(object) : nullptr;
    return editor && editor->length() > LargestAccessibleText ? new QAccessibleWidget(editor, QAccessible::EditableText)
                                                              : nullptr;
}

/// Walks the places where a match can start, as fast as memchr. It looks for the character of the term whose bytes
/// are rarest in the text, among those that lie a fixed number of bytes after the start: a character is written in at
/// most three ways, so few bytes can be that character's first.
class TMatchScan {
public:
    TMatchScan(const TTextMatcher& matcher, std::string_view text) : FMatcher(matcher), FText(text) {
        constexpr size_t Sample = 1 << 16;
        std::array<size_t, 256> counts{};
        for (const char byte : text.substr(0, Sample))
            ++counts[uint8_t(byte)];
        size_t fewest = SIZE_MAX;
        for (size_t index = 0; index < matcher.CharacterCount(); ++index) {
            std::vector<char> bytes;
            size_t count = 0;
            for (const std::string& spelling : matcher.SpellingsAt(index)) {
                if (!std::ranges::count(bytes, spelling.front())) {
                    bytes.push_back(spelling.front());
                    count += counts[uint8_t(spelling.front())];
                }
            }
            if (count < fewest) {
                fewest = count;
                FOffset = long(index);
                FBytes = std::move(bytes);
            }
            // A character written in bytes of more than one length leaves the offset of those after it open.
            if (std::ranges::any_of(matcher.SpellingsAt(index), [](const std::string& one) { return one.size() != 1; }))
                break;
        }
    }

    /// The first match that starts in [from, to) and that `accept` takes.
    template <class TAccept>
    std::optional<std::pair<long, long>> Forward(long from, long to, const TAccept& accept) const {
        while (const auto match = Earliest(from, to)) {
            if (accept(match->first, match->second))
                return match;
            from = match->first + 1;
        }
        return std::nullopt;
    }

    /// The last match that starts in [from, to) and that `accept` takes.
    template <class TAccept>
    std::optional<std::pair<long, long>> Backward(long from, long to, const TAccept& accept) const {
        while (const auto match = Latest(from, to)) {
            if (accept(match->first, match->second))
                return match;
            to = match->first;
        }
        return std::nullopt;
    }

private:
    using TMatch = std::optional<std::pair<long, long>>;

    /// Text of at least this size is searched by several threads at once, each over a part of it; the caller waits,
    /// so the text does not change meanwhile.
    static constexpr long ShareableSize = 1L << 24;
    /// The bytes looked for are searched a block at a time, which the cache holds for each of them.
    static constexpr long Block = 1L << 16;

    /// The first match that starts in [from, to), found by several threads in a large text.
    TMatch Earliest(long from, long to) const {
        return Shared(
            from, to, [this](long a, long b) { return EarliestIn(a, b); }, true);
    }

    TMatch Latest(long from, long to) const {
        return Shared(
            from, to, [this](long a, long b) { return LatestIn(a, b); }, false);
    }

    template <class TSearch> TMatch Shared(long from, long to, const TSearch& search, bool forward) const {
        // Near matches, such as those that a whole-word search passes over one after another, are found alone.
        const long threads = std::clamp(long(std::thread::hardware_concurrency()), 1L, 8L);
        if (to - from < 2 * ShareableSize || threads == 1)
            return search(from, to);
        if (TMatch near = forward ? search(from, from + ShareableSize) : search(to - ShareableSize, to))
            return near;
        (forward ? from : to) += forward ? ShareableSize : -ShareableSize;
        const long part = (to - from + threads - 1) / threads;
        std::vector<std::future<TMatch>> parts;
        for (long index = 1; index < threads; ++index) {
            const long start = forward ? from + index * part : from + (threads - 1 - index) * part;
            const long end = std::min(start + part, to);
            parts.push_back(std::async(std::launch::async, search, start, end));
        }
        // The part that is looked at first is searched here.
        const long start = forward ? from : from + (threads - 1) * part;
        TMatch found = search(start, std::min(start + part, to));
        for (auto& one : parts) {
            TMatch match = one.get();
            if (!found)
                found = match;
        }
        return found;
    }

    TMatch EarliestIn(long from, long to) const {
        const long end = std::min(to + FOffset, long(FText.size()));
        for (long at = from + FOffset; at < end;) {
            const long stop = std::min(end, at + Block);
            long first = stop;
            for (const char byte : FBytes) {
                if (const void* found = std::memchr(FText.data() + at, byte, size_t(first - at)))
                    first = static_cast<const char*>(found) - FText.data();
            }
            if (first == stop) {
                at = stop;
                continue;
            }
            if (const auto match = MatchAt(first - FOffset))
                return match;
            at = first + 1;
        }
        return std::nullopt;
    }

    TMatch LatestIn(long from, long to) const {
        const long first = from + FOffset;
        for (long end = std::min(to + FOffset, long(FText.size())); end > first;) {
            const long start = std::max(first, end - Block);
            long last = start - 1;
            for (const char byte : FBytes) {
                if (const void* found = memrchr(FText.data() + last + 1, byte, size_t(end - last - 1)))
                    last = static_cast<const char*>(found) - FText.data();
            }
            if (last < start) {
                end = start;
                continue;
            }
            if (const auto match = MatchAt(last - FOffset))
                return match;
            end = last;
        }
        return std::nullopt;
    }

private:
    TMatch MatchAt(long start) const {
        const long end = start + long(FMatcher.MatchAtStart(FText.substr(size_t(start))));
        return end > start ? std::optional(std::pair(start, end)) : std::nullopt;
    }

    const TTextMatcher& FMatcher;
    std::string_view FText;
    long FOffset = 0;         ///< Of the character looked for, in bytes from the start of a match.
    std::vector<char> FBytes; ///< That start the character looked for.
};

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
    // After the library's own, so that it is asked first.
    static const bool accessible = (QAccessible::installFactory(AccessibleLargeText), true);
    Q_UNUSED(accessible);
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
        FAheadEnd = 0;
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
    // The library's accessible text may have been made already.
    if (length() > LargestAccessibleText) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
    }
}

void TSyntaxMemo::ChooseLanguage(const QString& extension) {
    FExtension = extension;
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
    // A folded block leaves the blank lines after its end in sight, between it and the next block.
    SendScintilla(SCI_SETPROPERTY, "fold.compact", "0");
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

void TSyntaxMemo::paintEvent(QPaintEvent* event) {
    HighlightShownLines();
    QsciScintilla::paintEvent(event);
}

void TSyntaxMemo::HighlightShownLines() {
    // The editor colours the text in turn from the start, a slice at a time between events, and would reach the end
    // of a large file only after many seconds. A jump far ahead colours the lines shown at once, in a separate editor,
    // as if they began the text; the editor still colours them again in turn, and so puts right what an earlier line
    // changes. Colouring them in place would not do: some lexers look back over all the text not yet coloured.
    const long done = Send(SCI_GETENDSTYLED);
    const long firstShown = Send(SCI_DOCLINEFROMVISIBLE, Send(SCI_GETFIRSTVISIBLELINE));
    const long shownStart = Send(SCI_POSITIONFROMLINE, firstShown);
    if (!lexer() || shownStart - done < FarAhead)
        return;
    const long lastShown = Send(SCI_DOCLINEFROMVISIBLE, Send(SCI_GETFIRSTVISIBLELINE) + Send(SCI_LINESONSCREEN));
    const long start = Send(SCI_POSITIONFROMLINE, std::max(firstShown - LinesBeforeShown, 0L));
    const long end = lastShown + 1 < lines() ? Send(SCI_POSITIONFROMLINE, lastShown + 1) : length();
    if ((shownStart >= FAheadStart && end <= FAheadEnd) || end - start > LongestShownText)
        return;
    if (!FScratch) {
        FScratch = new QsciScintilla(this);
        FScratch->hide();
        FScratch->setUtf8(true);
        FScratch->setLexer(CreateLexer(FExtension, FScratch));
    }
    const QByteArray text = bytes(int(start), int(end));
    FScratch->SendScintilla(SCI_CLEARALL);
    FScratch->SendScintilla(SCI_APPENDTEXT, uintptr_t(end - start), text.constData());
    FScratch->SendScintilla(SCI_COLOURISE, 0UL, -1L);
    QByteArray styles(end - start, Qt::Uninitialized);
    for (qsizetype at = 0; at < end - start; ++at)
        styles[at] = char(FScratch->SendScintilla(SCI_GETSTYLEAT, ulong(at), 0L));
    Send(SCI_STARTSTYLING, start);
    SendScintilla(SCI_SETSTYLINGEX, uintptr_t(styles.size()), styles.constData());
    Send(SCI_STARTSTYLING, done);
    FAheadStart = start;
    FAheadEnd = end;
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
    const TMatchScan scan(matcher, AsText(Text()));
    const auto accept = [&](long start, long end) { return !request.WholeWord || Send(SCI_ISRANGEWORD, start, end); };
    const long size = length();
    std::optional<std::pair<long, long>> found;
    if (request.Backward) {
        const long from = Send(SCI_GETSELECTIONSTART);
        if (!(found = scan.Backward(0, from, accept)))
            found = scan.Backward(from, size, accept);
    } else {
        const long from = Send(SCI_GETSELECTIONEND);
        if (!(found = scan.Forward(from, size, accept)))
            found = scan.Forward(0, from, accept);
    }
    if (!found)
        return false;
    Send(SCI_ENSUREVISIBLEENFORCEPOLICY, Send(SCI_LINEFROMPOSITION, found->first));
    Send(SCI_SETSEL, found->first, found->second);
    return true;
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
