#include "spreadsheet/ooxml/package/OPCContainer.h"

#include "base/Errors.h"
#include "base/Log.h"
#include "base/ReadAhead.h"
#include "spreadsheet/ooxml/package/PackageSchema.h"

#include <QDir>
#include <QUrl>

namespace {

/// From this size on, a part is worth a thread that inflates it.
constexpr uint64_t ReadAheadSize = 512 * 1024;

template <class TStream> TXmlTokenizer::TSource SourceOver(std::shared_ptr<TStream> stream) {
    return [stream](std::span<uint8_t> out) { return stream->Read(out); };
}

} // namespace

TOPCContainer::TOPCContainer(TBytes archive)
    : FZip(archive), FInflationRoom(Limits::FreelyInflatedSize + int64_t(archive.size()) * Limits::MaxInflationRatio),
      FSavingRoom(int64_t(archive.size())) {}

const TOPCContainer::TRelationships& TOPCContainer::RelationshipsOf(const TOPCItem& owner) {
    static const TRelationships none;
    if (!owner.Entry && &owner != &FRoot)
        return none;
    const auto [position, isNew] = FRelationships.try_emplace(owner.Entry);
    TRelationships& known = position->second;
    if (!isNew)
        return known;

    const QString path = owner.Name();
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    const TZipEntry* part = FZip.Find(QStringLiteral("%1_rels/%2.rels").arg(folder, path.mid(folder.size())));
    if (!part)
        return known;
    Opc::TCT_Relationships read;
    TXPGReader(OpenStream(*part), FContext).Read(read, TXpgNamespace::Relationships, "Relationships");
    for (const Opc::TCT_Relationship& link : read.RelationshipXpgList) {
        if (const QString key = link.Id.toLower(); !known.Index.contains(key))
            known.Index.insert(key, known.Items.size());
        const bool isInternal = link.TargetMode == Opc::TST_TargetMode::sttmInternal;
        known.Items.push_back({link.Id, link.Type, link.Target, isInternal ? Resolve(folder, link.Target) : nullptr});
    }
    return known;
}

const TZipEntry* TOPCContainer::Resolve(const QString& folder, QString target) const {
    target.replace(u'\\', u'/');
    const QString name = QDir::cleanPath(target.startsWith(u'/') ? target : u'/' + folder + target);
    const TZipEntry* entry = FZip.Find(name);
    // Writers disagree on whether the archive's names are percent-encoded like the targets.
    return entry ? entry : FZip.Find(QUrl::fromPercentEncoding(name.toUtf8()));
}

const TOPCItem* TOPCContainer::Find(const TOPCItem& owner, const QString& id) {
    const TRelationships& known = RelationshipsOf(owner);
    const auto found = known.Index.constFind(id.toLower());
    return found == known.Index.cend() ? nullptr : &known.Items[*found];
}

const TOPCItem* TOPCContainer::FindPart(const TOPCItem& owner, const QString& id, QStringView kind) {
    const TOPCItem* item = Find(owner, id);
    return item && item->Entry && item->Is(kind) ? item : nullptr;
}

const TOPCItem* TOPCContainer::FindByType(const TOPCItem& owner, QStringView kind) {
    for (const TOPCItem& item : Items(owner))
        if (item.Entry && item.Is(kind))
            return &item;
    return nullptr;
}

const TOPCItem& TOPCContainer::ItemOpenRead(const TOPCItem& owner, const QString& id, QStringView kind,
                                            const QString& missing) {
    const TOPCItem* item = Find(owner, id);
    if (item && !item->Is(kind))
        throw EFormatError(QStringLiteral("OPC Item is not of excpected type \"%1\"").arg(kind));
    if (!item || !item->Entry)
        throw EFormatError(missing);
    return *item;
}

const TOPCItem* TOPCContainer::ItemOpenRead(const TOPCItem& owner, QStringView kind) {
    const TOPCItem* first = FindByType(owner, kind);
    for (const TOPCItem& item : Items(owner))
        if (item.Entry && item.Is(kind) && item.Entry != first->Entry)
            throw EFormatError(QStringLiteral("OPC: only one item of type %1 excpected").arg(item.Type));
    return first;
}

