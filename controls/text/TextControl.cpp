#include "controls/text/TextControl.h"

#include "controls/progress/ModalProgress.h"
#include "services/LocalizedTexts.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr int DragScrollMilliseconds = 40;
constexpr QRgb SelectionColor = 0xB5D5FA;

constexpr struct {
    QKeySequence::StandardKey Move, Select;
    QTextCursor::MoveOperation Operation;
} MoveKeys[] = {{QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, QTextCursor::NextCharacter},
                {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, QTextCursor::PreviousCharacter},
                {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, QTextCursor::NextWord},
                {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, QTextCursor::PreviousWord},
                {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, QTextCursor::Down},
                {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, QTextCursor::Up},
                {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, QTextCursor::StartOfLine},
                {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, QTextCursor::EndOfLine},
                {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, QTextCursor::Start},
                {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, QTextCursor::End}};

constexpr std::pair<QKeySequence::StandardKey, QTextCursor::MoveOperation> DeleteKeys[] = {
    {QKeySequence::Delete, QTextCursor::NextCharacter},
    {QKeySequence::DeleteEndOfWord, QTextCursor::NextWord},
    {QKeySequence::DeleteStartOfWord, QTextCursor::PreviousWord}};

constexpr std::pair<QKeySequence::StandardKey, bool TCharStyle::*> FormatKeys[] = {
    {QKeySequence::Bold, &TCharStyle::Bold},
    {QKeySequence::Italic, &TCharStyle::Italic},
    {QKeySequence::Underline, &TCharStyle::Underline}};

constexpr struct {
    TEditCommand Command;
    QKeySequence::StandardKey Key;
    int Caption;
} Commands[] = {{TEditCommand::Undo, QKeySequence::Undo, 24},
                {TEditCommand::Cut, QKeySequence::Cut, 26},
                {TEditCommand::Copy, QKeySequence::Copy, 27},
                {TEditCommand::Paste, QKeySequence::Paste, 28},
                {TEditCommand::SelectAll, QKeySequence::SelectAll, 29}};

} // namespace

TTextControl::TTextControl(QWidget* parent) : TPageView(parent) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    FEditor.SetDocument(Document());
    SetReadOnly(false);
    connect(&FEditor, &TTextEditor::CursorChanged, this, [this] {
        const QTextCursor& cursor = FEditor.Cursor();
        // Selecting everything does not move the view.
        if (cursor.anchor() > 0 || !cursor.atEnd() || !cursor.hasSelection() || FDragTimer.isActive())
            Reveal(CaretRect());
        RestartBlinking();
    });
    // The pages of an edited text are laid out without the room that the footnotes took, which the layout changes.
    connect(&FEditor, &TTextEditor::Edited, this, [this] { LayOut(); });
    connect(&FBlinkTimer, &QTimer::timeout, this, [this] {
        FIsCaretShown = !FIsCaretShown;
        viewport()->update(CaretInViewport());
    });
    FDragTimer.setInterval(DragScrollMilliseconds);
    connect(&FDragTimer, &QTimer::timeout, this, [this] {
        if (!viewport()->rect().contains(FDragPoint.toPoint()))
            MoveCaretTo(FDragPoint, true);
    });
}

void TTextControl::SetDocument(std::unique_ptr<TRichDocument> document) {
    TRichDocument& shown = *document;
    FEditor.blockSignals(true);
    FEditor.SetDocument(shown);
    FEditor.blockSignals(false);
    TPageView::SetDocument(std::move(document));
    shown.setUndoRedoEnabled(!FIsReadOnly);
    emit FEditor.CursorChanged();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
}

void TTextControl::SetReadOnly(bool readOnly) {
    FIsReadOnly = readOnly;
    Document().setUndoRedoEnabled(!readOnly);
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    RestartBlinking();
}

// The end of a long text that has just been opened is seconds of work away, which a cursor sent there would wait for.
void TTextControl::LayOutToEnd() {
    constexpr int NoticeableMilliseconds = 200;
    const QDeadlineTimer noticeable(NoticeableMilliseconds);
    std::optional<TModalProgress> progress;
    Document().LayOutUpTo(Document().characterCount(), [&](int percent) {
        if (!progress && noticeable.hasExpired()) {
            progress.emplace(this, 516, 100).setCancelButton(nullptr);
            progress->show();
        }
        if (progress)
            progress->setValue(percent);
        return true;
    });
}

QRectF TTextControl::CaretRect() const {
    const QTextCursor& cursor = FEditor.Cursor();
    const QTextBlock block = cursor.block();
    const QPointF corner = Document().documentLayout()->blockBoundingRect(block).topLeft();
    const QTextLine line = block.layout()->lineForTextPosition(cursor.positionInBlock());
    if (!line.isValid())
        return {corner, QSizeF()};
    return {corner + QPointF(line.cursorToX(cursor.positionInBlock()), line.y()), QSizeF(0, line.height())};
}

