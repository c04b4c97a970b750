#include "tests/shell/update/WebServer.h"

#include "services/WebAddresses.h"

#include <QTcpSocket>

TWebServer::TWebServer() {
    listen(QHostAddress::LocalHost);
    GlobalWebHost = "127.0.0.1:" + QString::number(serverPort());
    connect(this, &QTcpServer::newConnection, [this] {
        QTcpSocket* client = nextPendingConnection();
        connect(client, &QTcpSocket::readyRead, this, [this, client] { Serve(client); });
    });
}

QByteArray TWebServer::Ok(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
           body;
}

void TWebServer::Serve(QTcpSocket* client) {
    if (!client->peek(client->bytesAvailable()).endsWith("\r\n\r\n"))
        return;
    const QByteArray path = client->readAll().split(' ').value(1);
    Requests << path;
    client->write(Responses.contains(path) ? Responses[path]
                                           : "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n9.9");
    if (!Stalls)
        client->disconnectFromHost();
}
