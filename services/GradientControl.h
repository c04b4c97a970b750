#pragma once

#include "services/GradientPattern.h"

#include <QWidget>
#include <functional>

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };

/// Everything that decides how a gradient looks.
struct TGradientSettings {
    QColor ColorBegin = Qt::white;
    QColor ColorEnd;           ///< The button colour unless set.
    bool UseSysColors = false; ///< Takes both colours from the palette's highlight instead.
    bool Reverse = false;
    int Shift = 0; ///< See BuildGradientRamp.
    int Rotation = 0;
    TGradientStyle Style = TGradientStyle::gsRadialC;
    TShapeType Shape = TShapeType::stRectangle;
    QColor BorderColor = Qt::gray;
    int BorderWidth = 0;

    /// Builds the pattern of the custom style, which is a checker of the two colours without it.
    std::function<QImage(const TGradientColors&)> OnCustom;
};

/// Paints a gradient between two colours, in one of many patterns and optionally within a shape.
class TGradient : public QWidget {
public:
    explicit TGradient(const TGradientSettings& settings = {}, QWidget* parent = nullptr);

    /// Makes a gradient the background of a small dialog. Under the dark skin the plain colour stays.
    static void FillDialog(QWidget* dialog);

    const TGradientSettings& Settings() const { return FSettings; }
    void SetSettings(const TGradientSettings& settings);

    /// Built when first needed after a change.
    const QImage& Pattern() const;

    QSize sizeHint() const override { return {100, 100}; }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPainterPath Outline() const;

    TGradientSettings FSettings;
    mutable QImage FPattern;
};
