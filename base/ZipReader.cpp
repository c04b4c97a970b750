#include "base/ZipReader.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"

using namespace std::string_view_literals;

namespace {

constexpr uint32_t LocalSignature = 0x04034B50;
constexpr uint32_t CentralSignature = 0x02014B50;
constexpr uint32_t Zip64EndSignature = 0x06064B50;
constexpr uint32_t Zip64LocatorSignature = 0x07064B50;
constexpr uint64_t EndRecordSize = 22;
constexpr uint16_t Stored = 0;
constexpr uint16_t Deflated = 8;
constexpr uint64_t MaxDeflateRatio = 1032;
constexpr const char* InvalidArchive = "File is not a valid ZIP file";

struct TDirectoryPlace {
    uint64_t Offset = 0;
    uint64_t Size = 0;
    uint64_t Shift = 0; ///< Bytes in front of the archive that its offsets do not count.
};

std::optional<TDirectoryPlace> ReadEndRecord(const TByteReader& archive, uint64_t position) {
    TByteReader in = archive.At(position + 12);
    TDirectoryPlace place;
    place.Size = in.U32();
    place.Offset = in.U32();
    uint64_t end = position;
    if (position >= 20 && archive.At(position - 20).U32() == Zip64LocatorSignature) {
        end = archive.At(position - 12).U64();
        in = archive.At(end);
        if (in.U32() != Zip64EndSignature)
            return std::nullopt;
        in.Skip(36);
        place.Size = in.U64();
        place.Offset = in.U64();
    }
    if (place.Size > end || place.Offset > end - place.Size)
        return std::nullopt;
    if (place.Size > 0 && archive.At(place.Offset).U32() != CentralSignature)
        place.Shift = end - place.Size - place.Offset;
    return place;
}

TDirectoryPlace FindDirectory(const TByteReader& archive) {
    // The end record is followed by a comment of up to 65,535 bytes, which may itself hold the signature.
    const std::string_view text = AsText(archive.Data());
    size_t limit = text.size() >= EndRecordSize ? text.size() - EndRecordSize + 1 : 0;
    while (limit > 0) {
        limit = text.rfind("PK\5\6"sv, limit - 1);
        if (limit == std::string_view::npos || text.size() - limit > 0xFFFF + EndRecordSize)
            break;
        if (const auto place = ReadEndRecord(archive, limit))
            return *place;
    }
    throw EFormatError(InvalidArchive);
}

void ReadZip64Sizes(TByteReader extra, TZipEntry& entry) {
    while (extra.Remaining() >= 4) {
        const uint16_t id = extra.U16();
        const uint16_t size = extra.U16();
        TByteReader field = extra.Sub(std::min<uint64_t>(size, extra.Remaining()));
        if (id != 1)
            continue;
        for (uint64_t* value : {&entry.Size, &entry.CompressedSize, &entry.HeaderOffset})
            if (*value == 0xFFFFFFFF)
                *value = field.U64();
    }
}

QString NormalName(QString name) {
    name.replace(u'\\', u'/');
    return name.startsWith(u'/') ? name.mid(1) : name;
}

TZipEntry ReadCentralHeader(TByteReader& in) {
    if (in.U32() != CentralSignature)
        throw EFormatError(InvalidArchive);
    TZipEntry entry;
    in.Skip(4);
    entry.Encrypted = in.U16() & 1;
    entry.Method = in.U16();
    entry.DosTime = in.U16();
    entry.DosDate = in.U16();
    entry.Crc = in.U32();
    entry.CompressedSize = in.U32();
    entry.Size = in.U32();
    const uint16_t nameSize = in.U16();
    const uint16_t extraSize = in.U16();
    const uint16_t commentSize = in.U16();
    in.Skip(8);
    entry.HeaderOffset = in.U32();
    // Many writers store UTF-8 names without setting the flag that says so.
    const TBytes name = in.Bytes(nameSize);
    entry.Name = NormalName(DecodeText(name, IsValidUtf8(name) ? CodePage::Utf8 : 437));
    ReadZip64Sizes(in.Sub(extraSize), entry);
    in.Skip(commentSize);
    return entry;
}

EFormatError EntryError(const TZipEntry& entry, const char* problem) {
    return EFormatError(QStringLiteral("The ZIP entry \"%1\" %2.").arg(entry.Name, QLatin1String(problem)));
}

QByteArray ReadWhole(TBytes compressed, const TZipEntry& entry) {
    TZipEntryStream stream(compressed, entry);
    if (entry.Size > uint64_t(Limits::MaxInflatedSize))
        throw EntryError(entry, "is too large");
    QByteArray data(qsizetype(entry.Size), Qt::Uninitialized);
    stream.Read({reinterpret_cast<uint8_t*>(data.data()), size_t(data.size())});
    return data;
}

} // namespace

