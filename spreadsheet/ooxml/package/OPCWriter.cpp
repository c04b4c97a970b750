#include "spreadsheet/ooxml/package/OPCWriter.h"

#include "base/ZipWriter.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"
#include "spreadsheet/ooxml/package/PackageSchema.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char RelationshipsType[] = "application/vnd.openxmlformats-package.relationships+xml";

/// "xl/drawings/_rels/drawing1.xml.rels" for "xl/drawings/drawing1.xml", "_rels/.rels" for the package.
QString RelationshipsPartOf(const QString& source) {
    if (source.isEmpty())
        return QStringLiteral("_rels/.rels");
    const qsizetype slash = source.lastIndexOf(u'/');
    return source.left(slash + 1) + "_rels/" + source.mid(slash + 1) + ".rels";
}

} // namespace

void TOPCWriter::AddPart(const QString& name, const QString& contentType, QByteArray content) {
    FParts[name] = {contentType, std::move(content)};
}

QString TOPCWriter::FreeName(const QString& pattern) const {
    for (int number = 1;; ++number)
        if (const QString name = pattern.arg(number); !FParts.contains(name))
            return name;
}

QString TOPCWriter::Relate(const QString& source, const QString& type, const QString& target) {
    std::vector<TRelationship>& relationships = FRelationships[source];
    const QString folder = QFileInfo(u'/' + source).path();
    QString id;
    for (int number = int(relationships.size()) + 1; id.isEmpty(); ++number) {
        id = QStringLiteral("rId%1").arg(number);
        if (std::ranges::any_of(relationships, [&](const TRelationship& known) { return known.Id == id; }))
            id.clear();
    }
    relationships.push_back({id, type, QDir(folder).relativeFilePath(u'/' + target)});
    return id;
}

QByteArray TOPCWriter::Finish() const {
    TZipWriter zip;
    Opc::TCT_Types types;
    types.DefaultXpgList.Add() = {"rels", RelationshipsType};
    types.DefaultXpgList.Add() = {"xml", "application/xml"};
    for (const auto& [name, part] : FParts) {
        if (!part.ContentType.isEmpty())
            types.OverrideXpgList.Add() = {part.ContentType, u'/' + name};
    }
    zip.Add(QStringLiteral("[Content_Types].xml"), TXPGWriter::Write(types, TXpgNamespace::ContentTypes, "Types"));
    for (const auto& [source, relationships] : FRelationships) {
        Opc::TCT_Relationships written;
        for (const TRelationship& relationship : relationships) {
            Opc::TCT_Relationship& item = written.RelationshipXpgList.Add();
            item.Id = relationship.Id;
            item.Type = relationship.Type;
            item.Target = relationship.Target;
        }
        zip.Add(RelationshipsPartOf(source), TXPGWriter::Write(written, TXpgNamespace::Relationships, "Relationships"));
    }
    for (const auto& [name, part] : FParts)
        zip.Add(name, part.Content);
    return zip.Finish();
}
