#include "base/ByteWriter.h"
#include "base/CompoundWriter.h"
#include "base/Dates.h"
#include "readers/mail/CompressedRtf.h"
#include "readers/mail/MsgFormat.h"
#include "readers/mail/writers/MessageWriters.h"

#include <QUuid>
#include <set>

namespace {

// The ids of the properties that are written when not all are asked for.
constexpr uint16_t UsualIds[] = {0x001A, 0x004B, 0x0072, 0x0073, 0x0E04, 0x0E03, 0x0E02, 0x0042, 0x0044, 0x0065,
                                 0x0078, 0x0037, 0x003D, 0x0E1D, 0x0070, 0x0039, 0x1035, 0x1000, 0x1013, 0x300B};

// Access rights belong to a store, and the RTF checksums would no longer fit.
constexpr uint16_t OmittedIds[] = {0x0FF4, 0x1006, 0x1007, 0x1008, 0x1010, 0x1011};

constexpr uint32_t ReadableAndWritable = 6;
constexpr uint32_t StoreSupportMask = 0x340D0003;
constexpr int32_t StoreUnicodeOk = 0x00040000;
enum TAttachMethod : int32_t { ByValue = 1, EmbeddedMessage = 5 };

QString Hex(uint32_t value) {
    return QString::asprintf("%08X", value);
}

int64_t ToInteger(double number) {
    constexpr double Limit = 9.2e18;
    return std::isnan(number) ? 0 : std::llrint(std::clamp(number, -Limit, Limit));
}

/// The eight bytes of a value that lies in its entry.
uint64_t FixedValue(const TMSGProperty& property) {
    const double number = property.AsNumber().value_or(0);
    const auto* date = std::get_if<QDateTime>(&property.Value);
    switch (property.PropertyType()) {
    case PropType::Float:
        return std::bit_cast<uint32_t>(float(number));
    case PropType::Double:
        return std::bit_cast<uint64_t>(number);
    case PropType::Currency:
        return ToInteger(number * 10000);
    case PropType::SerialDate:
        return std::bit_cast<uint64_t>(date && date->isValid() ? DateTimeToSerial(*date) : 0.0);
    case PropType::Time:
        return date && date->isValid() ? DateTimeToFileTime(*date) : 0;
    case PropType::Int64:
        return ToInteger(number);
    default:
        return uint32_t(ToInteger(number));
    }
}

/// Texts are always written as Unicode.
uint32_t StoredTag(const TMSGProperty& property) {
    const bool isText = std::holds_alternative<QString>(property.Value) && property.TagID != Tag::RtfBody &&
                        property.PropertyType() != PropType::Guid;
    const bool isUnicode = isText || property.PropertyType() == PropType::String8;
    return isUnicode ? Tag::WithType(property.TagID, PropType::Unicode) : property.TagID;
}

QByteArray StreamValue(const TMSGProperty& property) {
    if (uint16_t(StoredTag(property)) == PropType::Unicode)
        return TByteWriter().Utf16(property.AsString()).Take();
    if (const auto* bytes = std::get_if<QByteArray>(&property.Value))
        return *bytes;
    if (property.TagID == Tag::RtfBody)
        return CompressRTF(property.AsString().toLatin1());
    const QUuid guid(property.AsString());
    return TByteWriter().U32(guid.data1).U16(guid.data2).U16(guid.data3).Bytes(guid.data4).Take();
}

/// Fills the storage of one message, recipient or attachment.
class TStorageWriter {
public:
    TStorageWriter(const TMSGProperties& list, TCompoundStorage& storage) : FList(list), FStorage(storage) {}