TZipReader::TZipReader(TBytes archive) : FArchive(archive) {
    const TByteReader whole(archive);
    const TDirectoryPlace place = FindDirectory(whole);
    TByteReader in = whole.Slice(place.Offset + place.Shift, place.Size);
    while (!in.AtEnd()) {
        TZipEntry entry = ReadCentralHeader(in);
        entry.HeaderOffset += place.Shift;
        if (const QString key = entry.Name.toLower(); !FIndex.contains(key))
            FIndex.insert(key, FEntries.size());
        FEntries.push_back(std::move(entry));
    }
}

bool TZipReader::HasSignature(TBytes bytes) {
    return StartsWith(bytes, "PK\3\4") || StartsWith(bytes, "PK\5\6");
}

const TZipEntry* TZipReader::Find(const QString& name) const {
    const auto found = FIndex.constFind(NormalName(name).toLower());
    return found == FIndex.cend() ? nullptr : &FEntries[*found];
}

QByteArray TZipReader::Read(const TZipEntry& entry) const {
    return ReadWhole(CompressedBytes(entry), entry);
}

QByteArray TZipReader::Read(const QString& name) const {
    const TZipEntry* entry = Find(name);
    if (!entry)
        throw EFormatError(QStringLiteral("Can not find file %1 in ZIP").arg(name));
    return Read(*entry);
}

TBytes TZipReader::CompressedBytes(const TZipEntry& entry) const {
    TByteReader in = TByteReader(FArchive).At(entry.HeaderOffset);
    if (in.U32() != LocalSignature)
        throw EFormatError("Unknown zip file");
    in.Skip(22);
    const uint16_t nameSize = in.U16();
    const uint16_t extraSize = in.U16();
    in.Skip(nameSize + extraSize);
    return in.Bytes(entry.CompressedSize);
}

TZipEntryStream::TZipEntryStream(const TZipReader& archive, const TZipEntry& entry)
    : TZipEntryStream(archive.CompressedBytes(entry), entry) {}

TZipEntryStream::TZipEntryStream(TBytes compressed, const TZipEntry& entry) : FEntry(entry), FInput(compressed) {
    if (entry.Encrypted)
        throw EntryError(entry, "is encrypted");
    if (entry.Method != Stored && entry.Method != Deflated)
        throw EntryError(entry, "uses an unsupported compression method");
    if (entry.Size > uint64_t(Limits::MaxStreamedSize))
        throw EntryError(entry, "is too large");
    if (entry.Size > FInput.size() * (entry.Method == Stored ? 1 : MaxDeflateRatio))
        throw EntryError(entry, "is damaged");
    if (entry.Method == Deflated)
        FInflater.emplace(FInput, TDeflateWrapper::None);
}

size_t TZipEntryStream::Read(std::span<uint8_t> out) {
    out = out.first(std::min<uint64_t>(out.size(), FEntry.Size - FDone));
    if (!FInflater)
        std::copy_n(FInput.data() + FDone, out.size(), out.data());
    else if (FInflater->Read(out) != out.size())
        throw EntryError(FEntry, "is damaged");
    FDone += out.size();
    FCrc = Crc32(out, FCrc);
    if (FDone == FEntry.Size && FCrc != FEntry.Crc)
        throw EZipFileCRCError(QStringLiteral("CRC Error in \"%1\".").arg(FEntry.Name));
    return out.size();
}

TPackedZipEntry::TPackedZipEntry(const TZipReader& archive, const TZipEntry& entry)
    : FEntry(entry), FCompressed(ToByteArray(archive.CompressedBytes(entry))) {}

QByteArray TPackedZipEntry::Read() const {
    return ReadWhole(AsBytes(FCompressed), FEntry);
}