QRect TTextControl::CaretInViewport() const {
    const QRectF caret = CaretRect();
    return {ToViewport(caret.topLeft()).toPoint(), QSize(1, qRound(caret.height() * Scale()))};
}

void TTextControl::RestartBlinking() {
    FIsCaretShown = hasFocus() && !FIsReadOnly;
    if (FIsCaretShown && QApplication::cursorFlashTime() > 0)
        FBlinkTimer.start(QApplication::cursorFlashTime() / 2);
    else
        FBlinkTimer.stop();
    viewport()->update();
}

QAbstractTextDocumentLayout::PaintContext TTextControl::PaintContext() const {
    QAbstractTextDocumentLayout::PaintContext context = TPageView::PaintContext();
    if (FEditor.Cursor().hasSelection()) {
        QTextCharFormat selected;
        selected.setBackground(QColor(SelectionColor));
        selected.setForeground(Qt::black);
        context.selections.append({FEditor.Cursor(), selected});
    }
    return context;
}

void TTextControl::paintEvent(QPaintEvent* event) {
    TPageView::paintEvent(event);
    QPainter painter(viewport());
    if (!FComposition.isEmpty()) {
        const QRect box(CaretInViewport().topLeft(), fontMetrics().size(Qt::TextSingleLine, FComposition));
        painter.fillRect(box, palette().toolTipBase());
        painter.setPen(palette().toolTipText().color());
        painter.drawText(box, FComposition);
    } else if (FIsCaretShown && !FEditor.Cursor().hasSelection()) {
        painter.fillRect(CaretInViewport(), Qt::black);
    }
}

bool TTextControl::HandlesEdit(TEditCommand command) const {
    return command != TEditCommand::Find && command != TEditCommand::FindNext;
}

bool TTextControl::CanEdit(TEditCommand command) const {
    switch (command) {
    case TEditCommand::Cut:
        return !FIsReadOnly && FEditor.Cursor().hasSelection();
    case TEditCommand::Copy:
        return FEditor.Cursor().hasSelection();
    case TEditCommand::Paste:
        return !FIsReadOnly && TTextEditor::CanInsert(QApplication::clipboard()->mimeData());
    case TEditCommand::Undo:
        return Document().isUndoAvailable();
    default:
        return command == TEditCommand::SelectAll;
    }
}

void TTextControl::ExecuteEdit(TEditCommand command) {
    if (!CanEdit(command))
        return QApplication::beep();
    if (command == TEditCommand::SelectAll)
        LayOutToEnd();
    if (command == TEditCommand::Cut || command == TEditCommand::Copy)
        QApplication::clipboard()->setMimeData(FEditor.SelectionData().release());
    if (command == TEditCommand::Cut)
        FEditor.Delete(QTextCursor::NextCharacter);
    else if (command == TEditCommand::Paste)
        FEditor.Insert(*QApplication::clipboard()->mimeData());
    else if (command == TEditCommand::SelectAll)
        FEditor.SelectAll();
    else if (command == TEditCommand::Undo)
        FEditor.Undo();
}

bool TTextControl::HandleMoveKey(const QKeyEvent& event) {
    const bool extend = event.modifiers() & Qt::ShiftModifier;
    if (FIsReadOnly && !extend && (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down))
        return false;
    if (event.key() == Qt::Key_PageUp || event.key() == Qt::Key_PageDown) {
        MoveByPage(event.key() == Qt::Key_PageUp ? -1 : 1, extend);
        return true;
    }
    for (const auto& key : MoveKeys) {
        if (event.matches(key.Move) || event.matches(key.Select)) {
            if (key.Operation == QTextCursor::End)
                LayOutToEnd();
            FEditor.Move(key.Operation, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
            return true;
        }
    }
    return false;
}

bool TTextControl::HandleFormatKey(const QKeyEvent& event) {
    const auto format = std::ranges::find_if(FormatKeys, [&](const auto& key) { return event.matches(key.first); });
    if (format != std::end(FormatKeys))
        FEditor.Toggle(format->second);
    return format != std::end(FormatKeys);
}

bool TTextControl::HandleEditKey(const QKeyEvent& event) {
    const auto deletion = std::ranges::find_if(DeleteKeys, [&](const auto& key) { return event.matches(key.first); });
    const QString text = event.text();
    const bool isCommand = event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier);
    if (deletion != std::end(DeleteKeys))
        FEditor.Delete(deletion->second);
    else if (event.key() == Qt::Key_Backspace)
        FEditor.Delete(QTextCursor::PreviousCharacter);
    else if (event.matches(QKeySequence::Redo))
        FEditor.Redo();
    else if (event.matches(QKeySequence::InsertLineSeparator))
        FEditor.Type(QChar(LineBreak));
    else if (event.matches(QKeySequence::InsertParagraphSeparator))
        FEditor.InsertParagraph();
    else if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab)
        FEditor.Tab(event.key() == Qt::Key_Backtab);
    else if (!isCommand && !text.isEmpty() && text[0].category() != QChar::Other_Control)
        FEditor.Type(text);
    else
        return HandleFormatKey(event);
    return true;
}