    void Write(int headerSize, bool writesAll = true) {
        for (const TMSGProperty& item : FList.Items)
            WriteItem(item, writesAll);
        if (FList.IsMainProperties) {
            WriteValue({.TagID = Tag::MessageClass, .Value = QStringLiteral("IPM.Note")});
            WriteValue({.TagID = StoreSupportMask, .Value = StoreUnicodeOk});
        } else if (FList.GetPropertyByTag(Tag::AttachData, true, false)) {
            WriteValue({.TagID = Tag::AttachMethod, .Value = FHoldsMessage ? EmbeddedMessage : ByValue});
        }
        TByteWriter stream;
        stream.Fill(Msg::ChildHeaderSize);
        if (FList.IsMainProperties)
            stream.U32(FRecipients).U32(FAttachments).U32(FRecipients).U32(FAttachments);
        stream.Fill(headerSize - stream.Size()).Bytes(FEntries.Data());
        FStorage.AddStream(Msg::PropertiesStream, stream.Take());
    }

private:
    void WriteItem(const TMSGProperty& item, bool writesAll) {
        const TMSGProperties& content = item.SubProperties;
        if (item.TagID == Tag::FixedProperties) {
            for (const TMSGProperty& fixed : content.Items)
                WriteValue(fixed);
        } else if (item.TagID == Tag::NamedProperties) {
            WriteNamedProperties(content);
        } else if (item.TagID == Tag::Recipient) {
            WriteChild(content, Msg::RecipientPrefix + Hex(FRecipients++), Msg::ChildHeaderSize);
        } else if (item.TagID == Tag::Attachment || (item.TagID == Tag::TnefAttachment && FList.IsMainProperties)) {
            if (content.GetPropertyByTag(Tag::AttachData, true, false))
                WriteChild(content, Msg::AttachmentPrefix + Hex(FAttachments++), Msg::ChildHeaderSize);
        } else if (content.IsMainProperties && Claim(item)) {
            FHoldsMessage = true;
            AddEntry(item.TagID, item, UINT32_MAX);
            WriteChild(content, Msg::ValuePrefix + Hex(item.TagID), Msg::EmbeddedHeaderSize);
        } else if (writesAll || std::ranges::count(UsualIds, item.PropertyID())) {
            WriteValue(item);
        }
    }

    void WriteChild(const TMSGProperties& content, const QString& name, int headerSize) {
        TStorageWriter(content, FStorage.AddStorage(name)).Write(headerSize);
    }

    void WriteNamedProperties(const TMSGProperties& streams) {
        if (!Claim({.TagID = Tag::NamedProperties}))
            return;
        TCompoundStorage& storage = FStorage.AddStorage(Msg::NamedStorage);
        for (const TMSGProperty& stream : streams.Items)
            storage.AddStream(Msg::ValuePrefix + Hex(stream.TagID), StreamValue(stream));
    }

    /// A storage holds each id once.
    bool Claim(const TMSGProperty& property) {
        return !std::ranges::count(OmittedIds, property.PropertyID()) && FWritten.insert(property.PropertyID()).second;
    }

    void AddEntry(uint32_t tag, const TMSGProperty& property, uint64_t value) {
        FEntries.U32(tag).U32(property.Reserved1 != 0 ? property.Reserved1 : ReadableAndWritable).U64(value);
    }

    void WriteValue(const TMSGProperty& property) {
        if (std::holds_alternative<std::monostate>(property.Value) || !Claim(property))
            return;
        const int fixedSize = PropType::FixedSize(property.PropertyType());
        if (fixedSize != 0 && fixedSize <= 8)
            return AddEntry(property.TagID, property, FixedValue(property));
        const uint32_t tag = StoredTag(property);
        const QByteArray value = StreamValue(property);
        if (property.PropertyType() == PropType::Object && TCompoundFile::HasSignature(AsBytes(value))) {
            const TCompoundFile object(AsBytes(value));
            FStorage.Storages.push_back(TCompoundStorage::CopyOf(object, object.Root()));
            FStorage.Storages.back().Name = Msg::ValuePrefix + Hex(tag);
            return AddEntry(tag, property, UINT32_MAX);
        }
        FStorage.AddStream(Msg::ValuePrefix + Hex(tag), value);
        AddEntry(tag, property, value.size() + (uint16_t(tag) == PropType::Unicode ? 2 : 0));
        if (tag & PropType::MultiValued)
            WriteElements(tag);
    }

    // [MS-OXMSG] 2.1.4.2: beside the stream of their lengths, the values have one stream each, with a terminator.
    void WriteElements(uint32_t tag) {
        uint32_t index = 0;
        for (const TMSGProperty& item : FList.Items) {
            if (item.TagID != (tag & ~uint32_t(PropType::MultiValued)))
                continue;
            QByteArray value =
                item.PropertyType() == PropType::String8 ? std::get<QByteArray>(item.Value) + '\0' : StreamValue(item);
            if (item.PropertyType() == PropType::Unicode)
                value.append(2, '\0');
            FStorage.AddStream(Msg::ValuePrefix + Hex(tag) + u'-' + Hex(index++), value);
        }
    }

    const TMSGProperties& FList;
    TCompoundStorage& FStorage;
    TByteWriter FEntries;
    std::set<uint16_t> FWritten;
    uint32_t FRecipients = 0;
    uint32_t FAttachments = 0;
    bool FHoldsMessage = false;
};

} // namespace

QByteArray WriteMsg(const TMSGProperties& message, bool saveAllProperties) {
    TCompoundStorage root;
    TStorageWriter(message, root).Write(Msg::RootHeaderSize, saveAllProperties);
    return WriteCompoundFile(root);
}
