#include "spreadsheet/ooxml/sml/Table.h"
#include "spreadsheet/ooxml/sml/Worksheet.h"
#include "spreadsheet/xlsx/CellReader.h"

namespace Xlsx {

namespace {

/// Null for a kind of sheet that is not known.
const char* RootNameOf(const TOPCItem& part) {
    constexpr std::pair<QStringView, const char*> Kinds[] = {{u"worksheet", "worksheet"},
                                                             {u"chartsheet", "chartsheet"},
                                                             {u"dialogsheet", "dialogsheet"},
                                                             {u"xlMacrosheet", "xm:macrosheet"},
                                                             {u"xlIntlMacrosheet", "xm:macrosheet"}};
    for (const auto& [kind, rootName] : Kinds)
        if (part.Is(kind))
            return rootName;
    return nullptr;
}

void AddHyperlink(TOPC_XLSX& package, const TOPCItem& part, const Sml::TCT_Hyperlink& read, TXc12Hyperlinks& links) {
    if (!read.Ref.Assigned())
        return;
    TXc12Hyperlink& link = links.emplace_back(read);
    const QString target = read.R_Id.isEmpty() ? QString() : package.FindTarget(part, read.R_Id);
    if (target.startsWith(u'#'))
        link.SetWorkbookAddress(target.mid(1));
    else if (!target.isEmpty())
        link.SetAddress(target);
    else if (!read.Location.isEmpty())
        link.SetWorkbookAddress(read.Location);
}

void LoadTable(TOPC_XLSX& package, const TOPCItem& sheetPart, const QString& id, TXc12Tables& tables) {
    const TOPCItem& part = package.ItemOpenRead(sheetPart, id, u"table", "Can not find Table in OPC");
    Sml::TCT_Table table;
    if (!package.ReadPart(&part, table, "table") || !table.Ref.Assigned())
        return;
    table.HeaderRowCount = std::clamp(table.HeaderRowCount, 0, table.Ref.Height());
    table.TotalsRowCount = std::clamp(table.TotalsRowCount, 0, table.Ref.Height() - table.HeaderRowCount);
    table.QueryTable = package.Keep(package.FindByType(part, u"queryTable"));
    tables.push_back(std::move(table));
}

/// Only the root's start tag is read.
TXLSPivotTable LoadPivotTable(TLoad& load, const TOPCItem& part) {
    TXLSPivotTable table{load.Package.Keep(&part)};
    TXmlTokenizer xml(load.Package.ItemOpenStream(part));
    int cacheId = -1;
    if (const auto written = xml.NextChild(0) ? xml.Attribute("cacheId") : std::nullopt)
        XpgAssign(cacheId, {*written});
    std::vector<TXLSPivotCacheDefinition>& caches = load.Manager.Workbook.PivotCaches;
    if (const auto cache = std::ranges::find(caches, cacheId, &TXLSPivotCacheDefinition::CacheId);
        cache != caches.end()) {
        table.Cache = int(cache - caches.begin());
        ++cache->UsageCount;
    }
    return table;
}

/// Takes over what needs no other part.
void CopySettings(Sml::TCT_Worksheet& read, TXc12DataWorksheet& sheet) {
    static_cast<TXc12SheetContent&>(sheet) = std::move(read);
    if (sheet.SheetViews.empty())
        sheet.SheetViews.emplace_back();
    for (const TXc12Column& column : read.Cols)
        sheet.Columns.Add(column);
    for (const TXLSCellArea& area : read.MergeCells)
        if (area.Assigned())
            sheet.MergedCells.Add(area);
}

void LoadRelatedParts(TLoad& load, const TOPCItem& part, const Sml::TCT_Worksheet& read, TXc12DataWorksheet& sheet) {
    TOPC_XLSX& package = load.Package;
    for (const Sml::TCT_Hyperlink& link : read.Links)
        AddHyperlink(package, part, link, sheet.Hyperlinks);

    const auto resolve = [&](TXc12PackagePart& settings) {
        settings = package.Keep(package.FindPart(part, settings.Name, u"printerSettings"));
    };
    resolve(sheet.PageSetup.PrinterSettings);
    for (TXc12CustomSheetView& view : sheet.CustomSheetViews)
        resolve(view.PageSetup.PrinterSettings);

    for (const QString& id : read.TablePartIds)
        load.Try(load.PartName(part, id), [&] { LoadTable(package, part, id, sheet.Tables); });
    for (const TOPCItem& item : package.Items(part))
        if (item.Is(u"pivotTable") && package.Checkout(&item))
            load.Try(item.Name(), [&] { sheet.PivotTables.push_back(LoadPivotTable(load, item)); });
    if (!read.DrawingId.isEmpty())
        load.Try(load.PartName(part, read.DrawingId), [&] { LoadDrawing(load, part, read.DrawingId, sheet); });

    const TOPCItem* vmlDrawing = nullptr;
    if (const QString& id = read.LegacyDrawingId; !id.isEmpty())
        load.Try(load.PartName(part, id), [&] {
            vmlDrawing = &package.ItemOpenRead(part, id, u"vmlDrawing",
                                               QStringLiteral("Can not find VmlDrawing %1 in OPC").arg(id));
        });
    load.Try(load.PartName(part, u"comments"), [&] { LoadComments(load, part, vmlDrawing, sheet.Comments); });
    sheet.VmlDrawing = package.Keep(vmlDrawing);
}

} // namespace

void LoadSheet(TLoad& load, TXc12DataWorksheet& sheet) {
    // The code modules of very old workbooks are listed as sheets without a part.
    if (sheet.RId.isEmpty() && sheet.State != x12vVisible)
        return;
    const TOPCItem* part = load.Package.Find(load.Package.Workbook(), sheet.RId);
    if (!part || (!part->Entry && part->Is(u"worksheet"))) {
        load.Manager.Errors.Warning(QStringLiteral("%1: Can not find worksheet in OPC").arg(sheet.Name),
                                    TXLSMessage::DamagedPart);
        return load.Manager.LeaveOut(sheet.Name);
    }
    sheet.IsChartSheet = part->Is(u"chartsheet");

    const char* rootName = RootNameOf(*part);
    Sml::TCT_Worksheet read;
    TCellReader cells(load, sheet);
    try {
        if (!rootName || !load.Package.ReadPart(part, read, rootName, [&](TXPGReader& xml) { cells.Listen(xml); }))
            return;
    } catch (const EFormatError& error) {
        // The part is read in order, so the rows before the damage are whole, unless its checksum says that the
        // damage may lie anywhere; the settings, which may stand after it, and the related parts are left out.
        // Without the shared strings no sheet can be shown at all.
        if (!load.LostStringsPart.isEmpty())
            throw;
        if (dynamic_cast<const EZipFileCRCError*>(&error))
            sheet.Cells.Clear();
        load.Manager.Errors.Warning(sheet.Name + ": " + error.Message(), TXLSMessage::DamagedPart);
        return load.Manager.LeaveOut(sheet.Name);
    }
    CopySettings(read, sheet);
    if (load.Manager.DirectRead)
        sheet.Columns = {};
    // After a failure here, the sheet simply has no relationships.
    load.Try(part->Name(), [&] { load.Package.Items(*part); });
    LoadRelatedParts(load, *part, read, sheet);
}

} // namespace Xlsx
