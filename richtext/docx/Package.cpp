#include "richtext/docx/Package.h"

#include "base/XmlTokenizer.h"
#include "richtext/OptionalPart.h"

#include <QDir>
#include <QUrl>

namespace {

/// With its closing slash.
QString FolderOf(const QString& name) {
    return name.left(name.lastIndexOf(u'/') + 1);
}

QString RelationshipsName(const QString& name) {
    return FolderOf(name) + "_rels/" + name.section(u'/', -1) + ".rels";
}

} // namespace

TPackagePart::TPackagePart(const TZipArchive& package, const QString& name) : FPackage(&package), FName(name) {
    TDocXMLEngine engine;
    engine.LoadFromStream(AsBytes(package.DecompressFileName(RelationshipsName(name))));
    for (const auto& item : engine.RootItem().Items) {
        const std::string_view type = item->Attribute("Type").value_or("");
        FRelationships[std::string(item->Attribute("Id").value_or(""))] = {
            std::string(type.substr(type.rfind('/') + 1)), FromUtf8(item->Attribute("Target").value_or("")),
            item->Attribute("TargetMode") == "External", std::string(type)};
    }
}

std::optional<TPackagePart> TPackagePart::Follow(const TRelationship& relationship) const {
    if (relationship.IsOutside)
        return std::nullopt;
    const QString& target = relationship.Target;
    QString name = QDir::cleanPath(target.startsWith(u'/') ? target.mid(1) : FolderOf(FName) + target);
    if (FPackage->GetIndexByFileName(name) < 0)
        name = QUrl::fromPercentEncoding(name.toUtf8());
    return TPackagePart(*FPackage, name);
}

std::optional<TPackagePart> TPackagePart::ById(std::string_view id) const {
    const auto found = FRelationships.find(id);
    return found == FRelationships.end() ? std::nullopt : Follow(found->second);
}

std::optional<TPackagePart> TPackagePart::ByType(std::string_view type) const {
    for (const auto& [id, relationship] : FRelationships)
        if (relationship.Type == type)
            return Follow(relationship);
    return std::nullopt;
}

std::vector<TPackagePart> TPackagePart::InsideParts() const {
    std::vector<TPackagePart> parts;
    for (const auto& [id, relationship] : FRelationships)
        if (std::optional<TPackagePart> part = Follow(relationship))
            parts.push_back(std::move(*part));
    return parts;
}

QByteArray TPackagePart::RelationshipsContent() const {
    return FPackage->DecompressFileName(RelationshipsName(FName));
}

QByteArray TPackagePart::ContentType() const {
    TDocXMLEngine engine;
    engine.LoadFromStream(AsBytes(FPackage->DecompressFileName(QStringLiteral("[Content_Types].xml"))));
    const QString extension = FName.section(u'.', -1);
    QByteArray byExtension;
    for (const auto& item : engine.RootItem().Items) {
        const QString key =
            FromUtf8(item->Attribute(item->LocalName() == "Override" ? "PartName" : "Extension").value_or(""));
        const std::string_view found = item->Attribute("ContentType").value_or("");
        const QByteArray type(found.data(), qsizetype(found.size()));
        if (item->LocalName() == "Override" && key.compare(u'/' + FName, Qt::CaseInsensitive) == 0)
            return type;
        if (item->LocalName() == "Default" && key.compare(extension, Qt::CaseInsensitive) == 0)
            byExtension = type;
    }
    return byExtension;
}

std::string_view TPackagePart::RelationshipType(std::string_view id) const {
    const auto found = FRelationships.find(id);
    return found != FRelationships.end() ? std::string_view(found->second.WholeType) : std::string_view();
}

QString TPackagePart::OutsideTarget(std::string_view id) const {
    const auto found = FRelationships.find(id);
    return found != FRelationships.end() && found->second.IsOutside ? found->second.Target : QString();
}

void LoadRelatedPart(const TPackagePart& source, std::string_view type, TDocXMLEngine& engine) {
    ReadOptionalPart([&] {
        if (const std::optional<TPackagePart> part = source.ByType(type))
            engine.LoadFromStream(AsBytes(part->Content()));
    });
}
