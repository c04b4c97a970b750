#include "spreadsheet/ooxml/sml/ExternalLink.h"
#include "spreadsheet/ooxml/sml/Workbook.h"
#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

namespace {

constexpr int MaxExternalLinks = 0xFFFF;
constexpr int MaxPivotCaches = 0xFFFF;

/// A link that cannot be read still takes its place, since formulas refer to links by number.
void LoadExternalLink(TLoad& load, const QString& id) {
    TOPC_XLSX& package = load.Package;
    TXc12ExternalLink& link = load.Manager.XLinks.Add();
    load.Try(load.PartName(package.Workbook(), id), [&] {
        const TOPCItem& part =
            package.ItemOpenRead(package.Workbook(), id, u"externalLink", "Can not find ExternalLink in OPC");
        Sml::TCT_ExternalLink read;
        if (!package.ReadPart(&part, read, "externalLink", [](TXPGReader& xml) { xml.ReportsUnknownNames = false; }))
            return;
        for (QString* filename : {&read.ExternalBook.Filename, &read.OleLink.Filename})
            *filename = package.FindTarget(part, *filename);
        link = std::move(read);
    });
}

TXLSPivotCacheDefinition LoadPivotCache(TLoad& load, const Sml::TCT_PivotCache& cache) {
    TOPC_XLSX& package = load.Package;
    TXLSPivotCacheDefinition definition{cache.CacheId};
    load.Try(load.PartName(package.Workbook(), cache.R_Id), [&] {
        const TOPCItem& part =
            package.ItemOpenRead(package.Workbook(), cache.R_Id, u"pivotCacheDefinition",
                                 QStringLiteral("Can not find pivotCacheDefintion %1 in OPC").arg(cache.R_Id));
        definition.Part = package.Keep(&part);
        definition.Records = package.Keep(package.FindByType(part, u"pivotCacheRecords"));
    });
    return definition;
}

void AddDefinedName(TXc12DefinedNames& names, TXc12DefinedName read) {
    TXc12DefinedName& name = names.Add(read.Name, std::max(read.LocalSheetId, -1));
    read.Name = name.Name;
    read.LocalSheetId = name.LocalSheetId;
    read.BuiltIn = name.BuiltIn;
    name = std::move(read);
}

/// All sheets exist before the first is read, since its formulas may refer to the later ones.
void AddSheets(TXc12DataWorksheets& sheets, const std::vector<TXc12Sheet>& declared) {
    for (const TXc12Sheet& entry : declared) {
        TXc12DataWorksheet& sheet = sheets.Add(std::max(entry.SheetId, 0) - 1);
        sheet.Name = entry.Name;
        sheet.State = entry.State;
        sheet.RId = entry.RId;
    }
}

} // namespace

void LoadWorkbook(TLoad& load) {
    TOPC_XLSX& package = load.Package;
    Sml::TCT_Workbook read;
    package.ReadPart(&package.Workbook(), read, "workbook");
    AddSheets(load.Manager.Worksheets, std::exchange(read.Sheets, {}));
    for (const Sml::TCT_DefinedName& name : read.Names)
        AddDefinedName(read.DefinedNames, name);
    for (const QString& id : read.ExternalReferenceIds.mid(0, MaxExternalLinks))
        LoadExternalLink(load, id);
    for (const Sml::TCT_PivotCache& cache : read.Caches)
        if (read.PivotCaches.size() < MaxPivotCaches)
            read.PivotCaches.push_back(LoadPivotCache(load, cache));
    read.Connections = package.Keep(package.FindByType(package.Workbook(), u"connections"));
    if (read.BookViews.empty())
        read.BookViews.emplace_back();
    load.Manager.Workbook = std::move(read);
}

} // namespace Xlsx
