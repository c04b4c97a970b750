#include "richtext/docx/KeptParts.h"

#include "base/XmlTokenizer.h"

#include <set>

namespace {

/// The prefix of a name, such as "w" of "w:object"; empty where it has none.
std::string_view PrefixOf(std::string_view name) {
    const size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
}

} // namespace

QByteArray RootTagOf(const QByteArray& xml) {
    qsizetype start = xml.indexOf('<');
    while (start >= 0 && start + 1 < xml.size() && (xml[start + 1] == '?' || xml[start + 1] == '!'))
        start = xml.indexOf('<', start + 1);
    const qsizetype end = start >= 0 ? xml.indexOf('>', start) : -1;
    if (end < 0)
        return {};
    QByteArray tag = xml.mid(start, end - start);
    return tag.endsWith('/') ? tag + '>' : tag + "/>";
}

std::shared_ptr<const TEmbeddedObject> KeptObject(const TDocXMLItem& object, const TPackagePart& source,
                                                  const std::function<std::string(std::string_view)>& namespaceOf) {
    constexpr std::string_view Relationships[] = {"http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                                                  "http://purl.oclc.org/ooxml/officeDocument/relationships"};
    auto kept = std::make_shared<TEmbeddedObject>();
    std::set<std::string, std::less<>> prefixes;
    std::map<std::string, size_t, std::less<>> links; // By their ids.
    const auto link = [&](const std::string& id) -> std::optional<size_t> {
        if (const auto found = links.find(id); found != links.end())
            return found->second;
        const std::string_view type = source.RelationshipType(id);
        if (type.empty())
            return std::nullopt;
        TEmbeddedObject::TLink target = {ToByteArray(AsBytes(type)), {}, source.OutsideTarget(id)};
        if (target.OutsideTarget.isEmpty()) {
            const std::optional<TPackagePart> part = source.ById(id);
            if (!part)
                return std::nullopt;
            target.Parts.Chart = {part->Name(), part->ContentType(), part->Content()};
            target.Parts.Relationships = part->RelationshipsContent();
            for (const TPackagePart& inner : part->InsideParts())
                target.Parts.Related.push_back({inner.Name(), inner.ContentType(), inner.Content()});
        }
        kept->Links.push_back(std::move(target));
        return links[id] = kept->Links.size() - 1;
    };
    const std::function<void(const TDocXMLItem&)> write = [&](const TDocXMLItem& item) {
        QByteArray& xml = kept->Xml;
        prefixes.emplace(PrefixOf(item.TagName));
        xml += '<' + QByteArray::fromStdString(item.TagName);
        for (const auto& [name, value] : item.Attributes) {
            const std::string_view prefix = PrefixOf(name);
            QByteArray shown = EscapeXml(FromUtf8(value));
            if (prefix != "xmlns" && name != "xmlns") {
                prefixes.emplace(prefix);
                // VML names a relationship in its own way too.
                const bool isLink =
                    std::ranges::count(Relationships, namespaceOf(prefix)) > 0 || name.ends_with(":relid");
                if (const std::optional<size_t> index = isLink ? link(value) : std::nullopt)
                    shown = TEmbeddedObject::Placeholder(*index);
            }
            xml += ' ' + QByteArray::fromStdString(name) + "=\"" + shown + '"';
        }
        if (item.Items.empty() && item.Value.empty()) {
            xml += "/>";
            return;
        }
        xml += '>' + EscapeXml(FromUtf8(item.Value));
        for (const auto& child : item.Items) {
            write(*child);
            xml += EscapeXml(FromUtf8(child->Tail));
        }
        xml += "</" + QByteArray::fromStdString(item.TagName) + '>';
    };
    write(object);
    QByteArray declarations;
    for (const std::string& prefix : prefixes) {
        const std::string space = namespaceOf(prefix);
        if (!prefix.empty() && prefix != "xml" && !space.empty() &&
            std::ranges::count(object.Attributes, "xmlns:" + prefix, &std::pair<std::string, std::string>::first) == 0)
            declarations += " xmlns:" + QByteArray::fromStdString(prefix) + "=\"" + EscapeXml(FromUtf8(space)) + '"';
    }
    kept->Xml.insert(qsizetype(1 + object.TagName.size()), declarations);
    return kept;
}

std::shared_ptr<const TChartParts> ReadChartParts(std::string_view id, const TPackagePart& source) {
    const std::optional<TPackagePart> chart = source.ById(id);
    if (!chart)
        return nullptr;
    auto parts = std::make_shared<TChartParts>();
    parts->Chart = {chart->Name(), chart->ContentType(), chart->Content()};
    if (parts->Chart.Content.isEmpty())
        return nullptr;
    parts->Relationships = chart->RelationshipsContent();
    for (const TPackagePart& part : chart->InsideParts())
        if (QByteArray content = part.Content(); !content.isEmpty())
            parts->Related.push_back({part.Name(), part.ContentType(), std::move(content)});
    return parts;
}

QByteArray TKeptParts::AddObjectPart(const TChartParts& parts) {
    const auto add = [&](const QString& original, const QByteArray& name, const TChartParts::TPart& part) {
        if (!FPackageParts.insert(name).second)
            return;
        FZip.Add(name, part.Content);
        if (!part.ContentType.isEmpty())
            FContentTypes += "<Override PartName=\"/" + EscapeXml(QString::fromUtf8(name)) + "\" ContentType=\"" +
                             EscapeXml(QString::fromUtf8(part.ContentType)) + "\"/>";
        if (original != parts.Chart.Name || parts.Relationships.isEmpty())
            return;
        const qsizetype slash = original.lastIndexOf(u'/');
        FZip.Add((original.left(slash + 1) + "_rels/" + original.mid(slash + 1) + ".rels").toUtf8(),
                 parts.Relationships);
    };
    const TChartParts::TPart& part = parts.Chart;
    auto [name, isNew] = FObjectParts.try_emplace(part.Name, part.Name.toUtf8());
    if (isNew) {
        if (name->second.startsWith("word/media/") && parts.Relationships.isEmpty())
            name->second = "word/media/object" + QByteArray::number(FObjectParts.size()) + '.' +
                           part.Name.section(u'/', -1).section(u'.', -1).toUtf8();
        add(part.Name, name->second, part);
        if (!parts.Relationships.isEmpty())
            for (const TChartParts::TPart& related : parts.Related)
                add(related.Name, related.Name.toUtf8(), related);
    }
    const QByteArray target = EscapeXml(QString::fromUtf8(name->second));
    return target.startsWith("word/") ? target.mid(5) : '/' + target;
}

QByteArray TKeptParts::AddChartParts(const TChartParts& chart) {
    const auto add = [&](const TChartParts::TPart& part) {
        const QByteArray name = part.Name.toUtf8();
        if (!FPackageParts.insert(name).second)
            return;
        FZip.Add(name, part.Content);
        if (!part.ContentType.isEmpty())
            FContentTypes += "<Override PartName=\"/" + EscapeXml(part.Name) + "\" ContentType=\"" +
                             EscapeXml(QString::fromUtf8(part.ContentType)) + "\"/>";
    };
    const bool isNew = !FPackageParts.contains(chart.Chart.Name.toUtf8());
    add(chart.Chart);
    if (isNew && !chart.Relationships.isEmpty()) {
        const QString& name = chart.Chart.Name;
        const qsizetype slash = name.lastIndexOf(u'/');
        FZip.Add((name.left(slash + 1) + "_rels/" + name.mid(slash + 1) + ".rels").toUtf8(), chart.Relationships);
        for (const TChartParts::TPart& part : chart.Related)
            add(part);
    }
    const QByteArray name = EscapeXml(chart.Chart.Name);
    return name.startsWith("word/") ? name.mid(5) : '/' + name;
}
