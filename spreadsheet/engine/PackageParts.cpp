#include "spreadsheet/engine/PackageParts.h"

namespace {

// ECMA-376 part 2, 11.
constexpr char NewCoreProperties[] =
    R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties")"
    R"( xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/")"
    R"( xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">)"
    R"(<dc:creator/><cp:lastModifiedBy/>)"
    R"(<dcterms:created xsi:type="dcterms:W3CDTF">2000-01-01T12:00:00Z</dcterms:created>)"
    R"(<dcterms:modified xsi:type="dcterms:W3CDTF">2000-01-01T12:00:00Z</dcterms:modified>)"
    R"(</cp:coreProperties>)";

} // namespace

void LoadPart(TXpgSimpleDOM& dom, const TXc12PackagePart& part) {
    if (part.Data.Size() > 0)
        dom.LoadFromString(part.Data.Read());
}

void LoadDocPropsCore(TXpgSimpleDOM& dom, const TXc12FileData& data) {
    const TPackedZipEntry& part = data.DocPropsCore.Data;
    dom.LoadFromString(part.Size() > 0 ? part.Read() : QByteArray(NewCoreProperties));
}

void SetSource(TXpgSimpleDOM& cacheDefinition, const QString& area, const QString& sheet) {
    if (TXpgDOMNode* source = cacheDefinition.Root.Find(u"pivotCacheDefinition/cacheSource/worksheetSource")) {
        source->Attributes.Update("ref", area);
        source->Attributes.Update("sheet", sheet);
    }
}

const TXLSSavedFileData* FindByType(const TXLSSavedFileDataList& parts, QStringView type) {
    const auto found = std::ranges::find_if(parts, [&](const TXLSSavedFileData& part) { return part.Type_ == type; });
    return found == parts.end() ? nullptr : &*found;
}
