#pragma once

#include "services/FileInformation.h"

#include <QScrollArea>

class QToolButton;

/// The information panel at the left of the main window.
class TLeftPanelFrame : public QScrollArea {
    Q_OBJECT

public:
    /// The panel's own button for hiding it triggers `infoAction`.
    explicit TLeftPanelFrame(QAction* infoAction);

    void LayoutFileInfo(const TFileInfo& info);

    /// Whether the panel takes the keyboard while the pointer is over it.
    bool ShouldFocusOnMouseOver = false;

protected:
    void enterEvent(QEnterEvent*) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* FHideButton;
};
