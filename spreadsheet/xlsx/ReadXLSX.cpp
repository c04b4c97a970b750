#include "spreadsheet/xlsx/ReadXLSX.h"

#include "spreadsheet/xlsx/ReadSteps.h"

namespace Xlsx {

void TLoad::Try(const QString& part, const std::function<void()>& step) {
    try {
        step();
    } catch (const EFormatError& error) {
        Manager.Errors.Warning(error.Message(), TXLSMessage::DamagedPart);
        Manager.LeaveOut(part);
    }
}

// Relationships that cannot be read name nothing.
QString TLoad::PartName(const TOPCItem& owner, const QString& id) {
    QString name = id;
    IgnoreDamage([&] { name = Package.PathOfTarget(owner, id); });
    return name;
}

QString TLoad::PartName(const TOPCItem& owner, QStringView kind) {
    QString name = kind.toString();
    IgnoreDamage([&] {
        if (const TOPCItem* item = Package.FindByType(owner, kind))
            name = item->Name();
    });
    return name;
}

namespace {

/// The size of the parts that take the time.
int64_t ExpectedBytes(TOPC_XLSX& package) {
    int64_t bytes = 0;
    for (const TOPCItem& item : package.Items(package.Workbook()))
        if (item.Entry && (item.Is(u"worksheet") || item.Is(u"sharedStrings")))
            bytes += int64_t(std::min<uint64_t>(item.Entry->Size, Limits::MaxStreamedSize));
    return bytes;
}

TXLSSavedFileDataList& SavedListOf(TXc12FileData& data, const TOPCItem& owner, const TOPCItem& item) {
    if (owner.Is(u"worksheet"))
        return item.Is(u"table") ? data.SavedSheets[owner.Id].TableData : data.SavedSheets[owner.Id].SheetData;
    return owner.Is(u"officeDocument") ? data.SavedWorkbook : data.SavedRoot;
}

void ReadUnusedData(TOPC_XLSX& package, TXc12FileData& data) {
    data.DocPropsCore = package.Keep(package.FindByType(package.Root(), u"core-properties"));
    package.CollectUnchecked([&](const TOPCItem& owner, const TOPCItem& item) {
        SavedListOf(data, owner, item)
            .push_back({item.Type, item.Name(), package.ContentType(item), package.SaveItemData(item)});
    });
}

} // namespace

} // namespace Xlsx

void TXLSReadXLSX::LoadFromStream(TBytes archive) {
    const int64_t formulaRoom = Limits::FreelyInflatedSize + int64_t(archive.size()) * Limits::MaxInflationRatio;
    Xlsx::TLoad load{TOPC_XLSX(archive), FManager, FFormulas, formulaRoom};
    load.Package.Context().OnError = [this](const QString& text) {
        FManager.Errors.Warning(text, TXLSMessage::XmlRead);
    };
    const int64_t expected = Xlsx::ExpectedBytes(load.Package);
    FManager.BeginProgress(xptReadFile, expected);
    load.Package.OnProgress = [&](int64_t bytes) { FManager.WorkProgress(std::min(bytes, expected)); };

    // The workbook part comes first: it tells soonest when the package holds something else.
    LoadWorkbook(load);
    load.Try(load.PartName(load.Package.Workbook(), u"theme"), [&] { LoadTheme(load); });
    load.Try(load.PartName(load.Package.Workbook(), u"styles"), [&] { LoadStyles(load); });
    LoadSST(load);
    load.Try(load.PartName(load.Package.Workbook(), u"sheetMetadata"), [&] { LoadMetadata(load); });
    bool lostSheet = false;
    bool anyCells = false;
    for (int index = 0; index < FManager.Worksheets.Count(); ++index) {
        TXc12DataWorksheet& sheet = FManager.Worksheets[index];
        LoadSheet(load, sheet);
        lostSheet |= FManager.LeftOut.contains(sheet.Name);
        anyCells |= !sheet.Cells.IsEmpty();
    }
    // Damage that leaves nothing to show would look like an empty workbook.
    if (lostSheet && !anyCells)
        throw EFormatError(QStringLiteral("No sheet of the workbook can be read."));
    Xlsx::ReadUnusedData(load.Package, FManager.FileData);
    FManager.EndProgress();
}
