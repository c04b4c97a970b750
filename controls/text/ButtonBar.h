#pragma once

#include "controls/text/TextControl.h"
#include "services/ToolStrip.h"

class QComboBox;

/// The formatting buttons of a text control. They show the formatting at its caret.
class TButtonBar : public TToolStrip {
public:
    explicit TButtonBar(TTextControl& control, QWidget* parent = nullptr);

private:
    void AddFontBoxes();
    void AddCharacterButtons();
    void AddParagraphButtons();
    void AddZoomBox();

    /// `apply` gets the text that the user has chosen or typed.
    QComboBox* AddBox(int hint, int widthInCharacters, const QStringList& items,
                      const std::function<void(const QString&)>& apply);
    void AddToggle(const QString& icon, int hint, const std::function<bool()>& isOn,
                   const std::function<void()>& apply);
    void ShowState();

    TTextControl& FControl;
    TTextEditor& FEditor;
    QComboBox* FFontBox = nullptr;
    QComboBox* FSizeBox = nullptr;
    QComboBox* FZoomBox = nullptr;
    std::vector<std::pair<QToolButton*, std::function<bool()>>> FToggles;
};
