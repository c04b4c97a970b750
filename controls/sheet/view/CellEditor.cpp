#include "controls/sheet/view/CellEditor.h"

#include <QKeyEvent>
#include <QSyntaxHighlighter>

namespace {

constexpr int FrameWidth = 2;
constexpr int CaretRoom = 12;

} // namespace

/// Gives each reference of a formula its colour, over as many lines as the formula has.
class TReferenceHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    void SetReferences(const std::vector<TColouredReference>& references) {
        if (references == FReferences)
            return;
        FReferences = references;
        rehighlight();
    }

protected:
    void highlightBlock(const QString& text) override {
        const int start = currentBlock().position();
        for (const TColouredReference& reference : FReferences) {
            const int begin = std::max(reference.Begin - start, 0);
            const int end = std::min(reference.End - start, int(text.size()));
            if (begin < end)
                setFormat(begin, end - begin, reference.Color);
        }
    }

private:
    std::vector<TColouredReference> FReferences;
};

TCellEditor::TCellEditor(QWidget* parent)
    : QPlainTextEdit(parent), FHighlighter(new TReferenceHighlighter(document())) {
    // The sheet is white in either skin.
    setStyleSheet(QStringLiteral("TCellEditor { background: white; color: black; border: %1px solid %2; }")
                      .arg(FrameWidth)
                      .arg(palette().color(QPalette::Active, QPalette::Highlight).name()));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAcceptDrops(false);
    document()->setDocumentMargin(1);
    connect(this, &QPlainTextEdit::textChanged, this, &TCellEditor::FitToText);
    hide();
}

void TCellEditor::Open(const QRect& cell, const QFont& font, const QString& text, bool replaces, bool takesFocus) {
    FCell = cell.adjusted(-FrameWidth, -FrameWidth, 1, 1) & parentWidget()->rect();
    FReplaces = replaces;
    FHighlighter->SetReferences({});
    setFont(font);
    setPlainText(text);
    FitToText();
    show();
    if (takesFocus)
        setFocus();
    moveCursor(QTextCursor::End);
}

// Through a cursor, so that the document knows itself changed.
void TCellEditor::ReplaceText(const QString& text) {
    if (text == toPlainText())
        return;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    moveCursor(QTextCursor::End);
}

void TCellEditor::ShowReferences(const std::vector<TColouredReference>& references) {
    FHighlighter->SetReferences(references);
}

void TCellEditor::FitToText() {
    const QSize margins(2 * FrameWidth + CaretRoom, 2 * FrameWidth + 4);
    const QSize room = parentWidget()->size() - QSize(FCell.x(), FCell.y());
    const QSize text =
        fontMetrics().boundingRect({{}, room - margins}, Qt::TextWordWrap | Qt::TextDontClip, toPlainText()).size();
    setGeometry({FCell.topLeft(), (text + margins).expandedTo(FCell.size()).boundedTo(room)});
}

void TCellEditor::keyPressEvent(QKeyEvent* event) {
    const QPoint step = StepOfKey(*event);
    if (event->key() == Qt::Key_Escape)
        emit Cancelled();
    else if (step.isNull() || (IsArrowKey(*event) && !FReplaces))
        QPlainTextEdit::keyPressEvent(event);
    else if (event->modifiers().testFlag(Qt::AltModifier))
        insertPlainText("\n");
    else
        emit Accepted(step);
}

QPoint StepOfKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Left:
    case Qt::Key_Backtab:
        return {-1, 0};
    case Qt::Key_Right:
    case Qt::Key_Tab:
        return {1, 0};
    case Qt::Key_Up:
        return {0, -1};
    case Qt::Key_Down:
        return {0, 1};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return {0, event.modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1};
    default:
        return {};
    }
}

bool IsArrowKey(const QKeyEvent& event) {
    return event.key() >= Qt::Key_Left && event.key() <= Qt::Key_Down;
}
