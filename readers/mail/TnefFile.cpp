#include "readers/mail/TnefFile.h"

#include "base/Limits.h"

#include <QScopedValueRollback>

namespace {

constexpr std::string_view Signature = "\x78\x9F\x3E\x22";
constexpr int RecordHeaderSize = 9;
constexpr int GuidSize = 16;
constexpr uint16_t FirstNamedId = 0x8000;
constexpr size_t MaxProperties = 1 << 20;

enum class TLevel : uint8_t { Message = 1, Attachment = 2 };

// [MS-OXTNEF] 2.1.3.2: the type in the upper half, the id in the lower.
enum TAttribute : uint32_t {
    AttMessageStatus = 0x00068007,
    AttPriority = 0x0004800D,
    AttAttachRendData = 0x00069002,
    AttMsgProps = 0x00069003,
    AttAttachment = 0x00069005,
    AttTnefVersion = 0x00089006,
};

void SkipPadding(TByteReader& in, uint64_t size) {
    in.Skip(std::min(-size % 4, in.Remaining()));
}

TBytes ReadPadded(TByteReader& in, uint64_t size) {
    const TBytes bytes = in.Bytes(size);
    SkipPadding(in, size);
    return bytes;
}

void SkipPropertyName(TByteReader& in) {
    in.Skip(GuidSize);
    const uint32_t kind = in.U32();
    if (kind > 1)
        throw EFormatError(QStringLiteral("Invalid property kind (%1)").arg(kind, 0, 16));
    const uint32_t numberOrLength = in.U32();
    if (kind == 1)
        ReadPadded(in, numberOrLength);
}

QDateTime ReadDateRecord(TByteReader in) {
    std::array<int, 6> fields;
    for (int& field : fields)
        field = in.U16();
    return {QDate(fields[0], fields[1], fields[2]), QTime(fields[3], fields[4], fields[5])};
}

// Where the attributes give their facts in a form of their own, this converts it to the property's.
void AddAttribute(uint32_t attribute, TByteReader data, TMSGProperties& list) {
    const uint32_t tag = AttributeToPropertyTag(attribute);
    if (uint16_t(tag) == PropType::Time)
        list.Add(tag, ReadDateRecord(data));
    else if (attribute == AttPriority)
        list.Add(tag, int32_t(3 - data.U16()));
    else if (attribute == AttMessageStatus)
        list.Add(tag, int32_t(data.U8()));
    else if (tag == Tag::AttachFileName)
        list.AddStored(tag, ToByteArray(data.Rest()).split('\0').front());
    else
        list.AddStored(tag, ToByteArray(data.Rest()));
}

class TTnefReader {
public:
    void ReadMessage(TBytes content, TMSGProperties& message) {
        if (!StartsWith(content, Signature))
            throw EFormatError("Invalid TNEF signature");
        TByteReader in(content);
        in.Skip(Signature.size() + 2);
        TMSGProperties* attachment = nullptr;
        while (in.Remaining() >= RecordHeaderSize && ++FCount < MaxProperties) {
            const auto level = in.Enum8<TLevel>();
            const uint32_t attribute = in.U32();
            const uint32_t length = in.U32();
            if ((level != TLevel::Message && level != TLevel::Attachment) || length > in.Remaining())
                break;
            const TByteReader data = in.Sub(length);
            in.Skip(std::min<uint64_t>(2, in.Remaining())); // The checksum, which writers get wrong too often.
            if (attribute == AttAttachRendData)
                attachment = &message.Add(Tag::TnefAttachment).SubProperties;
            else if (attribute != AttTnefVersion && (attribute != AttAttachment || attachment))
                ReadRecord(attribute, data, level == TLevel::Attachment && attachment ? *attachment : message);
        }
        if (message.Items.empty())
            throw EFormatError("Invalid message file");
    }

private:
    void ReadRecord(uint32_t attribute, TByteReader data, TMSGProperties& list) {
        try {
            if (attribute != AttMsgProps && attribute != AttAttachment)
                return AddAttribute(attribute, data, list);
            for (uint32_t count = data.U32(); count > 0; --count)
                ReadMapiProperty(data, list);
        } catch (const EFormatError&) {
            // The record's length still leads to the next one.
        }
    }

    // A multi-valued property becomes several with the same tag.
    void ReadMapiProperty(TByteReader& in, TMSGProperties& list) {
        const uint32_t storedTag = in.U32();
        if (Tag::IdOf(storedTag) >= FirstNamedId)
            SkipPropertyName(in);
        const uint32_t tag = storedTag & ~uint32_t(PropType::MultiValued);
        const int fixedSize = PropType::FixedSize(uint16_t(tag));
        for (uint32_t count = fixedSize != 0 && tag == storedTag ? 1 : in.U32(); count > 0; --count) {
            if (++FCount >= MaxProperties)
                throw EFormatError("Invalid sequence");
            const TBytes value = ReadPadded(in, fixedSize != 0 ? fixedSize : in.U32());
            if (uint16_t(tag) == PropType::Object)
                AddObject(tag, TByteReader(value).At(GuidSize).Rest(), list);
            else
                list.AddStored(tag, ToByteArray(value));
        }
    }

    void AddObject(uint32_t tag, TBytes content, TMSGProperties& list) {
        if (tag != Tag::AttachObject || !StartsWith(content, Signature) || FDepth == Limits::MaxNesting) {
            list.Add(tag, ToByteArray(content));
            return;
        }
        TMSGProperties message{.IsMainProperties = true};
        const QScopedValueRollback nested(FDepth, FDepth + 1);
        ReadMessage(content, message);
        list.Add(tag).SubProperties = std::move(message);
    }

    size_t FCount = 0;
    int FDepth = 0;
};

} // namespace

void TTNEFFile::Read(const QByteArray& content, const QString&) {
    TTnefReader().ReadMessage(AsBytes(content), Properties);
}
