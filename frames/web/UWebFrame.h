#pragma once

#include "frames/UContentFrame.h"

class IWebBrowser;

/// Shows and prints a web page.
class TWebFrame : public TContentFrame {
    Q_OBJECT

public:
    using TContentFrame::TContentFrame;

    void SetupFrame() override;
    TOpenResult OpenFile(const QString& filePath) override;
    void FocusFrame() override;
    void Print() override;

    /// There once a file is open.
    IWebBrowser& Browser() const { return *FBrowser; }

private:
    IWebBrowser* FBrowser = nullptr;
};
