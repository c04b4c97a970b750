#include "spreadsheet/ooxml/sml/References.h"

#include "base/XmlTokenizer.h"

bool XpgAssign(TXLSCellArea& member, TXpgText text) {
    const std::optional<TXLSCellArea> area = ParseAreaRef(text.Bytes);
    if (area)
        member = NormalizeArea(*area);
    return area.has_value();
}

bool XpgAssign(TXLSCellRef& member, TXpgText text) {
    TXLSCellArea area;
    if (XpgAssign(area, text))
        member = {area.Col1, area.Row1};
    return area.Assigned();
}

bool XpgAssign(TCellAreas& member, TXpgText text) {
    member.SetDelimitedText(FromUtf8(text.Bytes));
    return true;
}
