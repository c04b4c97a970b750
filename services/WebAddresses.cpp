#include "services/WebAddresses.h"

#include "BuildSettings.h"
#include "services/DlgHelper.h"
#include "services/LMXConstants.h"
#include "services/LocalizedTexts.h"

#include <QDesktopServices>

QString GlobalWebHost = QString::fromUtf8(BuildSettings::WebHost);
const QString ProductSiteName = QString::fromUtf8(BuildSettings::SiteName);

bool HasWebService() {
    return !GlobalWebHost.isEmpty();
}

QUrl WebAddress(const char* path, const QString& name) {
    if (!HasWebService())
        return {};
    QUrl address("https://" + GlobalWebHost + path + QUrl::toPercentEncoding(name));
    if (IsLoopback(address))
        address.setScheme(QStringLiteral("http"));
    return address;
}

bool IsLoopback(const QUrl& address) {
    const QString host = address.host();
    return host == u"localhost" || host == u"127.0.0.1" || host == u"::1";
}

bool RequireWebService(QWidget* owner) {
    if (!HasWebService())
        TDlgHelper::CreateInfoDlg(owner, GetLocalizedString(418), GlobalProgramName);
    return HasWebService();
}

void OpenWebPage(QWidget* owner, const char* path, const QString& name) {
    if (RequireWebService(owner))
        QDesktopServices::openUrl(WebAddress(path, name));
}
