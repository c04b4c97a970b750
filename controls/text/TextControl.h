#pragma once

#include "controls/text/PageView.h"
#include "controls/text/TextEditor.h"
#include "services/EditTarget.h"

#include <QElapsedTimer>
#include <QTimer>

/// Shows and edits a document with the keyboard, the mouse and the Edit menu. Its bars are widgets of their own.
class TTextControl : public TPageView, public IEditTarget {
    Q_OBJECT

public:
    explicit TTextControl(QWidget* parent = nullptr);

    void SetDocument(std::unique_ptr<TRichDocument> document) override;
    TTextEditor& Editor() { return FEditor; }

    /// The text can then be selected and copied only, and a plain click follows a link.
    void SetReadOnly(bool readOnly);

    /// In the document's layout units.
    QRectF CaretRect() const;

    bool HandlesEdit(TEditCommand command) const override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;

protected:
    QAbstractTextDocumentLayout::PaintContext PaintContext() const override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent*) override { RestartBlinking(); }
    void focusOutEvent(QFocusEvent*) override { RestartBlinking(); }
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    bool HandleMoveKey(const QKeyEvent& event);
    bool HandleEditKey(const QKeyEvent& event);
    bool HandleFormatKey(const QKeyEvent& event);
    void MoveCaretTo(QPointF viewportPoint, bool extend);
    void MoveByPage(int direction, bool extend);
    void SelectUnit(QTextCursor::SelectionType unit);
    QUrl LinkAt(const QMouseEvent& event) const;
    QRect CaretInViewport() const;
    void LayOutToEnd();
    void RestartBlinking();

    TTextEditor FEditor;
    QTimer FBlinkTimer;
    QTimer FDragTimer; ///< Keeps scrolling while the mouse rests outside.
    QElapsedTimer FSinceDoubleClick;
    QPointF FDragPoint;
    QString FComposition; ///< What an input method has not committed yet.
    bool FIsReadOnly = false;
    bool FIsCaretShown = false;
};
