#pragma once

#include "frames/UContentFrame.h"
#include "platform/media/Media.h"

#include <QTimer>

class QLabel;
class QToolButton;
class TFFPlayer;
class TTrackBar;

/// Plays an audio or video file. Its Save As converts the file.
class TAVFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void GetFileInfo(TFileInfoGroup& group) override;
    void Rotate() override;
    bool SaveAs() override;
    void FullScreen() override;

    /// Lets the graphics hardware decode video, where there is any.
    bool UseDirectDraw = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateSeekBar();
    QLayout* CreateButtonRow();
    void ShowPlaying(bool playing);
    void ShowPosition(TMediaTime position);
    void SeekBarChanged(int value);
    void SeekBarMouseUp();
    void Rewind();
    void SetFullScreen(bool fullScreen);
    void ShowControls(bool shown);
    void HideControlsIfIdle();

    TMediaInfo FMedia;
    bool FIsFullScreen = false;
    bool FIsPausedForSeek = false;
    QPoint FLastPointer;
    QTimer FHideTimer;

    TFFPlayer* FPlayer = nullptr;
    QWidget* FControls = nullptr;
    TTrackBar* FSeekBar = nullptr;
    QToolButton* FPlayPauseButton = nullptr;
    QToolButton* FFullScreenButton = nullptr;
    QLabel* FCurrentTimeLabel = nullptr;
    QLabel* FDurationLabel = nullptr;
};
