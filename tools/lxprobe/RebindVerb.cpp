#include "base/MappedFile.h"
#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"
#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/drawingml/sheet/Anchors.h"
#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/ooxml/binding/XpgReader.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"
#include "spreadsheet/ooxml/package/OPCWriter.h"
#include "spreadsheet/ooxml/sml/ExternalLink.h"
#include "spreadsheet/ooxml/sml/RichText.h"
#include "spreadsheet/ooxml/sml/Stylesheet.h"
#include "spreadsheet/ooxml/sml/Table.h"
#include "spreadsheet/ooxml/sml/Workbook.h"
#include "spreadsheet/ooxml/sml/Worksheet.h"
#include "tools/lxprobe/Verbs.h"

#include <QFile>
#include <QRegularExpression>
#include <set>

namespace {

/// What became of one part: its model read back from what was written, or why it could not be.
struct TRebound {
    QByteArray Written;
    QString Difference; ///< Empty when the two models are the same.
};

template <class T> T ReadPart(const QByteArray& xml, TXpgNamespace schema, TXpgName rootName) {
    T root;
    TXpgContext context;
    TXPGReader(AsBytes(xml), context).Read(root, schema, rootName);
    return root;
}

template <class T> TRebound Rebind(const QByteArray& xml, TXpgNamespace schema, TXpgName rootName) {
    const T first = ReadPart<T>(xml, schema, rootName);
    TRebound rebound{TXPGWriter::Write(first, schema, rootName), {}};
    const T second = ReadPart<T>(rebound.Written, schema, rootName);
    if (!XpgSame(first, second, rebound.Difference) && rebound.Difference.isEmpty())
        rebound.Difference = QStringLiteral("(root)");
    return rebound;
}

struct TPartKind {
    const char* ContentType; ///< The end of the content type.
    const char* Name;
    TRebound (*Rebind)(const QByteArray& xml);
};

const TPartKind PartKinds[] = {
    {".styles+xml", "styles",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Stylesheet>(xml, TXpgNamespace::Spreadsheet, "styleSheet"); }},
    {"sheet.main+xml", "workbook",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Workbook>(xml, TXpgNamespace::Spreadsheet, "workbook"); }},
    {"template.main+xml", "workbook",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Workbook>(xml, TXpgNamespace::Spreadsheet, "workbook"); }},
    {".macroEnabled.main+xml", "workbook",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Workbook>(xml, TXpgNamespace::Spreadsheet, "workbook"); }},
    {".worksheet+xml", "worksheet",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Worksheet>(xml, TXpgNamespace::Spreadsheet, "worksheet"); }},
    {".chartsheet+xml", "chartsheet",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Worksheet>(xml, TXpgNamespace::Spreadsheet, "chartsheet"); }},
    {".externalLink+xml", "externalLink",
     [](const QByteArray& xml) {
         return Rebind<Sml::TCT_ExternalLink>(xml, TXpgNamespace::Spreadsheet, "externalLink");
     }},
    {".table+xml", "table",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Table>(xml, TXpgNamespace::Spreadsheet, "table"); }},
    {".comments+xml", "comments",
     [](const QByteArray& xml) { return Rebind<Sml::TCT_Comments>(xml, TXpgNamespace::Spreadsheet, "comments"); }},
    {"drawingml.chart+xml", "chart",
     [](const QByteArray& xml) { return Rebind<DmlChart::TCT_ChartSpace>(xml, TXpgNamespace::Chart, "chartSpace"); }},
    {".drawing+xml", "drawing",
     [](const QByteArray& xml) { return Rebind<Xdr::TCT_Drawing>(xml, TXpgNamespace::SheetDrawing, "wsDr"); }},
};

/// The content type of each part that the package names one for, by the part's name.
QHash<QString, QString> ContentTypes(const TZipReader& zip) {
    QHash<QString, QString> types;
    const QString xml = QString::fromUtf8(zip.Read(QStringLiteral("[Content_Types].xml")));
    static const QRegularExpression override(QStringLiteral("<Override\\b[^>]*>"));
    static const QRegularExpression partName(QStringLiteral("PartName\\s*=\\s*[\"']/?([^\"']*)[\"']"));
    static const QRegularExpression contentType(QStringLiteral("ContentType\\s*=\\s*[\"']([^\"']*)[\"']"));
    for (const QRegularExpressionMatch& match : override.globalMatch(xml)) {
        const QString tag = match.captured();
        types.insert(partName.match(tag).captured(1).toLower(), contentType.match(tag).captured(1));
    }
    return types;
}

QByteArray Json(const QString& text) {
    QByteArray json = text.toUtf8();
    json.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + json + '"';
}

