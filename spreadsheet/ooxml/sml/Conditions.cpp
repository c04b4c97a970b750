#include "spreadsheet/ooxml/sml/Conditions.h"

namespace Sml {

TXc12CustomFilters TCT_CustomFilters::Result() {
    const bool assigned = !Filters.empty();
    Filters.resize(2);
    return {assigned, Filters[0], Filters[1], And_};
}

TXc12DataBar TCT_DataBar::Result() {
    Cfvos.resize(2);
    Cfvo1 = Cfvos[0];
    Cfvo2 = Cfvos[1];
    return *this;
}

TXc12CfRule TCT_CfRule::Result() {
    FormulaXpgList.resize(FormulaMaxCount);
    std::ranges::copy(FormulaXpgList, Formulas.begin());
    return *this;
}

} // namespace Sml