void TTextControl::keyPressEvent(QKeyEvent* event) {
    for (const auto& command : Commands)
        if (event->matches(command.Key))
            return ExecuteEdit(command.Command);
    if (!HandleMoveKey(*event) && (FIsReadOnly || !HandleEditKey(*event)))
        TPageView::keyPressEvent(event);
}

bool TTextControl::focusNextPrevChild(bool next) {
    return FIsReadOnly && TPageView::focusNextPrevChild(next);
}

void TTextControl::MoveCaretTo(QPointF viewportPoint, bool extend) {
    const int position = Document().documentLayout()->hitTest(ToDocument(viewportPoint), Qt::FuzzyHit);
    if (position < 0)
        return;
    QTextCursor cursor = FEditor.Cursor();
    cursor.setPosition(position, extend ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    FEditor.SetCursor(cursor);
}

void TTextControl::MoveByPage(int direction, bool extend) {
    QScrollBar& bar = *verticalScrollBar();
    QPoint caret = CaretInViewport().center();
    caret.setY(std::clamp(caret.y(), 0, viewport()->height()));
    const int wanted = bar.value() + direction * bar.pageStep();
    bar.setValue(wanted);
    const int reached = bar.value();
    MoveCaretTo(caret + QPoint(0, wanted - reached), extend);
    // The caret may have had to settle on a line out of view, when a margin is all there is to see.
    bar.setValue(reached);
}

void TTextControl::SelectUnit(QTextCursor::SelectionType unit) {
    QTextCursor cursor = FEditor.Cursor();
    if (unit == QTextCursor::BlockUnderCursor) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    } else {
        cursor.select(unit);
    }
    FEditor.SetCursor(cursor);
}

QUrl TTextControl::LinkAt(const QMouseEvent& event) const {
    const QUrl url(Document().documentLayout()->anchorAt(ToDocument(event.position())));
    // Any other kind of address would let a document start a local file.
    return QStringList{"http", "https", "mailto"}.contains(url.scheme()) ? url : QUrl();
}

void TTextControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    MoveCaretTo(event->position(), event->modifiers() & Qt::ShiftModifier);
    if (FSinceDoubleClick.isValid() && FSinceDoubleClick.elapsed() < QApplication::doubleClickInterval())
        return SelectUnit(QTextCursor::BlockUnderCursor);
    FDragPoint = event->position();
    FDragTimer.start();
}

void TTextControl::mouseMoveEvent(QMouseEvent* event) {
    if (FDragTimer.isActive()) {
        FDragPoint = event->position();
        return MoveCaretTo(FDragPoint, true);
    }
    const QUrl link = LinkAt(*event);
    const bool wouldFollow = !link.isEmpty() && (FIsReadOnly || event->modifiers() & Qt::ControlModifier);
    viewport()->setCursor(wouldFollow ? Qt::PointingHandCursor : Qt::IBeamCursor);
    viewport()->setToolTip(link.isEmpty() ? QString() : "<nobr>" + link.toDisplayString().toHtmlEscaped() + "</nobr>");
}

void TTextControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !FDragTimer.isActive())
        return;
    FDragTimer.stop();
    const QUrl link = LinkAt(*event);
    if (!link.isEmpty() && !FEditor.Cursor().hasSelection() &&
        (FIsReadOnly || event->modifiers() & Qt::ControlModifier))
        QDesktopServices::openUrl(link);
}

void TTextControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    MoveCaretTo(event->position(), false);
    SelectUnit(QTextCursor::WordUnderCursor);
    FSinceDoubleClick.start();
}

void TTextControl::contextMenuEvent(QContextMenuEvent* event) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& row : Commands) {
        const TEditCommand command = row.Command;
        if (!FIsReadOnly || command == TEditCommand::Copy || command == TEditCommand::SelectAll)
            menu->addAction(GetLocalizedString(row.Caption), this, [this, command] { ExecuteEdit(command); })
                ->setEnabled(CanEdit(command));
    }
    menu->popup(event->globalPos());
}

void TTextControl::inputMethodEvent(QInputMethodEvent* event) {
    if (FIsReadOnly)
        return;
    FComposition = event->preeditString();
    if (!event->commitString().isEmpty())
        FEditor.Type(event->commitString());
    viewport()->update();
}

QVariant TTextControl::inputMethodQuery(Qt::InputMethodQuery query) const {
    return query == Qt::ImCursorRectangle ? CaretInViewport() : TPageView::inputMethodQuery(query);
}
