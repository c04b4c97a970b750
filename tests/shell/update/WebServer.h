#pragma once

#include <QTcpServer>
#include <map>

/// An HTTP server on loopback that stands in for the product's web service, and makes itself GlobalWebHost.
class TWebServer : public QTcpServer {
public:
    TWebServer();

    static QByteArray Ok(const QByteArray& body);

    /// Whole responses by path. Any other path is not found.
    std::map<QByteArray, QByteArray> Responses;

    /// Keeps connections open after the response, as a stalled server would.
    bool Stalls = false;

    QByteArrayList Requests;

private:
    void Serve(QTcpSocket* client);
};
