#include "base/ByteWriter.h"
#include "base/CompoundWriter.h"
#include "readers/mail/CompressedRtf.h"
#include "readers/mail/MsgFile.h"
#include "readers/mail/TnefFile.h"
#include "readers/mail/writers/MessageWriters.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

QByteArray Utf16(const QString& text) {
    return TByteWriter().Utf16(text).Take();
}

QByteArray FixedProperty(int headerSize, uint32_t tag, uint64_t value) {
    return TByteWriter().Fill(headerSize).U32(tag).U32(6).U64(value).Take();
}

/// A Cyrillic message with a file, a message and an OLE object attached.
QByteArray SampleMsg() {
    TCompoundStorage root;
    root.AddStream("__properties_version1.0", FixedProperty(32, Tag::MessageCodePage, 1251));
    root.AddStream("__substg1.0_0037001E", QByteArray("\xC4\xE0\0", 3));
    root.AddStream("__substg1.0_10090102", CompressRTF("{\\rtf1 x}"));
    root.AddStream("__substg1.0_8000101F", TByteWriter().U32(4).Take());
    root.AddStream("__substg1.0_8000101F-00000000", Utf16(QString("a") + QChar(0)));

    TCompoundStorage& file = root.AddStorage("__attach_version1.0_#00000000");
    file.AddStream("__substg1.0_3704001F", Utf16("SHORT~1.TXT"));
    file.AddStream("__substg1.0_3707001F", Utf16("long name.txt"));
    file.AddStream("__substg1.0_37010102", "content");

    TCompoundStorage& inner = root.AddStorage("__attach_version1.0_#00000001").AddStorage("__substg1.0_3701000D");
    inner.AddStream("__properties_version1.0", FixedProperty(24, Tag::ClientSubmitTime, 133549776000000000));
    inner.AddStream("__substg1.0_0037001F", Utf16("Re: a/b"));
    inner.AddStream("__substg1.0_1000001E", "\xCD\xE5\xF2");

    TCompoundStorage& object = root.AddStorage("__attach_version1.0_#00000002").AddStorage("__substg1.0_3701000D");
    object.AddStream("\001Ole10Native", "native");
    return WriteCompoundFile(root);
}

void ExpectSampleMsg(const TMSGProperties& message) {
    EXPECT_EQ(message.GetSubject(), "Да");
    EXPECT_EQ(message.GetShownBody().Text, "{\\rtf1 x}");
    EXPECT_EQ(message.GetPropertyAsString(0x8000001F, false, false), "a");
    EXPECT_FALSE(message.GetMessageDate().isValid()) << "The date is the attached message's.";
    const auto attachments = message.GetAttachments();
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_EQ(attachments[0]->GetAttachmentFileName(0), "long name.txt");
    EXPECT_EQ(attachments[0]->GetAttachmentData(), "content");
    EXPECT_EQ(attachments[1]->GetAttachmentFileName(1), "Re: a_b.eml");
    EXPECT_EQ(attachments[1]->EmbeddedMessage()->GetBody(), "Нет");
    EXPECT_EQ(attachments[1]->EmbeddedMessage()->GetMessageDate().toUTC().date(), QDate(2024, 3, 15));
    EXPECT_TRUE(attachments[1]->GetAttachmentData().contains("Subject: Re: a/b\r\n"));
    EXPECT_EQ(attachments[2]->AttachmentKind(), TMSGAttachmentKind::akOLEObject);
    EXPECT_EQ(TCompoundFile(AsBytes(attachments[2]->GetAttachmentData())).Read(u"\001Ole10Native"), "native");
}

QByteArray Record(int level, uint32_t attribute, const QByteArray& data) {
    return TByteWriter().U8(level).U32(attribute).U32(data.size()).Bytes(data).U16(0xBAD).Take();
}

const QByteArray TnefStart = QByteArray::fromHex("789F3E220100");
const QByteArray TnefAttachment = Record(2, 0x00069002, QByteArray(14, 0));

} // namespace

TEST(MsgFile, ReadsAMessageAndWhatWasWrittenFromIt) {
    TMSGFile file;
    file.LoadFromStream(SampleMsg());
    ExpectSampleMsg(file.Properties);
    file.LoadFromStream(WriteMsg(file.Properties, true));
    ExpectSampleMsg(file.Properties);
}

