#include "richtext/document/ListLabels.h"

#include "richtext/document/RichDocument.h"
#include "richtext/document/TextFormats.h"
#include "richtext/model/Lists.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTextCursor>
#include <QTextDocument>

namespace {

bool IsLabel(const QTextFragment& fragment) {
    return fragment.charFormat().boolProperty(TextProperty::IsListLabel);
}

/// The label text of a block, wherever edits have left it, as the selections of cursors.
std::vector<QTextCursor> LabelPieces(const QTextBlock& block) {
    std::vector<QTextCursor> pieces;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!IsLabel(it.fragment()))
            continue;
        QTextCursor& piece = pieces.emplace_back(block);
        piece.setPosition(it.fragment().position());
        piece.setPosition(it.fragment().position() + it.fragment().length(), QTextCursor::KeepAnchor);
    }
    return pieces;
}

} // namespace

int LabelLength(const QTextBlock& block) {
    int length = 0;
    for (auto it = block.begin(); !it.atEnd() && IsLabel(it.fragment()); ++it)
        length += it.fragment().length();
    return length;
}

void UpdateListLabels(QTextDocument& document) {
    const QList<QTextFormat> formats = document.allFormats();
    if (std::ranges::none_of(formats, [](const QTextFormat& format) { return format.hasProperty(TextProperty::List); }))
        return;
    TListCounter counter;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const TParaStyle style = ToStyle(block.blockFormat());
        const QString label = style.List ? counter.Next(style.List, style.ListLevel) : QString();
        std::vector<QTextCursor> pieces = LabelPieces(block);
        QString present;
        for (const QTextCursor& piece : pieces)
            present += piece.selectedText();
        if (present == label && LabelLength(block) == label.size())
            continue;
        // A label that only gets a new number keeps its look.
        const TListLevel* level =
            style.List ? &style.List->Levels[std::clamp(style.ListLevel, 0, ListLevelCount - 1)] : nullptr;
        TCharStyle look =
            ToStyle((pieces.empty() ? QTextCursor(block) : pieces.front()).charFormat(), document.defaultFont());
        if (pieces.empty() && level)
            look = level->LookOver(look);
        for (QTextCursor& piece : pieces)
            piece.removeSelectedText();
        const QTextCharFormat format = LabelFormat(look);
        QTextCursor(block).insertText(label, format);
        if (level)
            AlignLabel(block, *level, label, format);
    }
}

void AlignLabel(const QTextBlock& block, const TListLevel& level, const QString& label, const QTextCharFormat& format) {
    QTextBlockFormat paragraph = block.blockFormat();
    const double had = paragraph.doubleProperty(TextProperty::LabelShift);
    double shift = 0;
    if (level.Alignment != TLabelAlignment::Left) {
        // The tab or blank after the label is no part of it.
        QString shown = label;
        while (!shown.isEmpty() && shown.back().isSpace())
            shown.chop(1);
        const QFont font = format.font().resolve(block.document()->defaultFont());
        const QFontMetricsF metrics(font, TRichDocument::LayoutDevice());
        shift = metrics.horizontalAdvance(shown) / (level.Alignment == TLabelAlignment::Center ? 2 : 1);
    }
    if (shift == had)
        return;
    paragraph.setTextIndent(paragraph.textIndent() - (shift - had));
    // Qt measures tab stops from the start of the line.
    QList<QTextOption::Tab> tabs = paragraph.tabPositions();
    for (QTextOption::Tab& tab : tabs)
        tab.position += (shift - had) / DeviceUnitsPerPixel;
    paragraph.setTabPositions(tabs);
    if (shift > 0)
        paragraph.setProperty(TextProperty::LabelShift, shift);
    else
        paragraph.clearProperty(TextProperty::LabelShift);
    QTextCursor(block).setBlockFormat(paragraph);
}
