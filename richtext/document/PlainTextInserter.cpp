#include "richtext/document/PlainTextInserter.h"

#include "base/Errors.h"
#include "richtext/document/TextFormats.h"

namespace {

/// A paragraph is laid out as a whole, so a longer line is held in several.
constexpr qsizetype MaxParagraphLength = 8192;

/// A paragraph costs far more than a line, so in a text with more lines than this a few of them share one.
constexpr qsizetype MaxParagraphs = 40'000;

/// Qt's layout counts in 26 bits.
constexpr qsizetype MaxLines = 1'000'000;

/// Makes every line end a line feed, and replaces what QTextDocument takes for the edge of a frame. Returns the
/// number of line ends.
qsizetype Normalize(QString& text) {
    QChar* out = text.data();
    qsizetype lineEnds = 0;
    for (const QChar* in = out, *end = in + text.size(); in != end; ++in) {
        in += *in == u'\r' && in + 1 != end && in[1] == u'\n';
        const char16_t c = in->unicode();
        *out = c == u'\r' ? u'\n' : c == 0xFDD0 || c == 0xFDD1 ? u'\uFFFD' : c;
        lineEnds += *out++ == u'\n';
    }
    text.truncate(out - text.constData());
    return lineEnds;
}

/// Where to cut an overlong line: after a blank if there is one, and never inside a surrogate pair.
qsizetype CutPosition(QStringView line) {
    const qsizetype blank = line.first(MaxParagraphLength).lastIndexOf(u' ');
    if (blank > MaxParagraphLength / 2)
        return blank + 1;
    return MaxParagraphLength - (line[MaxParagraphLength].isLowSurrogate() ? 1 : 0);
}

/// The length of the first `count` lines, or of as many as fit into a paragraph, without the last line end.
qsizetype LengthOfLines(QStringView text, int count) {
    const QStringView window = text.left(MaxParagraphLength + 1);
    qsizetype end = -1;
    for (; count > 0; --count) {
        const qsizetype next = window.indexOf(u'\n', end + 1);
        if (next < 0)
            return text.size() <= MaxParagraphLength ? text.size() : end >= 0 ? end : CutPosition(text);
        end = next;
    }
    return end;
}

} // namespace

void InsertPlainText(QTextCursor& cursor, QString text, const QTextCharFormat& format) {
    const qsizetype lineEnds = Normalize(text);
    if (lineEnds > MaxLines)
        throw EFormatError("The text has too many lines to be shown as a document.");
    QTextBlockFormat plain = cursor.blockFormat();
    plain.clearProperty(TextProperty::JoinsPrevious);
    QTextBlockFormat joined = plain;
    joined.setProperty(TextProperty::JoinsPrevious, true);
    cursor.beginEditBlock();
    for (QStringView rest = text;;) {
        const qsizetype length = LengthOfLines(rest, int(lineEnds / MaxParagraphs) + 1);
        cursor.insertText(rest.first(length).toString().replace(u'\n', LineBreak), format);
        if (length == rest.size())
            break;
        const bool endsLine = rest[length] == u'\n';
        cursor.insertBlock(endsLine ? plain : joined, format);
        rest = rest.sliced(length + endsLine);
    }
    cursor.endEditBlock();
}