/// Rows are not kept by the model, so a worksheet that is put back into the package gets those it had, and the
/// namespaces that their attributes use.
QByteArray WithRows(const QByteArray& written, const QByteArray& original) {
    // Some writers give the main namespace a prefix.
    static const QRegularExpression rowsStart(QStringLiteral("<(\\w+:)?sheetData\\b"));
    const QString text = QString::fromUtf8(original);
    const QRegularExpressionMatch rows = rowsStart.match(text);
    if (!rows.hasMatch())
        return written;
    const QString close = "</" + rows.captured(1) + "sheetData>";
    qsizetype end = text.indexOf(close, rows.capturedStart());
    end = end < 0 ? text.indexOf(u'>', rows.capturedStart()) + 1 : end + close.size();
    QByteArray result = written;
    result.replace("<sheetData/>", text.mid(rows.capturedStart(), end - rows.capturedStart()).toUtf8());
    const qsizetype rootStart = text.indexOf(QRegularExpression(QStringLiteral("<(\\w+:)?worksheet\\b")));
    const QString root = text.mid(rootStart, text.indexOf(u'>', rootStart) - rootStart);
    static const QRegularExpression declaration(QStringLiteral("xmlns:(\\w+)=\"[^\"]*\""));
    QByteArray declarations;
    for (const QRegularExpressionMatch& match : declaration.globalMatch(root))
        if (!result.contains("xmlns:" + match.captured(1).toUtf8() + '='))
            declarations += ' ' + match.captured().toUtf8();
    return result.replace("<worksheet ", "<worksheet" + declarations + ' ');
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0)
        throw EFileError("The copy could not be written.");
}

/// Every drawing that the package's relationships reach, saved as a workbook being saved saves it: each into a new
/// package, with the charts and pictures that it shows. A drawing that cannot be read is left out.
QByteArray DrawingsInANewPackage(TBytes file) {
    TOPCContainer package(file);
    TXc12GraphicImages images;
    TOPCWriter written;
    std::vector<const TOPCItem*> owners = {&package.Root()};
    std::set<const TZipEntry*> seen;
    for (size_t next = 0; next < owners.size(); ++next) {
        static const std::vector<TOPCItem> none;
        const std::vector<TOPCItem>* items = &none;
        IgnoreDamage([&] { items = &package.Items(*owners[next]); });
        for (const TOPCItem& item : *items) {
            if (!item.Entry || !seen.insert(item.Entry).second)
                continue;
            if (!item.Is(u"drawing")) {
                owners.push_back(&item);
                continue;
            }
            IgnoreDamage([&] {
                TXPGDocXLSXDrawing drawing;
                drawing.Load(package, item, images);
                const QString name = written.FreeName(QStringLiteral("xl/drawings/drawing%1.xml"));
                drawing.Save(written, name, images);
                written.Relate({}, item.Type, name);
            });
        }
    }
    return written.Finish();
}

} // namespace

// Each part that the schema classes bind is read, written and read again: one line per part says whether the two
// models are the same, and where they first differ. With OUT, a copy of the package holds the written parts; with
// DRAWINGS, a new package holds the drawings as the drawing writer saves them.
void RunRebind(const QStringList& arguments) {
    const TMappedFile file(arguments[0]);
    const TZipReader zip(file.Bytes());
    const QHash<QString, QString> types = ContentTypes(zip);
    TZipWriter copy;
    QByteArray lines;
    for (const TZipEntry& entry : zip.Entries()) {
        if (entry.Name.endsWith(u'/'))
            continue;
        const QByteArray original = zip.Read(entry);
        QByteArray kept = original;
        const QString type = types.value(entry.Name.toLower());
        for (const TPartKind& kind : PartKinds) {
            if (!type.endsWith(QLatin1String(kind.ContentType)))
                continue;
            lines += "{\"part\": " + Json(entry.Name) + ", \"kind\": \"" + kind.Name + '"';
            try {
                const TRebound rebound = kind.Rebind(original);
                lines += ", \"same\": " + QByteArray(rebound.Difference.isEmpty() ? "true" : "false");
                if (!rebound.Difference.isEmpty())
                    lines += ", \"differs\": " + Json(rebound.Difference);
                kept = QLatin1String(kind.Name) == u"worksheet" ? WithRows(rebound.Written, original) : rebound.Written;
            } catch (const std::exception& error) {
                lines += ", \"error\": " + Json(QString::fromUtf8(error.what()));
            }
            lines += "}\n";
            break;
        }
        copy.Add(entry.Name, kept);
    }
    Print(lines);
    if (arguments.size() > 1)
        Write(arguments[1], copy.Finish());
    if (arguments.size() > 2)
        Write(arguments[2], DrawingsInANewPackage(file.Bytes()));
}
