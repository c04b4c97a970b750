#pragma once

#include "spreadsheet/formula/tokens/Ptgs.h"

#include <vector>

/// Where in the formula text one operand or call stands: from Begin up to End.
struct TFmlaDebugItem {
    int Begin = 0;
    int End = 0;
    /// The token's place in the encoded sequence.
    int PtgsOffs = 0;
    /// An operand's token; calls and array constants are known by their place alone.
    TXLSPtgId Id = xptgMissArg;
    int Index = 0;
    TPtgRef Ref;
};

/// What the encoder records so that an editor can colour a formula's references.
class TFmlaDebugItems {
public:
    /// Null when the token at that offset has no item.
    const TFmlaDebugItem* Find(int ptgsOffs) const {
        const auto found = std::ranges::find(Items, ptgsOffs, &TFmlaDebugItem::PtgsOffs);
        return found == Items.end() ? nullptr : &*found;
    }

    std::vector<TFmlaDebugItem> Items;
};
