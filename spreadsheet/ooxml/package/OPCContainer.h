#pragma once

#include "spreadsheet/model/book/PackagePart.h"
#include "spreadsheet/ooxml/binding/XpgReader.h"

#include <map>
#include <unordered_set>

/// One relationship, and with it the part or the outside address that it leads to.
struct TOPCItem {
    QString Id;
    QString Type;
    QString Target;                   ///< As it is written.
    const TZipEntry* Entry = nullptr; ///< Null for an outside address and for a part that is missing.

    /// The part's name in the archive; empty when there is no part.
    QString Name() const { return Entry ? Entry->Name : QString(); }

    /// Tests the last segment of the type, in which transitional and strict files agree.
    bool Is(QStringView kind) const { return QStringView(Type).mid(Type.lastIndexOf(u'/') + 1) == kind; }
};

/// A package of the Open Packaging Conventions: parts in a ZIP archive, joined by relationships.
///
/// Nothing is inflated before it is asked for, and no part is read twice, whatever cycles the relationships have.
/// Items live as long as the container. Damage throws EFormatError.
class TOPCContainer {
public:
    /// `archive` must outlive the container.
    explicit TOPCContainer(TBytes archive);

    const TOPCItem& Root() const { return FRoot; }
    TXpgContext& Context() { return FContext; }

    /// Hears how many bytes of XML have been read in all.
    std::function<void(int64_t bytes)> OnProgress;

    /// The relationships of a part, in the file's order.
    const std::vector<TOPCItem>& Items(const TOPCItem& owner) { return RelationshipsOf(owner).Items; }

    /// By id, in any letter case; null when there is none.
    const TOPCItem* Find(const TOPCItem& owner, const QString& id);

    /// The same, but null also when the relationship is of another kind or its part is missing.
    const TOPCItem* FindPart(const TOPCItem& owner, const QString& id, QStringView kind);

    /// The same, but it throws instead: with the text `missing` unless the relationship is of another kind.
    const TOPCItem& ItemOpenRead(const TOPCItem& owner, const QString& id, QStringView kind, const QString& missing);

    /// The first part of that kind that exists; null when there is none.
    const TOPCItem* FindByType(const TOPCItem& owner, QStringView kind);

    /// The same for a kind that an owner has only one of. A second part throws.
    const TOPCItem* ItemOpenRead(const TOPCItem& owner, QStringView kind);

    /// The target of a relationship as it is written; empty when there is none.
    QString FindTarget(const TOPCItem& owner, const QString& id);

    /// Where the target of a relationship lies in the archive, whether it is there or not: "xl/drawings/drawing1.xml"
    /// for "../drawings/drawing1.xml" of a sheet. The target as written where the relationship is not known.
    QString PathOfTarget(const TOPCItem& owner, const QString& id);

    /// Marks a part as used. False when it is missing or was used before.
    bool Checkout(const TOPCItem* item);

    /// The content of a part that exists, piece by piece.
    TXmlTokenizer::TSource ItemOpenStream(const TOPCItem& item) { return OpenStream(*item.Entry); }

    /// Checks a part out and keeps it, still compressed, for after the package is gone.
    TPackedZipEntry SaveItemData(const TOPCItem& item);

    /// The same with its name. A part that is missing or damaged gives an empty one.
    TXc12PackagePart Keep(const TOPCItem* item);

    /// Empty when the package does not say.
    QString ContentType(const TOPCItem& item);

    /// Visits every part that can be reached and is not checked out, once, with the item that leads to it.
    void CollectUnchecked(const std::function<void(const TOPCItem& owner, const TOPCItem& item)>& visit);

private:
    struct TRelationships {
        std::vector<TOPCItem> Items;
        QHash<QString, size_t> Index;
    };

    const TRelationships& RelationshipsOf(const TOPCItem& owner);
    const TZipEntry* Resolve(const QString& folder, QString target) const;
    TXmlTokenizer::TSource OpenStream(const TZipEntry& entry);
    void ReadContentTypes();

    TZipReader FZip;
    TOPCItem FRoot;
    TXpgContext FContext;
    std::map<const TZipEntry*, TRelationships> FRelationships;
    std::map<const TZipEntry*, TPackedZipEntry> FSaved;
    std::unordered_set<const TZipEntry*> FCheckedOut;
    std::optional<QHash<QString, QString>> FContentTypes; ///< By extension and by "/" + part name, in lower case.
    int64_t FInflationRoom;
    int64_t FSavingRoom;
    int64_t FBytesRead = 0;
};

/// Runs a step that reads something nobody depends on: damage ends only that step. True when there was none.
bool IgnoreDamage(const std::function<void()>& step);
