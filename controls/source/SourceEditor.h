#pragma once

#include "base/Bytes.h"
#include "services/EditTarget.h"

#include <QColor>
#include <functional>

class QAbstractScrollArea;
class QPrinter;
class QWidget;
struct TFindRequest;

/// How a piece of source text looks.
struct TSourceStyle {
    QRgb Ink = 0;
    QRgb Paper = 0;
    bool Bold = false;
    bool Italic = false;

    bool operator==(const TSourceStyle&) const = default;
};

/// A line that opens a block. One with a higher level lies inside the block before it.
struct TOutlineEntry {
    int Line = 0;
    int Level = 0;
    QString Text;
};

/// An editor with syntax highlighting. Its text is UTF-8, and its lines count from 0.
class ISourceEditor {
public:
    /// The editor lives as long as this widget.
    virtual QAbstractScrollArea* Widget() = 0;

    /// `extension`, in lower case and without the dot, chooses the language.
    virtual void Load(TBytes text, const QString& extension) = 0;

    /// Valid until the next change.
    virtual TBytes Text() const = 0;
    virtual bool Modified() const = 0;
    virtual void MarkSaved() = 0;

    virtual void ShowLineNumbers(bool shown) = 0;
    virtual void ShowRuler(bool shown) = 0;
    virtual void EnableFolding(bool enabled) = 0;

    /// For Cut, Copy, Paste, SelectAll and Undo.
    virtual bool CanEdit(TEditCommand command) const = 0;
    virtual void ExecuteEdit(TEditCommand command) = 0;
    virtual bool CanRedo() const = 0;
    virtual void Redo() = 0;

    /// The selection, if it is short and within a line.
    virtual QString SelectedPhrase() const = 0;

    /// Selects the next match, going once around the text.
    virtual bool Find(const TFindRequest& request) = 0;

    virtual int LineCount() const = 0;
    virtual std::vector<TOutlineEntry> Outline(int firstLine, int endLine) = 0;
    virtual void GotoLine(int line) = 0;

    /// Hands over the whole text in runs of one style.
    virtual void ForEachRun(const std::function<void(TBytes text, const TSourceStyle& style)>& visit) = 0;

    /// Prints the printer's range of pages. `progress` gets the percentage done and returns false to cancel.
    /// False when the printer fails.
    virtual bool Print(QPrinter& printer, const QString& title, const std::function<bool(int)>& progress) = 0;

    std::function<void()> OnTextChanged;

protected:
    ~ISourceEditor() = default;
};

/// Throws EError when the editor's library is missing.
ISourceEditor& CreateSourceEditor(QWidget* parent);
