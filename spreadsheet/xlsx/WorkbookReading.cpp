#include "spreadsheet/ooxml/sml/ExternalLink.h"
#include "spreadsheet/ooxml/sml/Workbook.h"
#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

namespace {

constexpr int MaxExternalLinks = 0xFFFF;

/// A link that cannot be read still takes its place, since formulas refer to links by number.
void LoadExternalLink(TLoad& load, const QString& id) {
    TOPC_XLSX& package = load.Package;
    TXc12ExternalLink& link = load.Manager.XLinks.Add();
    load.Try([&] {
        const TOPCItem* part = package.FindPart(package.Workbook(), id, u"externalLink");
        Sml::TCT_ExternalLink read;
        if (!package.ReadPart(part, read, "externalLink", [](TXPGReader& xml) { xml.ReportsUnknownNames = false; }))
            return;
        for (QString* filename : {&read.ExternalBook.Filename, &read.OleLink.Filename})
            *filename = package.FindTarget(*part, *filename);
        link = std::move(read);
    });
}

TXLSPivotCacheDefinition LoadPivotCache(TLoad& load, const Sml::TCT_PivotCache& cache) {
    TOPC_XLSX& package = load.Package;
    const TOPCItem* part = package.FindPart(package.Workbook(), cache.R_Id, u"pivotCacheDefinition");
    TXLSPivotCacheDefinition definition{cache.CacheId, package.Note(part)};
    if (part)
        load.Try([&] { definition.RecordsPart = package.Note(package.FindByType(*part, u"pivotCacheRecords")); });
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
        read.PivotCaches.push_back(LoadPivotCache(load, cache));
    read.Connections = package.Note(package.FindByType(package.Workbook(), u"connections"));
    if (read.BookViews.empty())
        read.BookViews.emplace_back();
    load.Manager.Workbook = std::move(read);
}

} // namespace Xlsx
