#pragma once

#include "services/ToolStrip.h"

class QLineEdit;

/// The strip above a viewer: "Search:", a box, and buttons for back and forward. Enter counts as forward, and with
/// Shift as back. Ctrl+C with nothing selected in the box copies what the viewer has selected. A frame may add controls
/// of its own to Row().
class TSearchBar : public TToolStrip {
    Q_OBJECT

public:
    explicit TSearchBar(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return FEdit; }
    QString Term() const;

    /// Focuses the box and selects its text.
    void FocusEdit();

signals:
    void BackRequested();
    void ForwardRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* FEdit;
};
