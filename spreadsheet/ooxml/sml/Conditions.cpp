#include "spreadsheet/ooxml/sml/Conditions.h"

namespace Sml {

TXc12CustomFilters TCT_CustomFilters::Result() {
    const bool assigned = !Filters.empty();
    Filters.resize(2);
    return {assigned, Filters[0], Filters[1], And_};
}

TCT_CustomFilters TCT_CustomFilters::From(const TXc12CustomFilters& filters) {
    TCT_CustomFilters read;
    static_cast<TXc12CustomFilters&>(read) = filters;
    // The second comparison is there when it says anything, as a reading without it leaves it so.
    if (filters.Assigned)
        read.Filters.push_back(filters.Filter1);
    if (filters.Assigned && !(filters.Filter2 == TXc12CustomFilter()))
        read.Filters.push_back(filters.Filter2);
    return read;
}

TCT_DataBar TCT_DataBar::From(const TXc12DataBar& bar) {
    TCT_DataBar read;
    static_cast<TXc12DataBar&>(read) = bar;
    read.Cfvos = {bar.Cfvo1, bar.Cfvo2};
    return read;
}

TXc12DataBar TCT_DataBar::Result() {
    Cfvos.resize(2);
    Cfvo1 = Cfvos[0];
    Cfvo2 = Cfvos[1];
    return *this;
}

TCT_CfRule TCT_CfRule::From(const TXc12CfRule& rule) {
    TCT_CfRule read;
    static_cast<TXc12CfRule&>(read) = rule;
    // The formulas that are there, up to the last one that is not empty.
    const auto last = std::find_if(rule.Formulas.rbegin(), rule.Formulas.rend(), [](const QString& formula) {
                          return !formula.isEmpty();
                      }).base();
    for (auto formula = rule.Formulas.begin(); formula != last; ++formula)
        read.FormulaXpgList << *formula;
    return read;
}

TXc12CfRule TCT_CfRule::Result() {
    FormulaXpgList.resize(FormulaMaxCount);
    std::ranges::copy(FormulaXpgList, Formulas.begin());
    return *this;
}

} // namespace Sml