QString TOPCContainer::FindTarget(const TOPCItem& owner, const QString& id) {
    const TOPCItem* item = Find(owner, id);
    return item ? item->Target : QString();
}

QString TOPCContainer::PathOfTarget(const TOPCItem& owner, const QString& id) {
    const TOPCItem* item = Find(owner, id);
    if (!item || item->Entry)
        return item ? item->Name() : id;
    const QString path = owner.Name();
    QString target = item->Target;
    target.replace(u'\\', u'/');
    return QDir::cleanPath(target.startsWith(u'/') ? target : u'/' + path.left(path.lastIndexOf(u'/') + 1) + target)
        .mid(1);
}

bool TOPCContainer::Checkout(const TOPCItem* item) {
    return item && item->Entry && FCheckedOut.insert(item->Entry).second;
}

TXmlTokenizer::TSource TOPCContainer::OpenStream(const TZipEntry& entry) {
    if (entry.Size > uint64_t(FInflationRoom))
        throw EFormatError("The package inflates to more than a workbook of its size can hold.");
    FInflationRoom -= int64_t(entry.Size);
    TXmlTokenizer::TSource source = SourceOver(std::make_shared<TZipEntryStream>(FZip, entry));
    if (entry.Size >= ReadAheadSize)
        source = SourceOver(std::make_shared<TReadAhead>(source));
    return [this, source](std::span<uint8_t> out) {
        const size_t count = source(out);
        FBytesRead += int64_t(count);
        if (OnProgress)
            OnProgress(FBytesRead);
        return count;
    };
}

TPackedZipEntry TOPCContainer::SaveItemData(const TOPCItem& item) {
    Checkout(&item);
    if (const auto saved = FSaved.find(item.Entry); saved != FSaved.end())
        return saved->second;
    // Only entries that overlap can add up to more than their archive.
    if (item.Entry->CompressedSize > uint64_t(FSavingRoom))
        throw EFormatError("The parts of the package overlap.");
    FSavingRoom -= int64_t(item.Entry->CompressedSize);
    return FSaved[item.Entry] = TPackedZipEntry(FZip, *item.Entry);
}

TXc12PackagePart TOPCContainer::Keep(const TOPCItem* item) {
    TXc12PackagePart kept;
    if (item && item->Entry)
        IgnoreDamage([&] { kept = {item->Name(), SaveItemData(*item)}; });
    return kept;
}

void TOPCContainer::ReadContentTypes() {
    QHash<QString, QString>& known = FContentTypes.emplace();
    const TZipEntry* part = FZip.Find(QStringLiteral("[Content_Types].xml"));
    if (!part)
        return;
    Opc::TCT_Types types;
    TXPGReader(OpenStream(*part), FContext).Read(types, TXpgNamespace::ContentTypes, "Types");
    for (const Opc::TCT_Default& type : types.DefaultXpgList)
        known.insert(type.Extension.toLower(), type.ContentType);
    for (const Opc::TCT_Override& type : types.OverrideXpgList)
        known.insert((type.PartName.startsWith(u'/') ? type.PartName : u'/' + type.PartName).toLower(),
                     type.ContentType);
}

QString TOPCContainer::ContentType(const TOPCItem& item) {
    if (!FContentTypes)
        ReadContentTypes();
    const QString name = u'/' + item.Entry->Name.toLower();
    return FContentTypes->value(name, FContentTypes->value(name.section(u'.', -1)));
}

void TOPCContainer::CollectUnchecked(const std::function<void(const TOPCItem&, const TOPCItem&)>& visit) {
    std::unordered_set<const TZipEntry*> seen;
    std::vector<const TOPCItem*> owners = {&FRoot};
    for (size_t next = 0; next < owners.size(); ++next) {
        const TOPCItem& owner = *owners[next];
        IgnoreDamage([&] { RelationshipsOf(owner); });
        for (const TOPCItem& item : Items(owner)) {
            if (!item.Entry || !seen.insert(item.Entry).second)
                continue;
            owners.push_back(&item);
            if (!FCheckedOut.contains(item.Entry))
                IgnoreDamage([&] { visit(owner, item); });
        }
    }
}

bool IgnoreDamage(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const EFormatError& error) {
        qCDebug(Log) << "Skipped a damaged part:" << error.Message();
        return false;
    }
}
