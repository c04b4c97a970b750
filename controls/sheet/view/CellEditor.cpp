#include "controls/sheet/view/CellEditor.h"

#include <QKeyEvent>

namespace {

constexpr int FrameWidth = 2;
constexpr int CaretRoom = 12;

} // namespace

TCellEditor::TCellEditor(QWidget* parent) : QPlainTextEdit(parent) {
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

void TCellEditor::Open(const QRect& cell, const QFont& font, const QString& text, bool replaces) {
    FCell = cell.adjusted(-FrameWidth, -FrameWidth, 1, 1) & parentWidget()->rect();
    FReplaces = replaces;
    setFont(font);
    setPlainText(text);
    FitToText();
    show();
    setFocus();
    moveCursor(QTextCursor::End);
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
