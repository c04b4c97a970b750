#include "frames/av/UAVFrame.h"

#include "base/Paths.h"
#include "base/Rounding.h"
#include "controls/player/Player.h"
#include "controls/trackbar/TClickTrackBar.h"
#include "frames/ShellHandlers.h"
#include "frames/av/MediaFileInfo.h"
#include "frames/av/UAVConvertForm.h"
#include "services/IconView.h"
#include "services/LocalizedTexts.h"
#include "services/Skin.h"
#include "services/WrappingRow.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr int SeekSteps = 999;
constexpr int Border = 7;
constexpr int IconSide = 24;
constexpr int HideMilliseconds = 2000;

QToolButton* CreateFlatButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIconSize({IconSide, IconSide});
    return button;
}

} // namespace

void TAVFrame::SetupFrame() {
    FRespondsToFullScreen = FRespondsToSaveAs = true;
    setBackgroundRole(QPalette::Base);

    FPlayer = new TFFPlayer;
    FPlayer->setMouseTracking(true);
    FPlayer->installEventFilter(this);
    connect(FPlayer, &TFFPlayer::PlayingChanged, this, &TAVFrame::ShowPlaying);
    connect(FPlayer, &TFFPlayer::PositionChanged, this, &TAVFrame::ShowPosition);
    connect(FPlayer, &TFFPlayer::Ended, this, &TAVFrame::Rewind);
    FHideTimer.setInterval(HideMilliseconds);
    connect(&FHideTimer, &QTimer::timeout, this, &TAVFrame::HideControlsIfIdle);

    CreateSeekBar();
    FControls = new QWidget;
    auto* controls = new QVBoxLayout(FControls);
    controls->setContentsMargins(Border, Border, Border, Border / 2);
    controls->setSpacing(2);
    controls->addWidget(FSeekBar);
    controls->addLayout(CreateButtonRow());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(FPlayer, 1);
    layout->addWidget(FControls);
}

void TAVFrame::CreateSeekBar() {
    FSeekBar = new TTrackBar;
    FSeekBar->setObjectName("AVTrackBar");
    FSeekBar->setMaximum(SeekSteps);
    FSeekBar->setSingleStep(SeekSteps / 100);
    FSeekBar->setPageStep(SeekSteps / 10);
    connect(FSeekBar, &TTrackBar::valueChanged, this, &TAVFrame::SeekBarChanged);
    connect(FSeekBar, &TTrackBar::MouseUp, this, &TAVFrame::SeekBarMouseUp);
}

QLayout* TAVFrame::CreateButtonRow() {
    constexpr int VolumeWidth = 90;
    FPlayPauseButton = CreateFlatButton("PlayPauseButton");
    connect(FPlayPauseButton, &QToolButton::clicked, this, [this] { FPlayer->SetPlaying(!FPlayer->IsPlaying()); });
    FCurrentTimeLabel = new QLabel(FormatDuration({}));
    FDurationLabel = new QLabel;

    auto* volumeBar = new TTrackBar;
    volumeBar->setMaximum(IMediaPlayer::FullVolume);
    volumeBar->setValue(IMediaPlayer::FullVolume);
    volumeBar->setFixedWidth(VolumeWidth);
    connect(volumeBar, &TTrackBar::valueChanged, FPlayer, &TFFPlayer::SetVolume);
    auto* muteCheckBox = new QCheckBox(GetLocalizedString(193));
    connect(muteCheckBox, &QCheckBox::toggled, FPlayer, &TFFPlayer::SetMute);

    FFullScreenButton = CreateFlatButton("FullScreenButton");
    FFullScreenButton->setIcon(SkinIcon("full-screen"));
    connect(FFullScreenButton, &QToolButton::clicked, this, [this] {
        if (auto* handler = OwnerAs<TFullScreenHandler>())
            handler->ToggleFullScreen();
    });

    auto* row = new TWrappingRow;
    row->setSpacing(Border);
    row->addWidget(FPlayPauseButton);
    row->addWidget(FCurrentTimeLabel);
    row->addWidget(FDurationLabel);
    row->addSpacing(Border);
    row->AllowBreak();
    row->addWidget(new TIconView(SkinIcon("volume"), IconSide));
    row->addWidget(volumeBar);
    row->addWidget(muteCheckBox);
    row->addStretch();
    row->addWidget(FFullScreenButton);
    return row;
}

