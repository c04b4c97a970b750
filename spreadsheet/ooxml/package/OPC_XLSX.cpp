#include "spreadsheet/ooxml/package/OPC_XLSX.h"

#include "base/Errors.h"

TOPC_XLSX::TOPC_XLSX(TBytes archive) : TOPCContainer(archive) {
    constexpr QStringView MainPart = u"officeDocument";
    if (std::ranges::count_if(Items(Root()), [&](const TOPCItem& item) { return item.Is(MainPart); }) > 1)
        throw EFormatError("More than one workbook in OPC");
    FWorkbook = FindByType(Root(), MainPart);
    if (!FWorkbook)
        throw EFormatError("Can not find workbook in OPC");
    // Both are derived from the other parts, and not worth keeping.
    Checkout(FindByType(*FWorkbook, u"calcChain"));
    Checkout(FindByType(Root(), u"extended-properties"));
}

const TOPCItem* TOPC_XLSX::FindSheetBin(int number) {
    const std::vector<TOPCItem>& items = Items(*FWorkbook);
    const auto item = std::ranges::find(items, QStringLiteral("worksheets/sheet%1.bin").arg(number), &TOPCItem::Target);
    if (item == items.end())
        return nullptr;
    if (!item->Entry || !item->Is(u"worksheet"))
        throw EFormatError("Can not find worksheet in OPC");
    return &*item;
}
