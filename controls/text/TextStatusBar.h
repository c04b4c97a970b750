#pragma once

#include "controls/text/TextControl.h"
#include "services/ToolStrip.h"

class QLabel;

/// Says where the caret of a text control is. A frame may add controls of its own to the end of Row(), and should allow
/// a break after each, so that the bar goes on in a further line before a caption is cut.
class TTextStatusBar : public TToolStrip {
public:
    explicit TTextStatusBar(TTextControl& control, QWidget* parent = nullptr);

private:
    void ShowPlace();
    void ShowPage();

    TTextControl& FControl;
    QLabel* FPage = nullptr;
    QLabel* FSection = nullptr;
    QLabel* FLine = nullptr;
    QLabel* FColumn = nullptr;
    int FCaretPage = 0;
};
