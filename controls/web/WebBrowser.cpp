#include "controls/web/WebBrowser.h"

#include "controls/web/engine/WebModule.h"

#include <QtGlobal>

namespace {

QtMessageHandler PreviousHandler = nullptr;

// The engine draws in software and never asks for the shared OpenGL context that a start with it would cost every
// window. It still warns about that context when its library loads and when it starts; nothing else is dropped.
bool IsAboutTheSharedContext(const QString& message) {
    return message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")) ||
           message.startsWith(QLatin1String("No suitable graphics backend found"));
}

void ForwardAllButContextWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && IsAboutTheSharedContext(message))
        return;
    if (PreviousHandler)
        PreviousHandler(type, context, message);
}

} // namespace

IWebBrowser& CreateWebBrowser(QWidget* parent) {
    [[maybe_unused]] static const bool quiet =
        (PreviousHandler = qInstallMessageHandler(ForwardAllButContextWarnings), true);
    return *ModuleFunction<decltype(CreateEngineBrowser)>("web", "CreateEngineBrowser")(parent);
}
