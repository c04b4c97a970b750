#include "controls/web/WebBrowser.h"

#include "controls/web/engine/WebModule.h"

IWebBrowser& CreateWebBrowser(QWidget* parent) {
    return *ModuleFunction<decltype(CreateEngineBrowser)>("web", "CreateEngineBrowser")(parent);
}
