#pragma once

#include "controls/sheet/view/ReferenceColors.h"

#include <QPlainTextEdit>

class TReferenceHighlighter;

/// The box over a cell in which its content is typed. It grows with the text.
class TCellEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TCellEditor(QWidget* parent);

    /// While the user only replaces the cell, the arrow keys leave the editor instead of moving in it.
    /// The editor takes the focus, unless the text is typed elsewhere.
    void Open(const QRect& cell, const QFont& font, const QString& text, bool replaces, bool takesFocus = true);

    bool IsChanged() const { return FReplaces || document()->isModified(); }

    /// Takes what was typed elsewhere, as if it were typed here.
    void ReplaceText(const QString& text);

    /// Colours the references of the formula in the text.
    void ShowReferences(const std::vector<TColouredReference>& references);

signals:
    /// `step` is where the cursor should go next, in columns and rows.
    void Accepted(QPoint step);
    void Cancelled();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void FitToText();

    QRect FCell;
    bool FReplaces = false;
    TReferenceHighlighter* FHighlighter;
};

/// Where an arrow, Tab or Enter key leads, in columns and rows; nowhere for any other key.
QPoint StepOfKey(const QKeyEvent& event);

bool IsArrowKey(const QKeyEvent& event);
