#pragma once

#include "spreadsheet/model/sheet/ConditionalFormats.h"
#include "spreadsheet/model/sheet/Validations.h"
#include "spreadsheet/ooxml/sml/AutoFilter.h"
#include "spreadsheet/ooxml/sml/Colors.h"

inline TXpgLiterals XpgLiteralsOf(TXc12CfType) {
    return {"expression",     "cellIs",
            "colorScale",     "dataBar",
            "iconSet",        "top10",
            "uniqueValues",   "duplicateValues",
            "containsText",   "notContainsText",
            "beginsWith",     "endsWith",
            "containsBlanks", "notContainsBlanks",
            "containsErrors", "notContainsErrors",
            "timePeriod",     "aboveAverage"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12ConditionalFormattingOperator) {
    return {"lessThan", "lessThanOrEqual", "equal",        "notEqual",    "greaterThanOrEqual", "greaterThan",
            "between",  "notBetween",      "containsText", "notContains", "beginsWith",         "endsWith"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12TimePeriod) {
    return {"today",     "yesterday", "tomorrow", "last7Days", "thisMonth",
            "lastMonth", "nextMonth", "thisWeek", "lastWeek",  "nextWeek"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12CfvoType) {
    return {"num", "percent", "max", "min", "formula", "percentile"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DataValidationType) {
    return {"none", "whole", "decimal", "list", "date", "time", "textLength", "custom"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DataValidationErrorStyle) {
    return {"stop", "warning", "information"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DataValidationImeMode) {
    return {"noControl",    "off",       "on",        "disabled",   "hiragana",  "fullKatakana",
            "halfKatakana", "fullAlpha", "halfAlpha", "fullHangul", "halfHangul"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DataValidationOperator) {
    return {"between",  "notBetween",      "equal",       "notEqual",
            "lessThan", "lessThanOrEqual", "greaterThan", "greaterThanOrEqual"};
}

namespace Sml {

/// A threshold of a colour scale, a data bar or an icon set.
struct TCT_Cfvo : TXc12Cfvo {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Cfvo::Type_>("type"),
        Attr<&TCT_Cfvo::Val>("val"),
        Attr<&TCT_Cfvo::Gte>("gte"),
    };
};

/// Colours that cells take by their value.
struct TCT_ColorScale : TXc12ColorScale {
    static constexpr TXpgField Fields[] = {Child<&TCT_ColorScale::Cfvos, TCT_Cfvo>("cfvo"),
                                           Child<&TCT_ColorScale::Colors, TCT_Color>("color")};
};

/// A bar between two thresholds.
struct TCT_DataBar : TXc12DataBar {
    std::vector<TXc12Cfvo> Cfvos;

    TXc12DataBar Result();
    static TCT_DataBar From(const TXc12DataBar& bar);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DataBar::MinLength>("minLength"),     Attr<&TCT_DataBar::MaxLength>("maxLength"),
        Attr<&TCT_DataBar::ShowValue>("showValue"),     Child<&TCT_DataBar::Cfvos, TCT_Cfvo>("cfvo"),
        Child<&TCT_DataBar::Color, TCT_Color>("color"),
    };
};

/// Icons that cells take by their value.
struct TCT_IconSet : TXc12IconSet {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_IconSet::IconSet>("iconSet"),       Attr<&TCT_IconSet::ShowValue>("showValue"),
        Attr<&TCT_IconSet::Percent>("percent"),       Attr<&TCT_IconSet::Reverse>("reverse"),
        Child<&TCT_IconSet::Cfvos, TCT_Cfvo>("cfvo"),
    };
};

/// One rule of a conditional format.
struct TCT_CfRule : TXc12CfRule {
    QStringList FormulaXpgList;

    TXc12CfRule Result();
    static TCT_CfRule From(const TXc12CfRule& rule);

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_CfRule::Type_>("type"),
        Attr<&TCT_CfRule::DXF>("dxfId"),
        RequiredAttr<&TCT_CfRule::Priority>("priority"),
        Attr<&TCT_CfRule::StopIfTrue>("stopIfTrue"),
        Attr<&TCT_CfRule::AboveAverage>("aboveAverage"),
        Attr<&TCT_CfRule::Percent>("percent"),
        Attr<&TCT_CfRule::Bottom>("bottom"),
        Attr<&TCT_CfRule::Operator_>("operator"),
        Attr<&TCT_CfRule::Text>("text"),
        Attr<&TCT_CfRule::TimePeriod>("timePeriod"),
        Attr<&TCT_CfRule::Rank>("rank"),
        Attr<&TCT_CfRule::StdDev>("stdDev"),
        Attr<&TCT_CfRule::EqualAverage>("equalAverage"),
        ChildText<&TCT_CfRule::FormulaXpgList>("formula"),
        Child<&TCT_CfRule::ColorScale, TCT_ColorScale>("colorScale"),
        Child<&TCT_CfRule::DataBar, TCT_DataBar>("dataBar"),
        Child<&TCT_CfRule::IconSet, TCT_IconSet>("iconSet"),
    };
};

/// Rules, and the cells that they apply to.
struct TCT_ConditionalFormatting : TXc12ConditionalFormatting {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ConditionalFormatting::Pivot>("pivot"),
        Attr<&TCT_ConditionalFormatting::SQRef>("sqref"),
        Child<&TCT_ConditionalFormatting::CfRules, TCT_CfRule>("cfRule"),
    };
};

/// What may be typed into some cells.
struct TCT_DataValidation : TXc12DataValidation {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DataValidation::Type_>("type"),
        Attr<&TCT_DataValidation::ErrorStyle>("errorStyle"),
        Attr<&TCT_DataValidation::ImeMode>("imeMode"),
        Attr<&TCT_DataValidation::Operator_>("operator"),
        Attr<&TCT_DataValidation::AllowBlank>("allowBlank"),
        Attr<&TCT_DataValidation::ShowDropDown>("showDropDown"),
        Attr<&TCT_DataValidation::ShowInputMessage>("showInputMessage"),
        Attr<&TCT_DataValidation::ShowErrorMessage>("showErrorMessage"),
        Attr<&TCT_DataValidation::ErrorTitle>("errorTitle"),
        Attr<&TCT_DataValidation::Error>("error"),
        Attr<&TCT_DataValidation::PromptTitle>("promptTitle"),
        Attr<&TCT_DataValidation::Prompt>("prompt"),
        RequiredAttr<&TCT_DataValidation::Sqref>("sqref"),
        ChildText<&TCT_DataValidation::Formula1>("formula1"),
        ChildText<&TCT_DataValidation::Formula2>("formula2"),
    };
};

/// The validations of a sheet.
struct TCT_DataValidations : TXc12DataValidations {
    int Count = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_DataValidations::DisablePrompts>("disablePrompts"),
        Attr<&TCT_DataValidations::XWindow>("xWindow"),
        Attr<&TCT_DataValidations::YWindow>("yWindow"),
        Attr<&TCT_DataValidations::Count>("count"),
        OwnItem<TXc12DataValidations, TCT_DataValidation>("dataValidation"),
    };
};

} // namespace Sml
