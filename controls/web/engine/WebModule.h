#pragma once

#include "base/Module.h"
#include "controls/web/WebBrowser.h"

/// See CreateWebBrowser.
LX_EXPORT IWebBrowser* CreateEngineBrowser(QWidget* parent);
