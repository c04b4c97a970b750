#include "richtext/docx/KeptParts.h"

#include "base/XmlTokenizer.h"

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
