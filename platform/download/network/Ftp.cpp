#include "platform/download/network/Transfer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>

namespace {

/// The first digit of a reply, RFC 959 section 4.2.
enum TOutcome { Started = 1, Completed, NeedsMore };

struct TReply {
    int Outcome;
    QString Text;
};

bool IsClosed(const QTcpSocket& socket) {
    return socket.state() == QAbstractSocket::UnconnectedState;
}

/// Fetches one file in passive mode.
class TFtpClient {
public:
    explicit TFtpClient(TTransfer& transfer) : FTransfer(transfer) {}

    void LogIn() {
        constexpr int DefaultPort = 21;
        constexpr int MaxLineSize = 1 << 16;
        const QUrl& address = FTransfer.Address;
        FControl.setReadBufferSize(MaxLineSize);
        Connect(FControl, address.port(DefaultPort));
        Expect(Completed, NextReply());
        const bool isAnonymous = address.userName().isEmpty();
        const TReply reply = Ask("USER " + (isAnonymous ? "anonymous" : address.userName()));
        Expect(Completed,
               reply.Outcome == NeedsMore ? Ask("PASS " + (isAnonymous ? "guest@" : address.password())) : reply);
    }

    void Retrieve(const QString& path) {
        Expect(Completed, Ask("TYPE I"));
        const TReply size = Ask("SIZE " + path);
        const int64_t total = size.Outcome == Completed ? size.Text.toLongLong() : 0;
        QTcpSocket data;
        Connect(data, PassivePort());
        Expect(Started, Ask("RETR " + path));
        FTransfer.WaitUntil([&] {
            FTransfer.Receive(data, total);
            return IsClosed(data);
        });
        Expect(Completed, NextReply());
        if (FTransfer.Result.Data.size() < total)
            TTransfer::Fail("The connection ended too early.");
    }

private:
    /// Always to the host of the address, whichever one the server names.
    void Connect(QTcpSocket& socket, int port) {
        socket.setProxy(FTransfer.Proxy);
        socket.connectToHost(FTransfer.Address.host(), quint16(port));
        FTransfer.WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState || IsClosed(socket); });
        if (IsClosed(socket) && socket.bytesAvailable() == 0)
            TTransfer::Fail(socket.errorString());
    }

    int PassivePort() {
        if (const TReply extended = Ask("EPSV"); extended.Outcome == Completed)
            return extended.Text.section(u'|', 3, 3).toInt();
        const auto numbers = QRegularExpression(R"((?:\d+,){4}(\d+),(\d+))").match(Expect(Completed, Ask("PASV")).Text);
        return numbers.captured(1).toUShort() * 256 + numbers.captured(2).toUShort();
    }

    TReply Ask(const QString& command) {
        if (command.contains(u'\r') || command.contains(u'\n'))
            TTransfer::Fail("The address is not valid.");
        FControl.write(command.toUtf8() + "\r\n");
        return NextReply();
    }

    /// The last line of a reply has a space after its number.
    TReply NextReply() {
        static const QRegularExpression lastLine(R"(^(\d)\d\d (.*))");
        QRegularExpressionMatch match;
        FTransfer.WaitUntil([&] {
            while (!match.hasMatch() && FControl.canReadLine())
                match = lastLine.match(QString::fromUtf8(FControl.readLine()));
            return match.hasMatch() || IsClosed(FControl);
        });
        if (!match.hasMatch())
            TTransfer::Fail("The connection ended too early.");
        return {match.captured(1).toInt(), match.captured(2).trimmed()};
    }

    static TReply Expect(TOutcome outcome, const TReply& reply) {
        if (reply.Outcome != outcome)
            TTransfer::Fail(reply.Text);
        return reply;
    }

    TTransfer& FTransfer;
    QTcpSocket FControl;
};

} // namespace

void DownloadByFtp(TTransfer& transfer) {
    constexpr int MaxHintLength = 10;
    const QString path = transfer.Address.path().mid(1);
    TFtpClient client(transfer);
    client.LogIn();
    client.Retrieve(path);
    transfer.Result.FormatHint = QFileInfo(path).suffix().toLower().left(MaxHintLength);
}
