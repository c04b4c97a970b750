#include "image/io/IOThread.h"
#include "tests/image/io/library/LibraryTest.h"
#include "tests/support/Waiting.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

/// A server on loopback that hands each connection to a function.
class TServer : public QTcpServer {
public:
    explicit TServer(std::function<void(QTcpSocket*)> serve) {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, [this, serve] { serve(nextPendingConnection()); });
    }

    QString Host() const { return QString("127.0.0.1:%1").arg(serverPort()); }
};

class Download : public TLibraryTest {
protected:
    /// Answers each HTTP request with the next of Responses.
    void ServeHttp(QTcpSocket* client) {
        QObject::connect(client, &QTcpSocket::readyRead, [this, client] {
            if (!client->peek(1 << 16).endsWith("\r\n\r\n"))
                return;
            Requests += client->readAll();
            client->write(Responses.size() > 1 ? Responses.takeFirst() : Responses.first());
            client->disconnectFromHost();
        });
    }

    void ServeFtp(QTcpSocket* client) {
        const auto* data = new TServer([this](QTcpSocket* receiver) {
            receiver->write(Picture);
            receiver->disconnectFromHost();
        });
        QObject::connect(client, &QObject::destroyed, [data] { delete data; });
        client->write("220-Welcome\r\n220 here\r\n");
        const QByteArray port = QString("%1,%2").arg(data->serverPort() / 256).arg(data->serverPort() % 256).toLatin1();
        const QHash<QByteArray, QByteArray> replies = {{"USER ada", "331 more"},
                                                       {"PASS p@ss", "230 in"},
                                                       {"TYPE I", "200 ok"},
                                                       {"PASV", "227 Passive (10,9,8,7," + port + ")"},
                                                       {"RETR dir/a.PNG", "150 go\r\n226 done"},
                                                       {"RETR cut.png", "150 go\r\n426 lost"}};
        QObject::connect(client, &QTcpSocket::readyRead, [=] {
            while (client->canReadLine())
                client->write(replies.value(client->readLine().trimmed(), "500 no") + "\r\n");
        });
    }

    static QByteArray Response(const QByteArray& status, const QByteArray& body, qsizetype size = -1) {
        return "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Type: image/png; x=y\r\nContent-Length: " +
               QByteArray::number(size < 0 ? body.size() : size) + "\r\n\r\n" + body;
    }

    const QByteArray Picture = ReadFile(Convert("-size 4x4 xc:gray(77)", "a.png"));
    QByteArrayList Responses = {Response("200 OK", Picture)};
    QByteArray Requests;
    TServer Web{std::bind_front(&Download::ServeHttp, this)};
    const QString Address = "HTTP://" + Web.Host() + "/a";
};

using Asynchronous = Download;

} // namespace

TEST_F(Download, LoadsWholeFilesOnly) {
    ASSERT_TRUE(IO.LoadFromFile(Address)) << IO.LastError();
    EXPECT_EQ(Level(), 77);
    EXPECT_EQ(DownloadURL({Address}, {}).FormatHint, "png");
    EXPECT_THROW(DownloadURL({.Address = Address, .MaxSize = 10}, {}), EFileError);
    for (const char* address : {"https://127.0.0.1:x/a", "file:///etc/hostname", "http:///a"})
        EXPECT_FALSE(IO.LoadFromURL(address)) << address;
    for (const QByteArray& response :
         {Response("404 Not Found", Picture), Response("200 OK", Picture, 9999),
          Response("302 Found\r\nLocation: file://" + Folder.Path("a.png").toUtf8(), "")}) {
        Responses = {response};
        EXPECT_FALSE(IO.LoadFromURL(Address)) << response.left(20).constData();
    }
    Responses = {Response("200 OK", ReadFile(Convert("xc: xc: xc:", "a.tif")))};
    ASSERT_TRUE(Pages.LoadFromFile(Address));
    EXPECT_EQ(Pages.ImageCount(), 3);
}

TEST_F(Download, GivesTheProxysPasswordToTheProxyAlone) {
    IO.ProxyAddress = Web.Host();
    IO.ProxyUser = "ada";
    IO.ProxyPassword = "secret";
    Responses = {Response("407 Who\r\nProxy-Authenticate: Basic realm=\"p\"", ""),
                 Response("401 Who\r\nWWW-Authenticate: Basic realm=\"h\"", "")};
    EXPECT_FALSE(IO.LoadFromURL("http://pictures.invalid/a"));
    EXPECT_TRUE(Requests.contains("\nProxy-Authorization: Basic YWRhOnNlY3JldA=="));
    EXPECT_FALSE(Requests.contains("\nAuthorization"));
}

TEST_F(Download, SpeaksFtp) {
    const TServer ftp([this](QTcpSocket* client) { ServeFtp(client); });
    const QString root = "ftp://ada:p%40ss@" + ftp.Host();
    const TDownload file = DownloadURL({root + "/dir/a.PNG"}, {});
    EXPECT_EQ(file.Data, Picture);
    EXPECT_EQ(file.FormatHint, "png");
    for (const char* path : {"/cut.png", "/missing.png", "/x%0D%0ARETR dir/a.PNG"})
        EXPECT_FALSE(IO.LoadFromURL(root + path)) << path;
}

TEST_F(Asynchronous, OperationsRunInOrderAndReportOnTheViewsThread) {
    TIEBitmap bitmap;
    QObject view;
    std::vector<std::thread::id> finished;
    IO.SetAttachedIEBitmap(&bitmap);
    IO.OnFinishWork = [&] { finished.push_back(std::this_thread::get_id()); };
    TIEIOThread thread(IO, &view);
    thread.SuspendThreads();
    EXPECT_TRUE(thread.Run([&](TDavadOvIO& io) { return io.LoadFromURL(Address); }));
    EXPECT_TRUE(thread.Run([&](TDavadOvIO& io) { return io.SaveToFile(Folder.Path("b.bmp")); }));
    EXPECT_EQ(thread.ThreadsCount(), 2);
    thread.ResumeThreads();
    ASSERT_TRUE(WaitFor([&] { return finished.size() == 2; }));
    EXPECT_EQ(finished, std::vector(2, std::this_thread::get_id()));
    EXPECT_EQ(PageLevels(Folder.Path("b.bmp")), "77");

    thread.Run([](TDavadOvIO&) -> bool { throw EError("lost"); });
    thread.WaitThreads();
    EXPECT_TRUE(IO.Aborting());
    thread.AsyncMode = false;
    EXPECT_FALSE(thread.Run([](TDavadOvIO& io) { return io.LoadFromFile("missing.png"); }));
}

TEST_F(Asynchronous, WaitingCanStopAStalledDownload) {
    std::atomic<bool> isConnected = false;
    const TServer silent([&](QTcpSocket*) { isConnected = true; });
    TIEBitmap bitmap;
    IO.SetAttachedIEBitmap(&bitmap);
    TIEIOThread thread(IO);
    thread.Run([address = "http://" + silent.Host() + "/a"](TDavadOvIO& io) { return io.LoadFromURL(address); });
    thread.Run([&](TDavadOvIO& io) { return io.LoadFromBuffer(AsBytes(Picture)); });
    ASSERT_TRUE(WaitFor([&] { return isConnected.load(); }));
    thread.WaitThreads(true);
    EXPECT_EQ(IO.LastError(), EAborted().Message());
    EXPECT_TRUE(bitmap.IsEmpty());
}
