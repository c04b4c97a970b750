#include "richtext/document/UprightLetters.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

namespace {

/// The letters of East Asian scripts that vertical writing keeps upright. The long vowel mark and the punctuation
/// that has no vertical form follow the line, as the letters of other scripts do.
bool IsUprightLetter(char32_t c) {
    constexpr std::pair<char32_t, char32_t> Ranges[] = {
        {0x1100, 0x11FF}, {0x3041, 0x30FB}, {0x30FD, 0x30FF}, {0x3130, 0x318F}, {0x31F0, 0x31FF},
        {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFF01, 0xFF01},
        {0xFF10, 0xFF19}, {0xFF1F, 0xFF1F}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}, {0x20000, 0x3FFFF},
    };
    return std::ranges::any_of(Ranges, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

/// Punctuation that vertical writing sets in a form of its own: commas and stops in the upper right of their room,
/// brackets opening downward. Unicode gives each form a character of its own.
constexpr std::pair<char16_t, char16_t> VerticalForms[] = {
    {0x2013, 0xFE32}, {0x2014, 0xFE31}, {0x2025, 0xFE30}, {0x2026, 0xFE19}, {0x3001, 0xFE11}, {0x3002, 0xFE12},
    {0x3008, 0xFE3F}, {0x3009, 0xFE40}, {0x300A, 0xFE3D}, {0x300B, 0xFE3E}, {0x300C, 0xFE41}, {0x300D, 0xFE42},
    {0x300E, 0xFE43}, {0x300F, 0xFE44}, {0x3010, 0xFE3B}, {0x3011, 0xFE3C}, {0x3014, 0xFE39}, {0x3015, 0xFE3A},
    {0x3016, 0xFE17}, {0x3017, 0xFE18}, {0xFF08, 0xFE35}, {0xFF09, 0xFE36}, {0xFF0C, 0xFE10}, {0xFF1A, 0xFE13},
    {0xFF1B, 0xFE14}, {0xFF3F, 0xFE33}, {0xFF5B, 0xFE37}, {0xFF5D, 0xFE38},
};

std::optional<char16_t> VerticalFormOf(char32_t c) {
    const auto found = std::ranges::find(VerticalForms, c, &std::pair<char16_t, char16_t>::first);
    return found == std::end(VerticalForms) ? std::nullopt : std::optional(found->second);
}

/// Commas and stops, which stand upright too: without a vertical form, their glyph moves from the lower left of its
/// room to the upper right, where the vertical form has it.
bool IsStop(char32_t c) {
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

bool StandsUpright(char32_t c) {
    return IsUprightLetter(c) || IsStop(c) || VerticalFormOf(c);
}

/// The stretches of upright letters of the block: where each starts, in UTF-16 units from the block's start, and how
/// long it is.
std::vector<std::pair<int, int>> UprightStretches(const QTextBlock& block) {
    std::vector<std::pair<int, int>> stretches;
    const QString text = block.text();
    int start = -1;
    for (int i = 0; i < text.size();) {
        const bool isPair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t c = isPair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const bool isUpright = StandsUpright(c);
        if (!isUpright && start >= 0) {
            stretches.emplace_back(start, i - start);
            start = -1;
        } else if (isUpright && start < 0) {
            start = i;
        }
        i += isPair ? 2 : 1;
    }
    if (start >= 0)
        stretches.emplace_back(start, int(text.size()) - start);
    return stretches;
}

/// Draws the glyphs of the run, of character `c`, each turned back a quarter in the middle of its room: its advance
/// along the line, the font's height across it. Other punctuation stands in its vertical form where the font has one,
/// else lies along the line.
void DrawUpright(QPainter& painter, const QGlyphRun& run, QPointF origin, char32_t c) {
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    const std::optional<char16_t> form = VerticalFormOf(c);
    const QList<quint32> formGlyph = form ? font.glyphIndexesForString(QString(QChar(*form))) : QList<quint32>();
    const bool hasForm = formGlyph.size() == 1 && formGlyph.front() != 0;
    const bool isTurned = !form || hasForm || IsStop(c);
    const double middle = (font.ascent() - font.descent()) / 2;
    for (qsizetype i = 0; i < glyphs.size() && i < places.size() && i < advances.size(); ++i) {
        const double advance = advances[i].x();
        QGlyphRun one;
        one.setRawFont(font);
        one.setGlyphIndexes({hasForm ? formGlyph.front() : glyphs[i]});
        const double shift = IsStop(c) && !hasForm ? advance * 0.6 : 0;
        one.setPositions({QPointF(-advance / 2 + shift, middle - shift)});
        painter.save();
        painter.translate(origin + places[i] + QPointF(advance / 2, -middle));
        if (isTurned)
            painter.rotate(-90);
        painter.drawGlyphRun({}, one);
        painter.restore();
    }
}

} // namespace

bool RunsDown(const QTransform& transform) {
    return transform.m12() > 0 && std::abs(transform.m11()) < 1e-6 * transform.m12();
}

void HideUprightLetters(const QTextBlock& block, QList<QAbstractTextDocumentLayout::Selection>& selections) {
    QTextCharFormat inkless;
    inkless.setForeground(Qt::transparent);
    for (const auto& [start, length] : UprightStretches(block)) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + start);
        cursor.setPosition(block.position() + start + length, QTextCursor::KeepAnchor);
        selections.append({cursor, inkless});
    }
}

void DrawUprightLetters(const QTextBlock& block, QPainter& painter, QPointF origin) {
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const std::vector<std::pair<int, int>> stretches = UprightStretches(block);
    if (stretches.empty())
        return;
    const QString text = block.text();
    painter.save();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int fragmentStart = fragment.position() - block.position();
        const QBrush ink = fragment.charFormat().foreground();
        painter.setPen(ink.style() == Qt::NoBrush ? QColor(Qt::black) : ink.color());
        for (const auto& [start, length] : stretches) {
            const int from = std::max(start, fragmentStart);
            const int to = std::min(start + length, fragmentStart + fragment.length());
            // Letter by letter, which tells the glyphs of punctuation apart.
            for (int at = from; at < to;) {
                const int size = text.at(at).isHighSurrogate() && at + 1 < to ? 2 : 1;
                for (const QGlyphRun& run : layout->glyphRuns(at, size))
                    DrawUpright(painter, run, origin, text.at(at).unicode());
                at += size;
            }
        }
    }
    painter.restore();
}
