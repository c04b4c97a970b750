#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"

#include "base/ZipWriter.h"

QByteArray WithNamespaces(QByteArray xml) {
    return xml.replace("XMLNS", "xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' "
                                "xmlns:r='http://schemas.openxmlformats.org/officeDocument/2006/relationships' "
                                "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main' "
                                "xmlns:c='http://schemas.openxmlformats.org/drawingml/2006/chart' "
                                "xmlns:xdr='http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing' "
                                "xmlns:mc='http://schemas.openxmlformats.org/markup-compatibility/2006'");
}

TPackageBuilder& TPackageBuilder::Part(const QString& name, QByteArray content) {
    FParts[name] = WithNamespaces(std::move(content));
    return *this;
}

TPackageBuilder& TPackageBuilder::Link(const QString& owner, const QString& id, const QString& kind,
                                       const QString& target) {
    const qsizetype nameStart = owner.lastIndexOf('/') + 1;
    FLinks[owner.left(nameStart) + "_rels/" + owner.mid(nameStart) + ".rels"] +=
        QString("<Relationship Id='%1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/%2' "
                "Target='%3' TargetMode='%4'/>")
            .arg(id, kind, target, target.contains("://") ? "External" : "Internal");
    return *this;
}

QByteArray TPackageBuilder::Finish() const {
    TZipWriter zip;
    for (const auto& [name, content] : FParts.asKeyValueRange())
        zip.Add(name, content);
    for (const auto& [name, links] : FLinks.asKeyValueRange())
        zip.Add(name, "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>" +
                          links.toUtf8() + "</Relationships>");
    return zip.Finish();
}
