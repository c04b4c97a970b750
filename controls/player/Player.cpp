#include "controls/player/Player.h"

#include "services/LocalizedTexts.h"
#include "services/Skin.h"

#include <QPainter>

TFFPlayer::TFFPlayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFFPlayer::Open(const TMediaInfo& media, bool hardwareDecoding) {
    FHasPictures = media.Video.has_value();
    FRotation = media.Video ? media.Video->Rotation : 0;
    FPlayer = PlayMedia(media, hardwareDecoding, *this);
    UpdateScreenSize();
    SetPlaying(true);
}

void TFFPlayer::SetPlaying(bool playing) {
    FIsPlaying = playing && FFailure.isEmpty();
    FPlayer->SetPaused(!FIsPlaying);
    emit PlayingChanged(FIsPlaying);
}

void TFFPlayer::Seek(TMediaTime position) {
    FPlayer->Seek(position);
}

void TFFPlayer::SetVolume(int volume) {
    FPlayer->SetVolume(volume);
}

void TFFPlayer::SetMute(bool mute) {
    FPlayer->SetMute(mute);
}

void TFFPlayer::RotateClockwise() {
    FRotation = (FRotation + 90) % 360;
    UpdateScreenSize();
}

QSize TFFPlayer::StoredSize() const {
    return FRotation % 180 ? size().transposed() : size();
}

void TFFPlayer::UpdateScreenSize() {
    if (FPlayer && FHasPictures)
        FPlayer->SetScreenSize(StoredSize() * devicePixelRatioF());
}

void TFFPlayer::resizeEvent(QResizeEvent*) {
    UpdateScreenSize();
}

void TFFPlayer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FHasPictures ? Qt::black : palette().base());
    const QPointF centre = QRectF(rect()).center();
    if (!FFailure.isEmpty()) {
        painter.setPen(FHasPictures ? Qt::white : palette().text().color());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FFailure);
    } else if (!FHasPictures) {
        constexpr int IconSide = 128;
        QRect place(0, 0, IconSide, IconSide);
        place.moveCenter(centre.toPoint());
        SkinIcon("file-audio").paint(&painter, place);
    } else if (!FPicture.isNull()) {
        QRectF place({}, QSizeF(FPicture.size()).scaled(StoredSize(), Qt::KeepAspectRatio));
        place.moveCenter({});
        painter.translate(centre);
        painter.rotate(FRotation);
        painter.drawImage(place, FPicture);
    }
}

void TFFPlayer::OnPicture(const QImage& picture) {
    FPicture = picture;
    update();
}

void TFFPlayer::OnPosition(TMediaTime position) {
    emit PositionChanged(position);
}

void TFFPlayer::OnEnd() {
    emit Ended();
}

void TFFPlayer::OnFailure(const QString& reason) {
    FFailure = GetLocalizedString(511) + "\n\n" + reason;
    SetPlaying(false);
    update();
}
