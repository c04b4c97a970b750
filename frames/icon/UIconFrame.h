#pragma once

#include "frames/UContentFrame.h"

/// The side view that shows the icon of FilePath in four sizes.
class TIconFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    void FocusFrame() override;

    QString FilePath;

protected:
    void enterEvent(QEnterEvent*) override;
};
