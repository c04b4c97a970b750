#pragma once

#include "base/Bytes.h"
#include "services/FileInformation.h"
#include "shell/ViewerFrames.h"

#include <QSplitter>
#include <array>
#include <optional>

class QStackedWidget;
class TLeftPanelFrame;
class TMainActions;

enum class TView { Native, Text, Hex, Icon };

/// All that the main window shows of the open file: the information panel, the viewer frame and the side views.
class TFileViews : public QSplitter {
public:
    /// `owner` is the main window, which the frames may call back.
    TFileViews(QWidget* owner, const TMainActions& actions);
    ~TFileViews() override;

    /// Replaces what is shown. Whatever goes wrong, this ends with a frame: the file's own or the default one. Each
    /// frame tried reads `file`, the file's bytes mapped by the caller, where it can; without it, it reads the file.
    void Open(const QString& filePath, bool useDirectDraw, std::optional<TBytes> file = std::nullopt);

    /// Null until a file is open, and while one is being opened.
    TContentFrame* CurrentFrame() const { return FViews[size_t(TView::Native)]; }
    TContentFrame* VisibleFrame() const { return FViews[size_t(FView)]; }

    /// The kind of CurrentFrame, after any fallback.
    TViewerKind ShownKind() const { return FShownKind; }
    TView View() const { return FView; }
    const TFileInfo& CurrentFileInfo() const { return FInfo; }

    /// Fills the information panel again, as after the open file was saved.
    void RefillFileInfo();

    /// The open file was saved under another name, which the frame now stands for: the panel and the side views
    /// show that file. The frame must be the view that is shown.
    void ShowSavedFile(const QString& filePath);

    /// A side view is built when it is first shown.
    void ShowView(TView view);
    void FreeView(TView view);
    void ShowInfoPanel(bool shown);
    void ResetInfoPanelWidth();

protected:
    QSplitterHandle* createHandle() override;

private:
    void Close();
    bool TryFrame(TViewerKind kind, TFrameSettings& settings);
    void FillFileInfo();
    void AddFrameInfo();
    TContentFrame* CreateSideView(TView view) const;

    QWidget* FOwner;
    const TMainActions& FActions;
    TLeftPanelFrame* FInfoPanel;
    QStackedWidget* FStack;
    std::array<TContentFrame*, 4> FViews{};
    TView FView = TView::Native;
    TViewerKind FShownKind = TViewerKind::Default;
    TFileInfo FInfo;
};