TEST(MsgFile, RefusesOtherFiles) {
    TCompoundStorage document;
    document.AddStream("Contents", "x");
    for (const QByteArray& content : {QByteArray("text"), WriteCompoundFile(document)})
        EXPECT_THROW(TMSGFile().LoadFromStream(content), EFormatError);
    EXPECT_THROW(TMSGFile().LoadFromFile("absent.msg"), EFileError);
}

TEST(TnefFile, ReadsPastADamagedRecord) {
    TByteWriter properties;
    properties.U32(3);
    properties.U32(0x80001003).Fill(16).U32(1).U32(10).Fill(12).U32(2).U32(7).U32(8);
    properties.U32(Tag::Body).U32(1).U32(5).Text("body").Fill(4);
    properties.U32(0x80010003).Fill(16).U32(9);
    const QByteArray inner = TnefStart + Record(1, 0x00018004, "inner");
    TByteWriter object;
    object.U32(1).U32(Tag::AttachObject).U32(1).U32(16 + inner.size()).Fill(16).Bytes(inner).Align(4);

    QByteArray content = TnefStart + Record(1, 0x00069007, TByteWriter().U64(1250).Take());
    content += Record(1, 0x00018004, QByteArray("\xB3\0", 2)) + Record(1, 0x00069003, properties.Data());
    content += Record(1, 0x00038005, TByteWriter().U16(2024).U16(3).U16(15).U16(12).Fill(6).Take());
    content += TnefAttachment + Record(2, 0x00018010, QByteArray("a.txt\0x", 7)) + Record(2, 0x0006800F, "data");
    content += TnefAttachment + Record(2, 0x00069005, object.Data());
    content += TnefAttachment + Record(2, 0x0006800F, "cut short").chopped(6);
    TTNEFFile file;
    file.LoadFromStream(content);

    const TMSGProperties& message = file.Properties;
    EXPECT_EQ(message.GetSubject(), "ł");
    EXPECT_EQ(message.GetBody(), "body");
    EXPECT_EQ(message.GetMessageDate().date(), QDate(2024, 3, 15));
    EXPECT_EQ(std::ranges::count(message.Items, 0x80000003, &TMSGProperty::TagID), 2);
    ASSERT_EQ(message.GetAttachmentCount(), 2);
    EXPECT_EQ(message.GetAttachment(0)->GetAttachmentFileName(0), "a.txt");
    EXPECT_EQ(message.GetAttachment(0)->GetAttachmentData(), "data");
    EXPECT_EQ(message.GetAttachment(1)->GetAttachmentFileName(1), "inner.eml");
    EXPECT_THROW(file.LoadFromStream("no TNEF at all"), EFormatError);
}

TEST(CompressedRtf, ExpandsThePublishedExample) {
    // [MS-OXRTFCP] 3.1.1
    QByteArray record = QByteArray::fromHex("2d0000002b0000004c5a4675f1c5c7a703000a007263706731323542320af32068656c0900"
                                            "20627705b06c647d0a800fa0");
    EXPECT_EQ(DecompressRTF(AsBytes(record)), "{\\rtf1\\ansi\\ansicpg1252\\pard hello world}\r\n");
    EXPECT_EQ(DecompressRTF(AsBytes(record.replace("LZFu", "What"))), "");
}

TEST(MessageProperty, DecodesAndNamesValues) {
    const struct {
        uint32_t Tag;
        const char* Hex;
        const char* Text;
        const char* Name;
    } cases[] = {
        {0x7FFF0006, "983A000000000000", "1.5", ""},
        {0x0FFF0002, "FEFF", "-2", "ENTRYID (Entry ID)"},
        {0x30010003, "01", "", "DISPLAY_NAME (Display Name)"},
        {0x3A5E0048, "0102030405060708090A0B0C0D0E0F10", "{04030201-0605-0807-090A-0B0C0D0E0F10}",
         "HOME_ADDRESS_POST_OFFICE_BOX (Home Address POB)"},
    };
    for (const auto& c : cases) {
        TMSGProperties list;
        const TMSGProperty& property = list.AddStored(c.Tag, QByteArray::fromHex(c.Hex));
        EXPECT_EQ(property.AsString(), c.Text);
        EXPECT_EQ(property.GetName(true, false), c.Name);
    }
}
