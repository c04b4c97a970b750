#pragma once

#include "base/Bytes.h"
#include "services/FileInformation.h"

#include <QWidget>
#include <optional>

class QAction;

enum class TOpenResult { Shown, Failed };

/// The base of every viewer, and all that the main window knows of one. The window creates the frame, lends it its
/// actions, calls SetupFrame, places it, and calls OpenFile and GetFileInfo. A frame overrides what it supports and
/// says so with its RespondsTo flags. No file can be dropped on the window while a modal dialog is open.
class TContentFrame : public QWidget {
    Q_OBJECT

public:
    explicit TContentFrame(QWidget* owner = nullptr);

    /// Builds the controls and sets the flags.
    virtual void SetupFrame() {}
    virtual void TearDownFrame() {}

    /// Failing, or throwing an EError that says why, makes the window show the default view instead.
    virtual TOpenResult OpenFile(const QString& filePath);
    virtual void GetFileInfo(TFileInfoGroup&) {}

    /// Groups that follow the frame's own, such as a photograph's IPTC records.
    virtual std::vector<TFileInfoGroup> GetFurtherFileInfo() { return {}; }

    virtual void FocusFrame() {}
    virtual void ZoomIn() {}
    virtual void ZoomOut() {}
    virtual void ZoomFit() {}
    virtual void ZoomActual() {}
    virtual void Rotate() {}
    virtual void Print() {}
    virtual void Redo() {}
    virtual void SearchPrevious() {}
    virtual void Save() {}

    /// True once the file is written; false when the user cancelled or was told of a failure.
    virtual bool SaveAs();

    /// Called before the window enters or leaves full screen.
    virtual void FullScreen() {}
    virtual void ProcessClosePopupMenu() {}
    virtual void WindowPosChanged() {}
    virtual void WindowPosChanging() {}
    virtual bool GetShouldAskForSave() const { return false; }

    /// The file that the frame stands for now, which Save As under another name changes. Empty for a frame whose
    /// file stays the one it opened.
    virtual QString ShownFilePath() const { return {}; }

    bool RespondsToZoomIn() const { return FRespondsToZoomIn; }
    bool RespondsToZoomOut() const { return FRespondsToZoomOut; }
    bool RespondsToZoomFit() const { return FRespondsToZoomFit; }
    bool RespondsToActualSize() const { return FRespondsToActualSize; }
    bool RespondsToRotate() const { return FRespondsToRotate; }
    bool RespondsToPrint() const { return FRespondsToPrint; }
    bool RespondsToRedo() const { return FRespondsToRedo; }
    bool RespondsToSave() const { return FRespondsToSave; }
    bool RespondsToSaveAs() const { return FRespondsToSaveAs; }
    bool RespondsToFullScreen() const { return FRespondsToFullScreen; }

    bool AllowDragAndDrop() const;

    /// The file's bytes, mapped by the window for the length of OpenFile, for a frame that reads them; none when the
    /// frame is to read the file itself.
    std::optional<TBytes> FileBytes;

    /// The size of the area that the frame will fill; known before OpenFile.
    int ParentWidth = 0;
    int ParentHeight = 0;

    /// The window's actions, which the frame enables and disables. They may be null.
    QAction* RedoAction = nullptr;
    QAction* SearchPreviousAction = nullptr;

protected:
    /// The owner as one of the handlers in ShellHandlers.h; null when it is none.
    template <class THandler> THandler* OwnerAs() const { return dynamic_cast<THandler*>(FOwner); }

    void EnableRedo(bool enabled);
    void EnableSearchPrevious(bool enabled);

    bool FRespondsToZoomIn = false;
    bool FRespondsToZoomOut = false;
    bool FRespondsToZoomFit = false;
    bool FRespondsToActualSize = false;
    bool FRespondsToRotate = false;
    bool FRespondsToPrint = false;
    bool FRespondsToRedo = false;
    bool FRespondsToSave = false;
    bool FRespondsToSaveAs = false;
    bool FRespondsToFullScreen = false;

private:
    QWidget* FOwner;
};
