#include "spreadsheet/model/sheet/ConditionalFormats.h"

std::vector<TXc12Cfvo*> TXc12CfRule::Thresholds() {
    if (Type_ == x12ctDataBar)
        return {&DataBar.Cfvo1, &DataBar.Cfvo2};
    std::vector<TXc12Cfvo*> thresholds;
    if (Type_ == x12ctColorScale || Type_ == x12ctIconSet)
        for (TXc12Cfvo& cfvo : Type_ == x12ctIconSet ? IconSet.Cfvos : ColorScale.Cfvos)
            thresholds.push_back(&cfvo);
    return thresholds;
}
