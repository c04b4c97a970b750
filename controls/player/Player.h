#pragma once

#include "platform/media/Media.h"

#include <QWidget>

/// Plays a media file and shows its pictures upright.
class TFFPlayer : public QWidget, private IPlayerListener {
    Q_OBJECT

public:
    explicit TFFPlayer(QWidget* parent = nullptr);

    /// Starts playing. Throws EError.
    void Open(const TMediaInfo& media, bool hardwareDecoding);

    bool IsPlaying() const { return FIsPlaying; }
    void SetPlaying(bool playing);
    void Seek(TMediaTime position);
    void SetVolume(int volume);
    void SetMute(bool mute);
    void RotateClockwise();

signals:
    void PositionChanged(TMediaTime position);
    void PlayingChanged(bool playing);
    void Ended();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void OnPicture(const QImage& picture) override;
    void OnPosition(TMediaTime position) override;
    void OnEnd() override;
    void OnFailure(const QString& reason) override;

    /// The widget's size as the pictures see it, before they are turned.
    QSize StoredSize() const;
    void UpdateScreenSize();

    std::unique_ptr<IMediaPlayer> FPlayer;
    QImage FPicture;
    QString FFailure;
    int FRotation = 0;
    bool FHasPictures = true;
    bool FIsPlaying = false;
};
