#include "richtext/document/ListLabels.h"

#include "richtext/document/TextFormats.h"
#include "richtext/model/Lists.h"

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
        const QTextCharFormat look = (pieces.empty() ? QTextCursor(block) : pieces.front()).charFormat();
        for (QTextCursor& piece : pieces)
            piece.removeSelectedText();
        QTextCursor(block).insertText(label, LabelFormat(ToStyle(look, document.defaultFont())));
    }
}
