#include "shell/update/WebRequest.h"

#include "services/WebAddresses.h"

#include <QNetworkReply>

namespace {

constexpr int ReadTimeoutMilliseconds = 10'000;
constexpr int MostRedirects = 5;
constexpr int StatusOk = 200;
constexpr int FirstErrorStatus = 400;

QNetworkRequest RequestFor(const QUrl& address) {
    QNetworkRequest request(address);
    request.setTransferTimeout(ReadTimeoutMilliseconds);
    request.setMaximumRedirectsAllowed(MostRedirects);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    // Only an answer that is not compressed can be held to its stated length.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

} // namespace

TWebRequest::TWebRequest(const QUrl& address, int64_t largestBody)
    : FReply(FNetwork.get(RequestFor(address))), FLargestBody(largestBody) {
    connect(FReply, &QNetworkReply::redirected, this, [this, address](const QUrl& target) {
        FRefused = target.scheme() != u"https" && !(IsLoopback(address) && IsLoopback(target));
        if (FRefused)
            QMetaObject::invokeMethod(FReply, &QNetworkReply::abort, Qt::QueuedConnection);
        else
            emit FReply->redirectAllowed();
    });
    connect(FReply, &QNetworkReply::readyRead, this, &TWebRequest::ReadBody);
    // Queued, so that a receiver may destroy the request.
    connect(
        FReply, &QNetworkReply::finished, this, [this] { emit Finished(Result()); }, Qt::QueuedConnection);
}

bool TWebRequest::HasGoodStatus() const {
    return FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute) == StatusOk;
}

int64_t TWebRequest::ContentLength() const {
    const QVariant length = FReply->header(QNetworkRequest::ContentLengthHeader);
    const bool chunked = FReply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    return length.isValid() && !chunked ? length.toLongLong() : -1;
}

void TWebRequest::ReadBody() {
    const QByteArray bytes = FReply->readAll();
    if (!HasGoodStatus() || FRefused)
        return;
    FReceived += bytes.size();
    FRefused = FReceived > FLargestBody;
    if (FRefused)
        QMetaObject::invokeMethod(FReply, &QNetworkReply::abort, Qt::QueuedConnection);
    else
        emit Received(bytes, FReceived, ContentLength());
}

TWebResult TWebRequest::Result() const {
    const QNetworkReply::NetworkError error = FReply->error();
    if (FRefused || error == QNetworkReply::TooManyRedirectsError)
        return TWebResult::OtherError;
    if (FReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= FirstErrorStatus)
        return TWebResult::ProtocolError;
    if (error != QNetworkReply::NoError || FReceived < ContentLength())
        return error < QNetworkReply::ContentAccessDenied ? TWebResult::SocketError : TWebResult::OtherError;
    return HasGoodStatus() ? TWebResult::Success : TWebResult::ProtocolError;
}
