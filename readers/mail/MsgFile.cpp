#include "readers/mail/MsgFile.h"

#include "base/CompoundWriter.h"
#include "readers/mail/MsgFormat.h"

namespace {

constexpr QStringView ObjectStreams[] = {
    u"\001Ole",
    u"\001CompObj",
    u"\001Ole10Native",
    u"\002OlePres000",
    u"\003MailStream",
    u"\005SummaryInformation",
    u"\005DocumentSummaryInformation",
};
constexpr QStringView ContentStreams[] = {u"\001Ole10Native", u"Workbook", u"WordDocument"};

// Type codes that some writers use in the place of the usual ones.
constexpr std::pair<uint16_t, uint16_t> TypeAliases[] = {
    {16, PropType::Int16}, {17, PropType::Int16}, {18, PropType::Int16},
    {19, PropType::Int32}, {21, PropType::Int64}, {25, PropType::Error},
};

bool StorageHoldsOLEObject(const TCompoundEntry& storage) {
    if (std::ranges::any_of(ObjectStreams, [&](QStringView name) { return storage.Find(name); }))
        return true;
    return !storage.Find(QString(Msg::PropertiesStream));
}

// A value's stream is named by its tag. The values of a multi-valued property have an index after that.
std::optional<uint32_t> TagOfName(QStringView name) {
    constexpr int Digits = 8;
    const bool isIndexed = name.size() > 2 * Digits && name[name.size() - Digits - 1] == u'-';
    if (isIndexed)
        name.chop(Digits + 1);
    bool isTag = false;
    const uint32_t tag = name.size() >= Digits ? name.last(Digits).toUInt(&isTag, 16) : 0;
    if (!isTag)
        return std::nullopt;
    return isIndexed ? tag & ~uint32_t(PropType::MultiValued) : tag;
}

void ReadFixedEntry(TByteReader entry, TMSGProperties& list) {
    uint32_t tag = entry.U32();
    const uint32_t flags = entry.U32();
    for (const auto& [alias, type] : TypeAliases)
        if (alias == uint16_t(tag))
            tag = Tag::WithType(tag, type);
    // The entry of a property that has a stream of its own only repeats that stream's size.
    const bool holdsValue = PropType::FixedSize(uint16_t(tag)) != 0;
    TMSGProperty& property = holdsValue ? list.AddStored(tag, ToByteArray(entry.Rest())) : list.Add(tag);
    property.Reserved1 = flags;
}

class TMsgReader {
public:
    explicit TMsgReader(TBytes content) : FFile(content), FBudget(content.size()) {}

    void Read(TMSGProperties& list) { ReadStorage(FFile.Root(), Msg::RootHeaderSize, list); }

private:
    // Streams that share their sectors could make a small file fill the memory.
    void Spend(const TCompoundEntry& entry) {
        if (!entry.IsStorage && entry.Size > FBudget)
            throw EFormatError("Invalid message file");
        FBudget -= entry.IsStorage ? 0 : entry.Size;
        for (const TCompoundEntry* child : entry.Children)
            Spend(*child);
    }

    QByteArray ReadStream(const TCompoundEntry& stream) {
        Spend(stream);
        return FFile.Read(stream);
    }

    void ReadStorage(const TCompoundEntry& storage, int headerSize, TMSGProperties& list) {
        for (const TCompoundEntry* child : storage.Children) {
            try {
                if (child->IsStorage)
                    ReadSubStorage(*child, list);
                else if (child->Name == Msg::PropertiesStream)
                    ReadFixedProperties(ReadStream(*child), headerSize, list);
                else if (const auto tag = TagOfName(child->Name))
                    list.AddStored(*tag, ReadStream(*child));
                else if (std::ranges::count(ContentStreams, child->Name))
                    list.AddStored(Tag::AttachObject, ReadStream(*child));
            } catch (const EFormatError&) {
                // An element that cannot be read costs only itself.
            }
        }
    }

    void ReadSubStorage(const TCompoundEntry& storage, TMSGProperties& list) {
        uint32_t tag = TagOfName(storage.Name).value_or(0);
        if (storage.Name.contains(u"nameid_version"))
            tag = Tag::NamedProperties;
        else if (storage.Name.contains(u"recip_version"))
            tag = Tag::Recipient;
        else if (storage.Name.contains(u"attach_version"))
            tag = Tag::Attachment;

        if (tag == Tag::AttachObject && StorageHoldsOLEObject(storage)) {
            Spend(storage);
            list.Add(tag, WriteCompoundFile(TCompoundStorage::CopyOf(FFile, storage)));
        } else if (tag != 0) {
            TMSGProperties& content = list.Add(tag, storage.Name).SubProperties;
            content.IsMainProperties = tag == Tag::AttachObject;
            ReadStorage(storage, content.IsMainProperties ? Msg::EmbeddedHeaderSize : Msg::ChildHeaderSize, content);
        }
    }

    static void ReadFixedProperties(const QByteArray& stream, int headerSize, TMSGProperties& list) {
        TMSGProperties& fixed = list.Add(Tag::FixedProperties, QString(Msg::PropertiesStream)).SubProperties;
        TByteReader in(AsBytes(stream));
        in.Skip(headerSize);
        // There are no more properties than ids.
        for (int count = 0; in.Remaining() >= Msg::EntrySize && count <= UINT16_MAX; ++count)
            ReadFixedEntry(in.Sub(Msg::EntrySize), fixed);
    }

    TCompoundFile FFile;
    uint64_t FBudget;
};

} // namespace

void TMSGFile::Read(const QByteArray& content, const QString& fileName) {
    if (!TCompoundFile::HasSignature(AsBytes(content)))
        throw EFormatError(QStringLiteral("File %1 is not valid file (compound storage)").arg(fileName));
    TMsgReader(AsBytes(content)).Read(Properties);
    if (Properties.Items.empty())
        throw EFormatError("Invalid message file");
}
