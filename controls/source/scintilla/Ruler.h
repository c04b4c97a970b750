#pragma once

#include <QWidget>

class QsciScintilla;

/// A scale of columns above an editor's text, with the caret's column marked.
class TColumnRuler : public QWidget {
public:
    static constexpr int Height = 18;

    explicit TColumnRuler(QsciScintilla& editor);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QsciScintilla& FEditor;
};
