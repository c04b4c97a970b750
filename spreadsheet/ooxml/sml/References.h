#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/ooxml/binding/XpgFields.h"

// Text that is no reference leaves the member as it was. Of an area, a single cell takes the top left corner.
bool XpgAssign(TXLSCellRef& member, TXpgText text);
bool XpgAssign(TXLSCellArea& member, TXpgText text);

/// References that are separated by blanks.
bool XpgAssign(TCellAreas& member, TXpgText text);

inline QString XpgFormat(const TXLSCellRef& ref) {
    return ColRowToRefStr(ref.Col, ref.Row);
}
inline QString XpgFormat(const TXLSCellArea& area) {
    return CellAreaToRefStr(area);
}
inline QString XpgFormat(const TCellAreas& areas) {
    return areas.DelimitedText();
}

/// The parts of a workbook (ECMA-376 Part 1, 18).
namespace Sml {

/// An element that is nothing but an area.
struct TCT_AreaRef {
    TXLSCellArea Ref;

    TXLSCellArea Result() const { return Ref; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_AreaRef::Ref>("ref")};
};

} // namespace Sml
