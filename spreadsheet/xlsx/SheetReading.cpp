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

void LoadTable(TOPC_XLSX& package, const TOPCItem* part, TXc12Tables& tables) {
    Sml::TCT_Table table;
    if (!package.ReadPart(part, table, "table") || !table.Ref.Assigned())
        return;
    table.HeaderRowCount = std::clamp(table.HeaderRowCount, 0, table.Ref.Height());
    table.TotalsRowCount = std::clamp(table.TotalsRowCount, 0, table.Ref.Height() - table.HeaderRowCount);
    table.QueryTable = package.Note(package.FindByType(*part, u"queryTable"));
    tables.push_back(std::move(table));
}

/// Only the root's start tag is read.
TXLSPivotTable LoadPivotTable(TOPC_XLSX& package, const TOPCItem& part) {
    TXLSPivotTable table{part.Name()};
    TXmlTokenizer xml(package.ItemOpenStream(part));
    if (const auto cacheId = xml.NextChild(0) ? xml.Attribute("cacheId") : std::nullopt)
        XpgAssign(table.CacheId, {*cacheId});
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

    const auto resolve = [&](QString& id) { id = package.Note(package.FindPart(part, id, u"printerSettings")); };
    resolve(sheet.PageSetup.PrinterSettings);
    for (TXc12CustomSheetView& view : sheet.CustomSheetViews)
        resolve(view.PageSetup.PrinterSettings);

    for (const QString& id : read.TablePartIds)
        load.Try([&] { LoadTable(package, package.FindPart(part, id, u"table"), sheet.Tables); });
    for (const TOPCItem& item : package.Items(part))
        if (item.Is(u"pivotTable") && package.Checkout(&item))
            load.Try([&] { sheet.PivotTables.push_back(LoadPivotTable(package, item)); });
    load.Try([&] { LoadDrawing(load, package.FindPart(part, read.DrawingId, u"drawing"), sheet); });

    const TOPCItem* vmlDrawing = package.FindPart(part, read.LegacyDrawingId, u"vmlDrawing");
    load.Try([&] { LoadComments(load, part, vmlDrawing, sheet.Comments); });
    sheet.VmlDrawing = package.Note(vmlDrawing);
}

} // namespace

void LoadSheet(TLoad& load, TXc12DataWorksheet& sheet) {
    // The code modules of very old workbooks are listed as sheets without a part.
    if (sheet.RId.isEmpty() && sheet.State != x12vVisible)
        return;
    const TOPCItem* part = load.Package.Find(load.Package.Workbook(), sheet.RId);
    if (!part || (!part->Entry && part->Is(u"worksheet")))
        throw EFormatError("Can not find worksheet in OPC");
    sheet.IsChartSheet = part->Is(u"chartsheet");

    const char* rootName = RootNameOf(*part);
    Sml::TCT_Worksheet read;
    TCellReader cells(load, sheet);
    if (!rootName || !load.Package.ReadPart(part, read, rootName, [&](TXPGReader& xml) { cells.Listen(xml); }))
        return;
    CopySettings(read, sheet);
    if (load.Manager.DirectRead)
        sheet.Columns = {};
    // After a failure here, the sheet simply has no relationships.
    load.Try([&] { load.Package.Items(*part); });
    LoadRelatedParts(load, *part, read, sheet);
}

} // namespace Xlsx
