#pragma once

#include <QPlainTextEdit>

/// The box over a cell in which its content is typed. It grows with the text.
class TCellEditor : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TCellEditor(QWidget* parent);

    /// While the user only replaces the cell, the arrow keys leave the editor instead of moving in it.
    void Open(const QRect& cell, const QFont& font, const QString& text, bool replaces);

    bool IsChanged() const { return FReplaces || document()->isModified(); }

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
};

/// Where an arrow, Tab or Enter key leads, in columns and rows; nowhere for any other key.
QPoint StepOfKey(const QKeyEvent& event);

bool IsArrowKey(const QKeyEvent& event);
