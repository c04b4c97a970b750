#pragma once

#include <QUrl>
#include <functional>

class QPrinter;
class QWidget;

struct TWebMenuCaptions {
    QString Back;
    QString Forward;
    QString Copy;
    QString SelectAll;
};

/// Shows local web pages with their pictures, styles and scripts. It fetches nothing from the network; a link that
/// leads there opens in the desktop's browser.
class IWebBrowser {
public:
    /// The browser lives as long as this widget.
    virtual QWidget* Widget() = 0;

    virtual void Navigate(const QUrl& address) = 0;

    /// Returns when the printing is over; false when it failed.
    virtual bool Print(QPrinter& printer) = 0;

    TWebMenuCaptions MenuCaptions;
    std::function<void(bool loaded)> OnLoadFinished;

protected:
    ~IWebBrowser() = default;
};

/// Throws EError when the web engine is missing.
IWebBrowser& CreateWebBrowser(QWidget* parent);
