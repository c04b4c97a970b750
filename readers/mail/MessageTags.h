#pragma once

#include <QString>
#include <cstdint>
#include <optional>

/// The low half of a MAPI property tag ([MS-OXCDATA] 2.11.1).
namespace PropType {

constexpr uint16_t Int16 = 0x0002;
constexpr uint16_t Int32 = 0x0003;
constexpr uint16_t Float = 0x0004;
constexpr uint16_t Double = 0x0005;
constexpr uint16_t Currency = 0x0006;
constexpr uint16_t SerialDate = 0x0007;
constexpr uint16_t Error = 0x000A;
constexpr uint16_t Boolean = 0x000B;
constexpr uint16_t Object = 0x000D;
constexpr uint16_t Int64 = 0x0014;
constexpr uint16_t String8 = 0x001E;
constexpr uint16_t Unicode = 0x001F;
constexpr uint16_t Time = 0x0040;
constexpr uint16_t Guid = 0x0048;
constexpr uint16_t Binary = 0x0102;
constexpr uint16_t MultiValued = 0x1000; ///< A flag on the others.

/// The size of a value of that type; 0 where it varies or the type is unknown.
int FixedSize(uint16_t type);

} // namespace PropType

/// The tags that the code names. Texts are listed in their 8-bit form.
namespace Tag {

// These stand for a structure of the file, whose content is the property's sub-list.
constexpr uint32_t FixedProperties = 0x00000000;
constexpr uint32_t NamedProperties = 0x00010000;
constexpr uint32_t Recipient = 0x0C000000;
constexpr uint32_t Attachment = 0x37000000;
constexpr uint32_t TnefAttachment = 0x370A0102;

constexpr uint32_t ContentIdentifier = 0x0008001E;
constexpr uint32_t Importance = 0x00170003;
constexpr uint32_t MessageClass = 0x001A001E;
constexpr uint32_t Priority = 0x00260003;
constexpr uint32_t Subject = 0x0037001E;
constexpr uint32_t ClientSubmitTime = 0x00390040;
constexpr uint32_t ContentType = 0x003C0102;
constexpr uint32_t SentRepresentingName = 0x0042001E;
constexpr uint32_t RcvdRepresentingName = 0x0044001E;
constexpr uint32_t SentRepresentingAddress = 0x0065001E;
constexpr uint32_t ConversationTopic = 0x0070001E;
constexpr uint32_t ConversationIndex = 0x00710102;
constexpr uint32_t OriginalDisplayBcc = 0x0072001E;
constexpr uint32_t OriginalDisplayCc = 0x0073001E;
constexpr uint32_t RcvdRepresentingAddress = 0x0078001E;
constexpr uint32_t TransportHeaders = 0x007D001E;
constexpr uint32_t SenderName = 0x0C1A001E;
constexpr uint32_t SenderAddress = 0x0C1F001E;
constexpr uint32_t DisplayBcc = 0x0E02001E;
constexpr uint32_t DisplayCc = 0x0E03001E;
constexpr uint32_t DisplayTo = 0x0E04001E;
constexpr uint32_t DeliveryTime = 0x0E060040;
constexpr uint32_t MessageFlags = 0x0E070003;
constexpr uint32_t AttachSize = 0x0E200003;
constexpr uint32_t Body = 0x1000001E;
constexpr uint32_t RtfBody = 0x10090102;
constexpr uint32_t HtmlBody = 0x1013001E;
constexpr uint32_t InternetMessageId = 0x1035001E;
constexpr uint32_t DisplayName = 0x3001001E;
constexpr uint32_t EmailAddress = 0x3003001E;
constexpr uint32_t AttachObject = 0x3701000D;
constexpr uint32_t AttachData = 0x37010102;
constexpr uint32_t AttachFileName = 0x3704001E;
constexpr uint32_t AttachMethod = 0x37050003;
constexpr uint32_t AttachLongFileName = 0x3707001E;
constexpr uint32_t AttachMimeTag = 0x370E001E;
constexpr uint32_t AttachContentId = 0x3712001E;
constexpr uint32_t SmtpAddress = 0x39FE001E;
constexpr uint32_t InternetCodePage = 0x3FDE0003;
constexpr uint32_t MessageLocale = 0x3FF10003;
constexpr uint32_t MessageCodePage = 0x3FFD0003;
constexpr uint32_t AuthenticationWarning = 0x8003001F;
constexpr uint32_t Description = 0x806F101E;
constexpr uint32_t Organization = 0x8101101E;

constexpr uint16_t IdOf(uint32_t tag) {
    return uint16_t(tag >> 16);
}

constexpr uint32_t WithType(uint32_t tag, uint16_t type) {
    return (tag & 0xFFFF0000) | type;
}

} // namespace Tag

struct TTagRow {
    uint32_t Tag;
    QString Name;
    QString Caption;
};

/// The name of the property with that tag's id, whatever its type.
std::optional<TTagRow> FindTagRow(uint32_t tag);

/// The tag under which a TNEF attribute is kept; the attribute itself when it has none.
uint32_t AttributeToPropertyTag(uint32_t attribute);
