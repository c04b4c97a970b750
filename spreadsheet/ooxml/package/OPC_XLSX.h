#pragma once

#include "spreadsheet/ooxml/package/OPCContainer.h"

/// A package that holds exactly one workbook.
class TOPC_XLSX : public TOPCContainer {
public:
    explicit TOPC_XLSX(TBytes archive);

    const TOPCItem& Workbook() const { return *FWorkbook; }

    /// The part "worksheets/sheet<number>.bin" of a binary workbook; null when the workbook names none.
    const TOPCItem* FindSheetBin(int number);

    /// Reads a SpreadsheetML part into `root`, after `prepare` has asked the reader for the streamed elements.
    /// False when the part is missing or was read before.
    template <class T>
    bool ReadPart(const TOPCItem* item, T& root, TXpgName rootName,
                  const std::function<void(TXPGReader&)>& prepare = {}) {
        if (!Checkout(item))
            return false;
        TXPGReader reader(ItemOpenStream(*item), Context());
        reader.ReportsUnknownNames = true;
        if (prepare)
            prepare(reader);
        reader.Read(root, TXpgNamespace::Spreadsheet, rootName);
        return true;
    }

private:
    const TOPCItem* FWorkbook = nullptr;
};
