#include "platform/download/network/Transfer.h"

#include "base/Errors.h"
#include "base/Module.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

constexpr auto Patience = 60s;
constexpr auto ProgressInterval = 100ms;

QNetworkProxy ProxyFor(const TProxySettings& settings) {
    constexpr int DefaultPort = 80;
    const QString& text = settings.ProxyAddress;
    if (text.isEmpty())
        return QNetworkProxy::NoProxy;
    const QUrl address(text.contains(u"://") ? text : "http://" + text);
    if (!address.isValid() || address.host().isEmpty())
        TTransfer::Fail("The address of the proxy is not valid.");
    return {QNetworkProxy::HttpProxy, address.host(), quint16(address.port(DefaultPort)), settings.ProxyUser,
            settings.ProxyPassword};
}

void DownloadByHttp(TTransfer& transfer) {
    constexpr int StatusOk = 200;
    QNetworkAccessManager network;
    network.setProxy(transfer.Proxy);
    QNetworkRequest request(transfer.Address);
    request.setHeader(QNetworkRequest::UserAgentHeader, "Mozilla/4.*");
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    transfer.WaitUntil([&] {
        transfer.Receive(*reply, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        return reply->isFinished();
    });
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && status != StatusOk)
        TTransfer::Fail(QStringLiteral("The server answered with status %1.").arg(status));
    if (reply->error() != QNetworkReply::NoError)
        TTransfer::Fail(reply->errorString());
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    transfer.Result.FormatHint = contentType.section(u';', 0, 0).section(u'/', 1).trimmed().toLower();
}

} // namespace

TTransfer::TTransfer(const TDownloadRequest& request, const TPercentHandler& onProgress, TDownload& result)
    : Address(request.Address), Proxy(ProxyFor(request.Proxy)), Result(result), FOnProgress(onProgress),
      FMaxSize(request.MaxSize) {
    const bool lacksPassword = !Address.userInfo().isEmpty() && !Address.userInfo().contains(u':');
    if (!Address.isValid() || Address.host().isEmpty() || Address.path().isEmpty() || lacksPassword ||
        !QStringList{"http", "https", "ftp"}.contains(Address.scheme()))
        Fail("The address is not valid.");
}

void TTransfer::WaitUntil(const std::function<bool()>& isDone) {
    QEventLoop events;
    QTimer wakeUp;
    wakeUp.start(ProgressInterval);
    QDeadlineTimer deadline(Patience);
    for (qsizetype size = Result.Data.size(); !isDone();) {
        if (std::exchange(size, Result.Data.size()) != Result.Data.size())
            deadline.setRemainingTime(Patience);
        if (deadline.hasExpired())
            Fail("The server does not answer.");
        if (FOnProgress)
            FOnProgress(FPercent);
        events.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
}

void TTransfer::Receive(QIODevice& source, int64_t total) {
    if (std::max<int64_t>(total, Result.Data.size() + source.bytesAvailable()) > FMaxSize)
        Fail("The file is too large.");
    if (source.bytesAvailable() > 0)
        Result.Data += source.readAll();
    if (total > 0)
        FPercent = int(std::min<int64_t>(Result.Data.size(), total) * 100 / total);
}

void TTransfer::Fail(const QString& reason) {
    throw EFileError(QStringLiteral("The file could not be downloaded. %1").arg(reason));
}

LX_EXPORT void Download(const TDownloadRequest& request, const TPercentHandler& onProgress, TDownload& result) {
    TTransfer transfer(request, onProgress, result);
    if (transfer.Address.scheme() == u"ftp")
        DownloadByFtp(transfer);
    else
        DownloadByHttp(transfer);
}

static_assert(std::is_same_v<decltype(Download), TDownloadFunction>);
