#pragma once

#include "controls/source/SourceEditor.h"

#include <Qsci/qsciscintilla.h>

/// The source editor, on QScintilla.
class TSyntaxMemo final : public QsciScintilla, public ISourceEditor {
public:
    explicit TSyntaxMemo(QWidget* parent);

    QAbstractScrollArea* Widget() override { return this; }
    void Load(TBytes text, const QString& extension) override;
    TBytes Text() const override;
    bool Modified() const override { return isModified(); }
    void MarkSaved() override { setModified(false); }
    void ShowLineNumbers(bool shown) override;
    void ShowRuler(bool shown) override;
    void EnableFolding(bool enabled) override;
    bool CanEdit(TEditCommand command) const override;
    void ExecuteEdit(TEditCommand command) override;
    bool CanRedo() const override { return isRedoAvailable(); }
    void Redo() override { redo(); }
    QString SelectedPhrase() const override;
    bool Find(const TFindRequest& request) override;
    int LineCount() const override { return lines(); }
    std::vector<TOutlineEntry> Outline(int firstLine, int endLine) override;
    void GotoLine(int line) override;
    void ForEachRun(const std::function<void(TBytes, const TSourceStyle&)>& visit) override;
    bool Print(QPrinter& printer, const QString& title, const std::function<bool(int)>& progress) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;

private:
    /// SendScintilla without its many overloads.
    long Send(unsigned message, long first = 0, long second = 0) const {
        return SendScintilla(message, static_cast<unsigned long>(first), second);
    }

    void ChooseLanguage(const QString& extension);
    void ApplyLook();
    void FitLineNumbers();
    void HighlightUpTo(long position);
    void HighlightShownLines();
    QString OutlineText(int line) const;
    TSourceStyle StyleOf(int number) const;

    QWidget* FRuler;
    bool FShowsLineNumbers = true;
    QString FExtension;
    /// A hidden editor of the same language, which colours lines apart from the text around them.
    QsciScintilla* FScratch = nullptr;
    /// Lines coloured out of turn, before the editor's own colouring reached them.
    long FAheadStart = 0;
    long FAheadEnd = 0;
};
