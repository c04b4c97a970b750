#include "tests/support/FakeBrowser.h"

#include <QDesktopServices>

TFakeBrowser::TFakeBrowser() {
    QDesktopServices::setUrlHandler("https", this, "Open");
}

TFakeBrowser::~TFakeBrowser() {
    QDesktopServices::unsetUrlHandler("https");
}
