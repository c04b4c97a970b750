#include "readers/mail/writers/MessageWriters.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

TMSGProperties AwkwardMessage() {
    TMSGProperties message{.IsMainProperties = true};
    message.Add(Tag::SentRepresentingName, QString("Jörg \"J\", <Boss>"));
    message.Add(Tag::SentRepresentingAddress, QString("j@x.org"));
    message.Add(Tag::DisplayTo, QString("Doe, Jo; Nobody"));
    message.Add(Tag::DisplayCc, QString("c@x.org"));
    message.Add(Tag::Subject, QString(30, u'語') + "\r\nBcc: evil@x.org");
    message.Add(Tag::Body, QString("ä ]]> © \x01\n--=_ \n") + QString(1200, u'x'));
    message.Add(Tag::HtmlBody, QString("<meta charset=big5><body class=a>é</body>"));
    TMSGProperties& recipient = message.Add(Tag::Recipient).SubProperties;
    recipient.Add(Tag::DisplayName, QString("Doe, Jo"));
    recipient.Add(Tag::SmtpAddress, QString("jo@x.org"));
    TMSGProperties& file = message.Add(Tag::Attachment).SubProperties;
    file.Add(Tag::AttachLongFileName, QString("Größenwahn \"und\" mehr als zwanzig.bin"));
    file.Add(Tag::AttachMimeTag, QString("a/b\r\nX-Evil: 1"));
    file.Add(Tag::AttachData, QByteArray("\0\xFF", 2));
    TMSGProperties& inner = message.Add(Tag::Attachment).SubProperties.Add(Tag::AttachObject).SubProperties;
    inner.IsMainProperties = true;
    inner.Add(Tag::Subject, QString("inner"));
    return message;
}

} // namespace

TEST(MessageWriters, PythonReadsTheEmlWithoutDefects) {
    const QByteArray eml = WriteEml(AwkwardMessage());
    EXPECT_TRUE(std::ranges::all_of(eml.split('\n'), [](const QByteArray& line) { return line.size() < 100; }));
    RunProgram("python3", {"-c", R"(
import email, email.policy, sys
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
for part in m.walk():
    assert not part.defects and not any(value.defects for value in part.values()), part.items()
assert 'Bcc' not in m and 'Date' not in m
assert m['Subject'] == '語' * 30 + ' Bcc: evil@x.org', m['Subject']
assert [(a.display_name, a.addr_spec) for a in m['From'].addresses] == [('Jörg "J", <Boss>', 'j@x.org')], m['From']
assert m['To'] == '"Doe, Jo" <jo@x.org>, Nobody:;' and m['Cc'] == 'c@x.org', m['To']
assert m.get_body('plain').get_content() == 'ä ]]> © \x01\r\n--=_ \r\n' + 'x' * 1200
assert 'é' in m.get_body('html').get_content()
file, inner = m.iter_attachments()
assert (file.get_filename(), file.get_content()) == ('Größenwahn "und" mehr als zwanzig.bin', b'\0\xff')
assert 'X-Evil' not in file and inner.get_content()['Subject'] == 'inner')"},
               eml);
}

TEST(MessageWriters, ListingsEscapeTheirTexts) {
    const TMSGProperties message = AwkwardMessage();
    RunProgram("python3", {"-c", R"(
import sys, xml.etree.ElementTree as tree
root = tree.parse(sys.stdin.buffer)
assert root.findtext('.//BODY').startswith('ä ]]> © %01')
assert root.findtext('.//PROPERTY[@TAGID="0x1000001E"]/VALUE').startswith('ä ]]> ©')
assert root.findtext('.//SUBPROPERTIES/PROPERTY/CATEGORY') == 'mpcMessage')"},
               WriteXmlDump(message, true));

    const QByteArray page = WriteHtmlDump(message, false);
    EXPECT_TRUE(page.contains("charset=UTF-8\"><body class=a><p><b>From:</b> &quot;Jörg")) << page.constData();
    EXPECT_FALSE(WriteHtmlDump(message, true).contains("<Boss>"));
    EXPECT_TRUE(WriteTextDump(message, true).contains("\r\n  mpcAddressBook\t0x39FE001E\t\"jo@x.org\"\r\n"));
}

TEST(MessageWriters, WritesTheSameMessageTheSameWay) {
    TMSGProperties message = AwkwardMessage();
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data += char(i * 7);
    TMSGProperties& file = message.Add(Tag::Attachment).SubProperties;
    file.Add(Tag::AttachLongFileName, QString("bytes.bin"));
    file.Add(Tag::AttachData, data);
    const struct {
        QByteArray Message;
        const char* Encoding;
    } attached[] = {{"Subject: a\r\n\r\nb", "7bit"}, {"Subject: \xC3\xA4\r\n", "8bit"}, {"\r\n" + data, "binary"}};
    for (const auto& [content, encoding] : attached) {
        TMSGProperties& inner = message.Add(Tag::Attachment).SubProperties;
        inner.Add(Tag::AttachMimeTag, QString("message/rfc822"));
        inner.Add(Tag::AttachData, content);
    }
    const QByteArray eml = WriteEml(message);
    EXPECT_EQ(eml, WriteEml(message));
    const QByteArray found = RunProgram("python3", {"-c", R"(
import email, email.policy, sys
m = email.message_from_bytes(sys.stdin.buffer.read(), policy=email.policy.default)
sys.stdout.buffer.write([a for a in m.iter_attachments() if a.get_filename() == 'bytes.bin'][0].get_content())
print(*[a['Content-Transfer-Encoding'] for a in m.iter_attachments() if a.get_content_type() == 'message/rfc822'][-3:]))"},
                                        eml);
    EXPECT_EQ(found, data + "7bit 8bit binary\n");
}
