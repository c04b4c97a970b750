#include "controls/web/WebBrowser.h"
#include "frames/web/UWebFrame.h"
#include "tests/support/Fixtures.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTcpServer>

TEST(WebFrame, ShowsAndPrintsAPageWithAnOddNameAndStaysOffTheNetwork) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray host = "127.0.0.1:" + QByteArray::number(server.serverPort());
    const TScratchFolder folder;
    const QString path =
        folder.Write("50%25 #1?.html", "<link rel=preconnect href=http://" + host + "><img src=http://" + host +
                                           "/a><script>new WebSocket('ws://" + host + "')</script><b>Shown</b>");
    TWebFrame frame;
    frame.SetupFrame();
    ASSERT_EQ(frame.OpenFile(path), TOpenResult::Shown);
    frame.show();
    std::optional<bool> loaded;
    frame.Browser().OnLoadFinished = [&](bool result) { loaded = result; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, 120'000) && *loaded);

    QPrinter printer;
    printer.setOutputFileName(folder.Path("printed.pdf"));
    ASSERT_TRUE(frame.Browser().Print(printer));
    EXPECT_TRUE(RunProgram("pdfinfo", {folder.Path("printed.pdf")}).simplified().contains("Pages: 1 "));
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(WebFrame, PrintsAWidePageWithinThePaperAndKeepsItsText) {
    const TScratchFolder folder;
    const QString path = folder.Write("wide.html", "<table width=1600><tr><td>information</td>"
                                                   "<td style='text-align:right'>attention</td></tr></table>");
    TWebFrame frame;
    frame.SetupFrame();
    ASSERT_EQ(frame.OpenFile(path), TOpenResult::Shown);
    frame.show();
    std::optional<bool> loaded;
    frame.Browser().OnLoadFinished = [&](bool result) { loaded = result; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.has_value(); }, 120'000) && *loaded);

    QPrinter printer;
    printer.setOutputFileName(folder.Path("printed.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    ASSERT_TRUE(frame.Browser().Print(printer));
    const QString words = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", folder.Path("printed.pdf"), "-"}));
    const QRegularExpression word(
        R"re(<word xMin="[\d.]+" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">(\w+)</word>)re");
    QStringList found;
    for (const QRegularExpressionMatch& match : word.globalMatch(words)) {
        found += match.captured(2);
        EXPECT_LT(match.captured(1).toDouble(), QPageSize(QPageSize::A4).size(QPageSize::Point).width())
            << match.captured(2);
    }
    EXPECT_EQ(found, QStringList({"information", "attention"}));
}
