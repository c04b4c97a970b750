#pragma once

// What a frame may ask of its owner, the main window. See TContentFrame::OwnerAs.

class TFullScreenHandler {
public:
    virtual bool ToggleFullScreen() = 0;

protected:
    ~TFullScreenHandler() = default;
};

/// Lets a frame replace the open file without the side views going stale.
class TRecreateTextHexViewsHandler {
public:
    virtual void FreeTexHexViews() = 0;
    virtual void RecreateTextAndHexViews() = 0;

protected:
    ~TRecreateTextHexViewsHandler() = default;
};

class SwitchViewHandler {
public:
    virtual void SwitchToTextView() = 0;
    virtual void SwitchToHexView() = 0;

protected:
    ~SwitchViewHandler() = default;
};

/// Lets a frame say that what the Edit menu's commands would act on has changed, such as its selection.
class TEditStateHandler {
public:
    virtual void EditStateChanged() = 0;

protected:
    ~TEditStateHandler() = default;
};
