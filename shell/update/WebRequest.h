#pragma once

#include <QNetworkAccessManager>

enum class TWebResult { Success = 1, SocketError = 2, ProtocolError = 3, OtherError = 4 };

/// One GET in the background. It follows a few redirects, but never to an unencrypted address beyond this machine.
/// Destroying it cancels it.
class TWebRequest : public QObject {
    Q_OBJECT

public:
    explicit TWebRequest(const QUrl& address, int64_t largestBody);

signals:
    /// The next part of a successful answer. `total` is negative while unknown.
    void Received(const QByteArray& bytes, int64_t soFar, int64_t total);

    /// Success means that the whole answer has been received.
    void Finished(TWebResult result);

private:
    void ReadBody();
    bool HasGoodStatus() const;
    int64_t ContentLength() const;
    TWebResult Result() const;

    QNetworkAccessManager FNetwork;
    QNetworkReply* FReply;
    int64_t FLargestBody;
    int64_t FReceived = 0;
    bool FRefused = false;
};
