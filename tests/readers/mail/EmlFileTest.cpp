#include "readers/mail/EmlFile.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

TMSGProperties Parse(const QByteArray& text) {
    TEMLFile file;
    file.LoadFromStream(text);
    return file.Properties;
}

} // namespace

TEST(EmlFile, ReadsHeaderFields) {
    const struct {
        const char* Header;
        QString (TMSGProperties::*Getter)() const;
        const char* Text;
    } cases[] = {
        {"Subject:Hi", &TMSGProperties::GetSubject, "Hi"},
        {"From a@b Mon May 2\nsubject: one\n\ttwo", &TMSGProperties::GetSubject, "one two"},
        {"Subject: =?UTF-8?B?5pc=?=\n =?utf-8?Q?=A5_x?= y", &TMSGProperties::GetSubject, "日 x y"},
        {"Subject: =?koi8-r?Q?=E4=C1?= =?bad", &TMSGProperties::GetSubject, "Да =?bad"},
        {"Subject: \xC4\xE0\nContent-Type: text/plain; charset=windows-1251", &TMSGProperties::GetSubject, "Да"},
        // Raw 8-bit bytes inside an encoded word are in the charset that the word names, whatever stands around it.
        {"Subject: =?iso-8859-1?Q?Gr\xF6=DFe?= \xC3\xA9t\xC3\xA9", &TMSGProperties::GetSubject, "Größe été"},
        {"Subject: =?koi8-r?Q?\xE4=C1?=\nContent-Type: text/plain; charset=utf-8", &TMSGProperties::GetSubject, "Да"},
        {"From: =?iso-8859-1?Q?J\xF6rg?= <j@x.org>", &TMSGProperties::GetSenderName, "Jörg <j@x.org>"},
        {"From: \"Doe, Jo\" <jo@x.org>", &TMSGProperties::GetSenderName, "\"Doe, Jo\" <jo@x.org>"},
        {"From: jo@x.org (Jo)", &TMSGProperties::GetSenderName, "Jo <jo@x.org>"},
        {"To: a@x.org, B <b@x.org>", &TMSGProperties::GetRecipientName, "a@x.org, B <b@x.org>"},
        {"Cc: A <a@x.org>, Team: b@x.org, c@x.org;", &TMSGProperties::GetCC, "A <a@x.org>, b@x.org, c@x.org"},
    };
    for (const auto& c : cases)
        EXPECT_EQ((Parse(c.Header + QByteArray("\n\nbody")).*c.Getter)(), c.Text) << c.Header;
}

TEST(EmlFile, ReadsDatesAndPriorities) {
    EXPECT_EQ(Parse("Date: Fri, 15 Mar 2024 13:30:00 +0130\n").GetMessageDate(),
              QDateTime({2024, 3, 15}, {12, 0}, Qt::UTC));
    EXPECT_EQ(Parse("Date: 1 jan 99 7:00 EST\n").GetMessageDate(), QDateTime({1999, 1, 1}, {12, 0}, Qt::UTC));
    EXPECT_FALSE(Parse("Date: Wed, 31 Feb 2024 25:00:00\n").GetMessageDate().isValid());
    EXPECT_EQ(Parse("X-Priority: 1 (Highest)\n").GetPriority(), TMailMessagePriority::mpHighest);
    EXPECT_EQ(Parse("Priority: non-urgent\n").GetPriority(), TMailMessagePriority::mpLow);
}

TEST(EmlFile, FindsBodiesAndAttachmentsAtAnyDepth) {
    const TMSGProperties message = Parse(R"(Content-Type: multipart/mixed; boundary="Outer"

preamble
--Outer
Content-Type: multipart/alternative; boundary=Outer2

--Outer2
Content-Type: text/plain; charset=iso-8859-2; format=flowed
Content-Transfer-Encoding: Quoted-Printable

<html> is =B3adne_=
=3D
--outer
--Outer2
Content-Type: multipart/related; boundary=R

--R
Content-Type: text/html

<p>rich</p>
--R
Content-Type: image/png
Content-ID: <logo>
Content-Transfer-Encoding: base64

AAE=
Ag==
--R--
--Outer2--
--Outer
Content-Disposition: attachment; filename*0*=UTF-8''%C3%A4;
 filename*1=".txt"

note
--Outer
Content-Type: message/rfc822

Subject: inner
)");
    EXPECT_EQ(message.GetBody(), "<html> is ładne_=\n--outer");
    EXPECT_EQ(message.GetHTMLBody(), "<p>rich</p>");
    const std::pair<QString, QByteArray> expected[] = {
        {"image.png", QByteArray("\0\1\2", 3)}, {"ä.txt", "note"}, {"Attachment 3.eml", "Subject: inner"}};
    ASSERT_EQ(message.GetAttachmentCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(message.GetAttachment(i)->GetAttachmentFileName(i), expected[i].first);
        EXPECT_EQ(message.GetAttachment(i)->GetAttachmentData(), expected[i].second);
    }
    EXPECT_EQ(message.GetAttachment(3), nullptr);
}

// An inline picture of an HTML message was called "Attachment 1".
TEST(EmlFile, NamesAnInlinePictureByItsContentIdOrItsType) {
    const struct {
        const char *type, *id, *name;
    } cases[] = {
        {"image/png", "<image001.png@01D9A2B3.C4D5E6F0>", "image001.png"},
        {"image/jpeg; name=\"\"", "<photo.jpeg@host>", "photo.jpeg"},
        {"IMAGE/JPEG", "<ii_lk3a9x2b0>", "image.jpg"},
        {"image/gif", "<part1.06090408.01060107@example.com>", "image.gif"},
        {"image/png", "<.png@x>", "image.png"},
        {"image/x-unheard-of", "<a.xyz>", "Attachment 1"},
        {"application/pdf", "<report.pdf@x>", "Attachment 1"},
    };
    for (const auto& c : cases) {
        const TMSGProperties message =
            Parse(QByteArray("Content-Type: multipart/related; boundary=R\n\n--R\nContent-Type: text/html\n\n<img>\n"
                             "--R\nContent-Type: ") +
                  c.type + "\nContent-ID: " + c.id + "\n\nAAE=\n--R--\n");
        ASSERT_EQ(message.GetAttachmentCount(), 1) << c.type;
        EXPECT_EQ(message.GetAttachment(0)->GetAttachmentFileName(0), c.name) << c.type;
    }
}

TEST(EmlFile, SurvivesBrokenStructure) {
    EXPECT_EQ(Parse("Content-Type: multipart/mixed; boundary=x\n\nno parts").GetBody(), "no parts");
    EXPECT_THROW(Parse(QByteArray("\x89PNG\r\n\0\0", 8)), EFormatError);
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "Content-Type: multipart/mixed; boundary=b" + QByteArray::number(i) + "\n\n--b" +
                QByteArray::number(i) + '\n';
    EXPECT_TRUE(Parse(deep + "\nend").GetBody().endsWith("end"));
}
