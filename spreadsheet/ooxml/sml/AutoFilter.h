#pragma once

#include "spreadsheet/model/sheet/AutoFilter.h"
#include "spreadsheet/ooxml/sml/References.h"

inline TXpgLiterals XpgLiteralsOf(TXc12CalendarType) {
    return {"none",
            "gregorian",
            "gregorianUs",
            "japan",
            "taiwan",
            "korea",
            "hijri",
            "thai",
            "hebrew",
            "gregorianMeFrench",
            "gregorianArabic",
            "gregorianXlitEnglish",
            "gregorianXlitFrench"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DateTimeGrouping) {
    return {"year", "month", "day", "hour", "minute", "second"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12FilterOperator) {
    return {"equal", "lessThan", "lessThanOrEqual", "notEqual", "greaterThanOrEqual", "greaterThan"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12DynamicFilterType) {
    return {"null",        "aboveAverage", "belowAverage", "tomorrow",  "today",      "yesterday",   "nextWeek",
            "thisWeek",    "lastWeek",     "nextMonth",    "thisMonth", "lastMonth",  "nextQuarter", "thisQuarter",
            "lastQuarter", "nextYear",     "thisYear",     "lastYear",  "yearToDate", "Q1",          "Q2",
            "Q3",          "Q4",           "M1",           "M2",        "M3",         "M4",          "M5",
            "M6",          "M7",           "M8",           "M9",        "M10",        "M11",         "M12"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12IconSetType) {
    return {"3Arrows",        "3ArrowsGray", "3Flags",      "3TrafficLights1", "3TrafficLights2", "3Signs",
            "3Symbols",       "3Symbols2",   "4Arrows",     "4ArrowsGray",     "4RedToBlack",     "4Rating",
            "4TrafficLights", "5Arrows",     "5ArrowsGray", "5Rating",         "5Quarters"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12SortBy) {
    return {"value", "cellColor", "fontColor", "icon"};
}

inline TXpgLiterals XpgLiteralsOf(TXc12SortMethod) {
    return {"stroke", "pinYin", "none"};
}

namespace Sml {

/// One key of a sort.
struct TCT_SortCondition : TXc12SortCondition {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SortCondition::Descending>("descending"), Attr<&TCT_SortCondition::SortBy>("sortBy"),
        RequiredAttr<&TCT_SortCondition::Ref>("ref"),       Attr<&TCT_SortCondition::CustomList>("customList"),
        Attr<&TCT_SortCondition::DxfId>("dxfId"),           Attr<&TCT_SortCondition::IconSet>("iconSet"),
        Attr<&TCT_SortCondition::IconId>("iconId"),
    };
};

/// How an area was last sorted.
struct TCT_SortState : TXc12SortState {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_SortState::ColumnSort>("columnSort"),
        Attr<&TCT_SortState::CaseSensitive>("caseSensitive"),
        Attr<&TCT_SortState::SortMethod>("sortMethod"),
        RequiredAttr<&TCT_SortState::Ref>("ref"),
        Child<&TCT_SortState::SortConditions, TCT_SortCondition>("sortCondition"),
    };
};

/// A period that a filter lets through.
struct TCT_DateGroupItem : TXc12DateGroupItem {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_DateGroupItem::Year>("year"),
        Attr<&TCT_DateGroupItem::Month>("month"),
        Attr<&TCT_DateGroupItem::Day>("day"),
        Attr<&TCT_DateGroupItem::Hour>("hour"),
        Attr<&TCT_DateGroupItem::Minute>("minute"),
        Attr<&TCT_DateGroupItem::Second>("second"),
        RequiredAttr<&TCT_DateGroupItem::DateTimeGrouping>("dateTimeGrouping"),
    };
};

/// The values that a filter lets through.
struct TCT_Filters : TXc12Filters {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Filters::Blank>("blank"),
        Attr<&TCT_Filters::CalendarType>("calendarType"),
        Child<&TCT_Filters::Filter, TXpgVal<QString>>("filter"),
        Child<&TCT_Filters::DateGroupItems, TCT_DateGroupItem>("dateGroupItem"),
    };
};

/// A filter for the largest or smallest values.
struct TCT_Top10 : TXc12Top10 {
    TCT_Top10() { Assigned = true; }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Top10::Top>("top"),
        Attr<&TCT_Top10::Percent>("percent"),
        Attr<&TCT_Top10::Val>("val"),
        Attr<&TCT_Top10::FilterVal>("filterVal"),
    };
};

/// One comparison of a filter.
struct TCT_CustomFilter : TXc12CustomFilter {
    static constexpr TXpgField Fields[] = {Attr<&TCT_CustomFilter::Operator_>("operator"),
                                           Attr<&TCT_CustomFilter::Val>("val")};
};

/// A filter by comparisons, of which two count.
struct TCT_CustomFilters : TXc12CustomFilters {
    std::vector<TXc12CustomFilter> Filters;

    TXc12CustomFilters Result();
    static TCT_CustomFilters From(const TXc12CustomFilters& filters);

    static constexpr TXpgField Fields[] = {Attr<&TCT_CustomFilters::And_>("and"),
                                           Child<&TCT_CustomFilters::Filters, TCT_CustomFilter>("customFilter")};
};

/// A filter that depends on the day or on the average.
struct TCT_DynamicFilter : TXc12DynamicFilter {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_DynamicFilter::Type_>("type"),
        Attr<&TCT_DynamicFilter::Val>("val"),
        Attr<&TCT_DynamicFilter::MaxVal>("maxVal"),
    };
};

/// A filter by the colour of cells or of their text.
struct TCT_ColorFilter : TXc12ColorFilter {
    static constexpr TXpgField Fields[] = {Attr<&TCT_ColorFilter::DXF>("dxfId"),
                                           Attr<&TCT_ColorFilter::CellColor>("cellColor")};
};

/// A filter by a conditional format's icon.
struct TCT_IconFilter : TXc12IconFilter {
    TCT_IconFilter() { IconId = 0; }

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_IconFilter::IconSet>("iconSet"),
                                           Attr<&TCT_IconFilter::IconId>("iconId")};
};

/// The filter on one column.
struct TCT_FilterColumn : TXc12FilterColumn {
    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_FilterColumn::ColId>("colId"),
        Attr<&TCT_FilterColumn::HiddenButton>("hiddenButton"),
        Attr<&TCT_FilterColumn::ShowButton>("showButton"),
        Child<&TCT_FilterColumn::Filters, TCT_Filters>("filters"),
        Child<&TCT_FilterColumn::Top10, TCT_Top10>("top10"),
        Child<&TCT_FilterColumn::CustomFilters, TCT_CustomFilters>("customFilters"),
        Child<&TCT_FilterColumn::DynamicFilter, TCT_DynamicFilter>("dynamicFilter"),
        Child<&TCT_FilterColumn::ColorFilter, TCT_ColorFilter>("colorFilter"),
        Child<&TCT_FilterColumn::IconFilter, TCT_IconFilter>("iconFilter"),
    };
};

/// The filter of a sheet, a table or a saved view.
struct TCT_AutoFilter : TXc12AutoFilter {
    static constexpr TXpgField Fields[] = {
        Attr<&TCT_AutoFilter::Ref>("ref"),
        Child<&TCT_AutoFilter::FilterColumns, TCT_FilterColumn>("filterColumn"),
        Child<&TCT_AutoFilter::SortState, TCT_SortState>("sortState"),
    };
};

} // namespace Sml
