#include "richtext/model/ObjectStorage.h"

#include "base/CompoundFile.h"
#include "base/CompoundWriter.h"
#include "base/Errors.h"
#include "base/XmlTokenizer.h"
#include "richtext/model/Picture.h"

#include <QRegularExpression>

namespace {

constexpr const char* Relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

/// The packages that objects of these classes are, with their extensions and media types.
struct TPackageClass {
    const char* ClassName;
    const char* Extension;
    const char* ContentType;
};
constexpr TPackageClass PackageClasses[] = {
    {"Excel.Sheet.12", "xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"Excel.SheetMacroEnabled.12", "xlsm", "application/vnd.ms-excel.sheet.macroEnabled.12"},
    {"Excel.SheetBinaryMacroEnabled.12", "xlsb", "application/vnd.ms-excel.sheet.binary.macroEnabled.12"},
    {"Word.Document.12", "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"PowerPoint.Show.12", "pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    {"PowerPoint.Slide.12", "sldx", "application/vnd.openxmlformats-officedocument.presentationml.slide"}};

/// The value of an attribute of the first element of that name, or nothing.
QByteArray AttributeOf(const QByteArray& xml, const char* element, const char* attribute) {
    const QRegularExpression tag(QStringLiteral("<(?:\\w+:)?%1\\b[^>]*").arg(QLatin1String(element)));
    const QRegularExpressionMatch found = tag.match(QString::fromUtf8(xml));
    if (!found.hasMatch())
        return {};
    const QRegularExpression value(
        QStringLiteral("\\s(?:\\w+:)?%1\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')").arg(QLatin1String(attribute)));
    const QRegularExpressionMatch shown = value.match(found.captured());
    return shown.hasMatch() ? (shown.captured(1) + shown.captured(2)).toUtf8() : QByteArray();
}

QString Unescaped(const QByteArray& xml) {
    return QString::fromUtf8(xml)
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

} // namespace

std::optional<TObjectStorage> ObjectStorageOf(const TEmbeddedObject& object) {
    if (AttributeOf(object.Xml, "OLEObject", "Type") == "Link")
        return std::nullopt;
    // The object's data is what its OLEObject's relationship leads to.
    const QByteArray id = AttributeOf(object.Xml, "OLEObject", "id");
    const TEmbeddedObject::TLink* data = nullptr;
    for (size_t i = 0; i < object.Links.size(); ++i)
        if (id == TEmbeddedObject::Placeholder(i))
            data = &object.Links[i];
    if (!data || !data->OutsideTarget.isEmpty() || data->Parts.Chart.Content.isEmpty())
        return std::nullopt;
    TObjectStorage storage{Unescaped(AttributeOf(object.Xml, "OLEObject", "ProgID")), data->Parts.Chart.Content};
    if (!TCompoundFile::HasSignature(AsBytes(storage.Storage))) {
        TCompoundStorage root;
        root.AddStream(QStringLiteral("Package"), storage.Storage);
        storage.Storage = WriteCompoundFile(root);
    }
    return storage;
}

std::shared_ptr<const TEmbeddedObject> EmbeddedObjectOf(const TObjectStorage& storage, const TStoryPicture* preview,
                                                        QSize size, int number) {
    auto object = std::make_shared<TEmbeddedObject>();
    const QByteArray counted = QByteArray::number(number);
    TEmbeddedObject::TLink data = {QByteArray(Relationships) + "oleObject",
                                   {{"word/embeddings/oleObject" + QString::number(number) + ".bin",
                                     "application/vnd.openxmlformats-officedocument.oleObject", storage.Storage},
                                    {},
                                    {}},
                                   {}};
    for (const TPackageClass& known : PackageClasses) {
        if (storage.ClassName != QLatin1String(known.ClassName))
            continue;
        try {
            const TCompoundFile file(AsBytes(storage.Storage));
            if (const TCompoundEntry* package = file.Root().Find(u"Package"); package && !package->IsStorage) {
                data.Type = QByteArray(Relationships) + "package";
                data.Parts.Chart = {"word/embeddings/Object" + QString::number(number) + '.' + known.Extension,
                                    known.ContentType, file.Read(*package)};
            }
        } catch (const EFormatError&) {
        }
    }
    object->Links.push_back(std::move(data));
    const QByteArray shape = "_x0000_i" + QByteArray::number(1024 + number);
    QByteArray picture;
    if (preview && !preview->Data().isEmpty()) {
        const QByteArray extension = preview->Extension();
        const QByteArray type = preview->IsMetafile() ? "image/x-" + extension : "image/" + extension;
        object->Links.push_back(
            {QByteArray(Relationships) + "image",
             {{"word/media/object" + QString::number(number) + '.' + extension, type, preview->Data()}, {}, {}},
             {}});
        picture = "<v:imagedata r:id=\"" + TEmbeddedObject::Placeholder(1) + "\" o:title=\"\"/>";
    }
    const auto points = [](int twips) { return QByteArray::number(twips / 20.0); };
    object->Xml = "<w:object xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                  "xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                  "xmlns:r=\"" +
                  QByteArray(Relationships).chopped(1) + "\" w:dxaOrig=\"" + QByteArray::number(size.width()) +
                  "\" w:dyaOrig=\"" + QByteArray::number(size.height()) + "\"><v:shape id=\"" + shape +
                  "\" style=\"width:" + points(size.width()) + "pt;height:" + points(size.height()) +
                  "pt\" o:ole=\"\">" + picture + "</v:shape><o:OLEObject Type=\"Embed\" ProgID=\"" +
                  EscapeXml(storage.ClassName) + "\" ShapeID=\"" + shape + "\" DrawAspect=\"Content\" ObjectID=\"_" +
                  QByteArray::number(1000000000 + number) + "\" r:id=\"" + TEmbeddedObject::Placeholder(0) +
                  "\"/></w:object>";
    return object;
}
