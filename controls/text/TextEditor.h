#pragma once

#include "richtext/document/RichDocument.h"
#include "richtext/model/Lists.h"

#include <QTextCursor>
#include <functional>

class QMimeData;

/// The caret and selection in a document, and every edit that can be made there. Each edit is one step of undo.
class TTextEditor : public QObject {
    Q_OBJECT

public:
    TTextEditor() = default;
    ~TTextEditor() override;
    TTextEditor(const TTextEditor&) = delete;
    TTextEditor& operator=(const TTextEditor&) = delete;

    void SetDocument(TRichDocument& document);

    const QTextCursor& Cursor() const { return FCursor; }
    void SetCursor(const QTextCursor& cursor);
    void Move(QTextCursor::MoveOperation operation, QTextCursor::MoveMode mode);
    void SelectAll();

    /// Selects the next match in any letter case, going round at the end. False when there is none.
    bool Find(const QString& text, bool backward);

    void Type(const QString& text);
    void InsertParagraph();

    /// Removes the selection, or else the text from the caret to where `operation` would take it.
    void Delete(QTextCursor::MoveOperation operation);

    /// Goes to the next or previous cell in a table, changes the level at the start of a list item, else types a tab.
    void Tab(bool backward);

    std::unique_ptr<QMimeData> SelectionData() const;
    static bool CanInsert(const QMimeData* data);
    void Insert(const QMimeData& data);

    void Undo();
    void Redo();

    /// The styles at the caret.
    TCharStyle CharStyle() const;
    TParaStyle ParaStyle() const;

    /// Formats the selection, or else what is typed next.
    void MergeCharFormat(const QTextCharFormat& format);

    /// Switches Bold, Italic or Underline over.
    void Toggle(bool TCharStyle::*flag);

    void ChangeParagraphs(const std::function<void(TParaStyle&)>& change);

    /// Makes the selected paragraphs a list of that format, or ordinary ones again if they are.
    void ToggleList(TNumberFormat format);
    bool IsInList(TNumberFormat format) const;

signals:
    /// The caret, the selection or the formatting there has changed.
    void CursorChanged();
    void Edited();

private:
    void Edit(const std::function<void()>& change);
    void FinishEdit();
    void LeaveLabel();
    bool IsAtListItemStart() const;
    QTextCharFormat TypingFormat() const;

    TRichDocument* FDocument = nullptr;
    QTextCursor FCursor;
};
