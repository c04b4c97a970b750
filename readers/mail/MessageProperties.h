#pragma once

#include "base/ByteReader.h"
#include "readers/mail/MessageTags.h"

#include <QDateTime>
#include <list>
#include <variant>
#include <vector>

enum class TMailMessageFormat { mfUnknown, mfText, mfRTF, mfHTML };
enum class TMailMessagePriority { mpLowest, mpLow, mpNormal, mpHigh, mpHighest };
enum class TMSGAttachmentKind { akUnknown, akAttachment, akMessage, akOLEObject };

enum class TMSGPropertyCategory {
    mpcGeneral,
    mpcEnvelope,
    mpcRecipient,
    mpcNonTransmittable,
    mpcMessage,
    mpcTransportEnvelope,
    mpcTransportRecipient,
    mpcUserNonTransmittable,
    mpcProviderNonTransmittable,
    mpcMessageClassContent,
    mpcMessageClassNonTransmittable,
    mpcUserProperty,
    mpcMessageStore,
    mpcFolderABContainer,
    mpcAttachment,
    mpcAddressBook,
    mpcUser,
    mpcDistributionList,
    mpcProfile,
    mpcStatus,
};

/// A QByteArray is raw bytes, or text in the property's code page.
using TMSGValue =
    std::variant<std::monostate, int16_t, int32_t, uint32_t, double, QDateTime, bool, QByteArray, QString>;

struct TMessageBody {
    TMailMessageFormat Format = TMailMessageFormat::mfUnknown;
    QString Text;
};

class TByteWriter;
struct TMSGProperty;

/// The properties of a message, or of one of its recipients or attachments, and the answers drawn from them.
class TMSGProperties {
public:
    std::list<TMSGProperty> Items;

    /// The kind of body that was met last.
    TMailMessageFormat MessageFormat = TMailMessageFormat::mfUnknown;

    /// True for the list of a message, attached or not. Its getters then take nothing from what the message contains.
    bool IsMainProperties = false;

    TMSGProperty& Add(uint32_t tag, TMSGValue value = {});

    /// Adds the property whose value is stored as `data`.
    TMSGProperty& AddStored(uint32_t tag, const QByteArray& data);
    void Clear();

    /// Tells the 8-bit texts, here and below, the code page that their message declares.
    void AssignCodePages(int inherited = 0);

    /// The first match in this list; with `includeDetails`, else the first in the sub-lists. Null when there is none.
    const TMSGProperty* GetPropertyByTag(uint32_t tag, bool withoutType, bool includeDetails) const;
    QString GetPropertyAsString(uint32_t tag, bool withoutType, bool includeDetails) const;

    /// The text with that tag's id in this very list, in its Unicode form if there is one.
    QString GetText(uint32_t tag) const;

    /// A fixed-size property of this message or attachment itself, wherever the file format keeps those.
    const TMSGProperty* GetFixed(uint32_t tag) const;

    QString GetSubject() const;
    QString GetBody() const;
    QString GetHTMLBody() const;

    /// Each character stands for one byte of the RTF.
    QString GetRTFBody() const;

    /// The first there is of the HTML, the plain and the RTF body.
    TMessageBody GetShownBody() const;
    QString GetTransportHeader() const;
    QString GetMessageID() const;
    QString GetSenderAddress() const;

    /// The name with the address, as a header line shows them.
    QString GetSenderName() const;
    QString GetRecipientName() const;
    QString GetCC() const;
    QString GetBCC() const;

    /// Invalid when unknown.
    QDateTime GetMessageDate() const;
    TMailMessagePriority GetPriority() const;
    int GetCodePage() const;
    QString GetHTMLCharset() const;
    bool MessageFlagValue(uint16_t flag) const;

    /// The attachments of attached messages are not among these.
    std::vector<const TMSGProperty*> GetAttachments() const;
    int GetAttachmentCount() const;
    const TMSGProperty* GetAttachment(int index) const;

    // Both throw EFileError.
    void SaveAttachmentToStream(int index, TByteWriter& stream) const;
    void SaveAttachmentToFile(int index, const QString& fileName) const;

private:
    QString FirstText(std::initializer_list<uint32_t> tags) const;
    std::optional<int> FixedInteger(uint32_t tag) const;
};

/// One MAPI property, or a structure of the file with its content as the sub-list.
struct TMSGProperty {
    uint32_t TagID = 0;
    TMSGValue Value;
    uint32_t Reserved1 = 0; ///< The flags that a .msg file keeps with the property.
    int CodePage = 0;       ///< Of an 8-bit text; 0 when undeclared.
    TMSGProperties SubProperties;

    uint16_t PropertyType() const { return uint16_t(TagID); }
    uint16_t PropertyID() const { return Tag::IdOf(TagID); }
    TMSGPropertyCategory GetCategory() const;
    QString GetName(bool includeCaption, bool mapiAlways) const;

    /// Bytes of a stored value; characters of a text.
    qsizetype ValueLength() const;
    QString AsString() const;
    std::optional<double> AsNumber() const;

    /// Decodes the bytes that a file stores for this tag. A value that is cut short stays empty.
    void ApplyValue(const QByteArray& data);

    // What follows views the property as an attachment; `index` is its place among its message's attachments.

    /// As the message gives it. Pass it through SafeFileName before it becomes part of a path.
    QString GetAttachmentFileName(int index) const;
    QString GetAttachmentName(int index) const;
    qint64 GetAttachmentFileSize() const;
    TMSGAttachmentKind AttachmentKind() const;
    bool AttachmentIsEmbeddedMessage() const { return AttachmentKind() == TMSGAttachmentKind::akMessage; }

    /// The attached message, where the file holds it as properties rather than as bytes; else null.
    const TMSGProperties* EmbeddedMessage() const;

    /// The content. An attached message is given as .eml.
    QByteArray GetAttachmentData() const;
};
