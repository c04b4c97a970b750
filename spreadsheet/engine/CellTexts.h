#pragma once

#include "spreadsheet/model/Manager.h"
#include "spreadsheet/model/masks/ExcelMask.h"

#include <unordered_map>

/// Turns cells into text. Each number format is parsed once.
class TXLSCellTexts {
public:
    explicit TXLSCellTexts(const TXc12Manager& manager) : FManager(manager) {}

    /// After the number formats, the regional settings or the date system were replaced.
    void Clear();

    /// The value without its number format.
    QString Plain(const TXLSCellMMU& cells, const TXLSCellItem& cell) const;

    /// The value through a mask. `width` bounds a number in General format.
    TMaskedText Formatted(const TXLSCellMMU& cells, const TXLSCellItem& cell, const TExcelMask& mask, int width) const;

    /// A mask that cannot be parsed counts as General.
    const TExcelMask& MaskOfStyle(int xf);
    const TExcelMask& Mask(const QString& text);

private:
    const TXc12Manager& FManager;
    std::unordered_map<QString, TExcelMask> FMasks;
    std::unordered_map<int, const TExcelMask*> FMasksById;
    uint64_t FMasksRevision = 0; ///< Of the number formats that FMasksById was made from.
};