TOpenResult TAVFrame::OpenFile(const QString& filePath) {
    FMedia = ProbeMedia(filePath);
    FDurationLabel->setText("/  " + FormatDuration(FMedia.Duration));
    FSeekBar->setEnabled(FMedia.Duration.count() > 0);
    SetFullScreen(window()->isFullScreen());
    FPlayer->Open(FMedia, UseDirectDraw);
    FPlayPauseButton->setFocus();
    return TOpenResult::Shown;
}

void TAVFrame::GetFileInfo(TFileInfoGroup& group) {
    group = DescribeMedia(FMedia);
}

void TAVFrame::Rotate() {
    FPlayer->RotateClockwise();
}

bool TAVFrame::SaveAs() {
    static const QStringList soundOnly = {".mp3", ".m4a", ".wma"};
    const bool audioOnly = !FMedia.HasMovingPicture() || soundOnly.contains(LowerFileExt(FMedia.FilePath));
    FPlayer->SetPlaying(false);
    return TAVConvertForm(this, FMedia.FilePath, audioOnly).exec() == QDialog::Accepted;
}

void TAVFrame::ShowPlaying(bool playing) {
    FPlayPauseButton->setIcon(SkinIcon(playing ? "media-pause" : "media-play"));
    FPlayPauseButton->setToolTip(GetLocalizedString(playing ? 513 : 512));
}

void TAVFrame::ShowPosition(TMediaTime position) {
    FCurrentTimeLabel->setText(FormatDuration(position));
    if (FSeekBar->IsMouseDown() || FMedia.Duration.count() == 0)
        return;
    const QSignalBlocker notASeek(FSeekBar);
    FSeekBar->setValue(Round(double(position.count()) / FMedia.Duration.count() * SeekSteps));
}

void TAVFrame::SeekBarChanged(int value) {
    if (FSeekBar->IsMouseDown() && FPlayer->IsPlaying()) {
        FIsPausedForSeek = true;
        FPlayer->SetPlaying(false);
    }
    FPlayer->Seek(FMedia.Duration / SeekSteps * value);
}

void TAVFrame::SeekBarMouseUp() {
    if (std::exchange(FIsPausedForSeek, false))
        FPlayer->SetPlaying(true);
}

void TAVFrame::Rewind() {
    FIsPausedForSeek = false;
    FPlayer->SetPlaying(false);
    FPlayer->Seek({});
    ShowPosition({});
}

void TAVFrame::FullScreen() {
    SetFullScreen(!FIsFullScreen);
}

void TAVFrame::SetFullScreen(bool fullScreen) {
    FIsFullScreen = fullScreen;
    FFullScreenButton->setToolTip(GetLocalizedString(fullScreen ? 330 : 194));
    layout()->setContentsMargins(fullScreen ? QMargins() : QMargins(Border, Border, Border, 0));
    FLastPointer = QCursor::pos();
    FHideTimer.stop();
    ShowControls(!fullScreen);
}

void TAVFrame::ShowControls(bool shown) {
    FControls->setVisible(shown);
    FPlayer->setCursor(shown ? Qt::ArrowCursor : Qt::BlankCursor);
}

void TAVFrame::HideControlsIfIdle() {
    if (FControls->underMouse() || FSeekBar->IsMouseDown())
        return;
    FHideTimer.stop();
    ShowControls(false);
}

bool TAVFrame::eventFilter(QObject*, QEvent* event) {
    if (FIsFullScreen && event->type() == QEvent::MouseMove) {
        // A window that changes its size also reports a move, with the pointer where it was.
        const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (std::exchange(FLastPointer, pointer) != pointer) {
            ShowControls(true);
            FHideTimer.start();
        }
    }
    return false;
}
