#include "services/GradientControl.h"

#include "services/Skin.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

TGradient::TGradient(const TGradientSettings& settings, QWidget* parent) : QWidget(parent) {
    SetSettings(settings);
}

void TGradient::FillDialog(QWidget* dialog) {
    if (IsDarkSkin())
        return;
    auto* gradient = new TGradient({.ColorEnd = QColor(0xFAFAFA)}, dialog);
    gradient->lower();
    dialog->installEventFilter(gradient);
}

bool TGradient::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize)
        resize(static_cast<QResizeEvent*>(event)->size());
    return false;
}

void TGradient::SetSettings(const TGradientSettings& settings) {
    FSettings = settings;
    FSettings.Shift = std::clamp(settings.Shift, -100, 100);
    FSettings.Rotation = std::clamp(settings.Rotation, -100, 100);
    FPattern = {};
    update();
}

void TGradient::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        SetSettings(FSettings);
}

const QImage& TGradient::Pattern() const {
    if (!FPattern.isNull())
        return FPattern;
    QRgb begin = FSettings.ColorBegin.rgb();
    QRgb end = (FSettings.ColorEnd.isValid() ? FSettings.ColorEnd : palette().color(QPalette::Button)).rgb();
    if (FSettings.UseSysColors) {
        begin = palette().color(QPalette::Highlight).rgb();
        end = palette().color(QPalette::Highlight).lighter().rgb();
    }
    if (FSettings.Reverse)
        std::swap(begin, end);
    const TGradientColors ramp = BuildGradientRamp(begin, end, FSettings.Shift, FSettings.Rotation);
    if (FSettings.Style != TGradientStyle::gsCustom)
        return FPattern = BuildGradientPattern(FSettings.Style, ramp);
    if (FSettings.OnCustom)
        return FPattern = FSettings.OnCustom(ramp);
    const QRgb checker[] = {begin, end, end, begin};
    return FPattern = QImage(reinterpret_cast<const uchar*>(checker), 2, 2, QImage::Format_RGB32).copy();
}

QPainterPath TGradient::Outline() const {
    using enum TShapeType;
    const TShapeType shape = FSettings.Shape;
    const int border = FSettings.BorderWidth;
    const int inset = border == 0 ? 0 : border - 1;
    QRect bounds(border / 2, border / 2, width() - inset, height() - inset);
    const int side = std::min(bounds.width(), bounds.height());
    if (shape == stSquare || shape == stRoundSquare || shape == stCircle)
        bounds = {bounds.x() + (bounds.width() - side) / 2, bounds.y() + (bounds.height() - side) / 2, side, side};
    QPainterPath path;
    if (shape == stEllipse || shape == stCircle)
        path.addEllipse(bounds);
    else if (shape == stRoundRect || shape == stRoundSquare)
        path.addRoundedRect(bounds, side / 8.0, side / 8.0);
    else
        path.addRect(bounds);
    return path;
}

void TGradient::paintEvent(QPaintEvent*) {
    const QPainterPath outline = Outline();
    QPainter painter(this);
    painter.setClipPath(outline);
    painter.drawImage(outline.boundingRect(), Pattern());
    painter.setClipping(false);
    if (FSettings.BorderWidth > 0)
        painter.strokePath(outline, QPen(FSettings.BorderColor, FSettings.BorderWidth));
}
