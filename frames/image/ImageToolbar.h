#pragma once

#include "services/ToolStrip.h"

class QComboBox;
class TDavadOvView;
class TTrackBar;

/// The image frame's own bar. It works the view's mouse tools and zoom itself; the frame connects the other buttons.
class TImageToolbar : public TToolStrip {
public:
    explicit TImageToolbar(TDavadOvView& view);

    QToolButton* CropButton;
    QToolButton* ResizeButton;
    QToolButton* BorderButton;
    QToolButton* QuickEffectButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void AddMouseTools();
    QToolButton* AddCaptioned(const QString& iconName, int caption);
    void AddZoomControls();
    void TakeTypedZoom();
    void ShowZoomValue();

    TDavadOvView& FView;
    TTrackBar* FZoomBar = nullptr;
    QComboBox* FZoomBox = nullptr;
    int FWidthWithCaptions = 0;
};
