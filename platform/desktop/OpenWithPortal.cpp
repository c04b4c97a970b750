#include "platform/desktop/OpenWithPortal.h"

#include "base/Errors.h"
#include "base/InputFile.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QEventLoop>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Token = QStringLiteral("open_with");

/// Ends with the portal's answer: 0 for done, 1 for cancelled, 2 for failed.
class TResponseLoop : public QEventLoop {
    Q_OBJECT

public:
    static constexpr int Failed = 2;

public slots:
    void Respond(uint response) { exit(int(response)); }
};

bool Request(QDBusConnection bus, const TInputFile& file) {
    // The portal withdraws its chooser when the caller leaves the bus, so the answer must be awaited.
    TResponseLoop loop;
    const QString request = PortalPath + "/request/" + bus.baseService().mid(1).replace(u'.', u'_') + u'/' + Token;
    bus.connect(Service, request, "org.freedesktop.portal.Request", "Response", &loop, SLOT(Respond(uint)));
    const QDBusServiceWatcher watcher(Service, bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, &loop, [&] { loop.exit(loop.Failed); });

    auto call = QDBusMessage::createMethodCall(Service, PortalPath, "org.freedesktop.portal.OpenURI", "OpenFile");
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(file.Descriptor()))
         << QVariantMap{{"ask", true}, {"handle_token", Token}};
    return bus.call(call).type() == QDBusMessage::ReplyMessage && loop.exec() != loop.Failed;
}

} // namespace

bool OpenWithPortal(const QString& filePath) {
    try {
        return QDBusConnection::sessionBus().isConnected() &&
               Request(QDBusConnection::sessionBus(), TInputFile(filePath));
    } catch (const EError&) {
        return false;
    }
}

#include "OpenWithPortal.moc"
