#pragma once

#include "controls/text/TextControl.h"
#include "services/ToolStrip.h"

class QLabel;

/// Says where the caret of a text control is. A frame may add controls of its own to the end of Row().
class TTextStatusBar : public TToolStrip {
public:
    explicit TTextStatusBar(TTextControl& control, QWidget* parent = nullptr);

private:
    void ShowPlace();
    void ShowPage();

    TTextControl& FControl;
    QLabel* FLabel;
    QStringList FPlace; ///< The fields that follow the page.
    int FCaretPage = 0;
};
