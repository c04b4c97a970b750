#pragma once

#include "spreadsheet/model/CellRefs.h"

#include <QStringList>
#include <vector>

enum class TXc12SortBy : uint8_t { x12sbValue, x12sbCellColor, x12sbFontColor, x12sbIcon };
using enum TXc12SortBy;

enum class TXc12SortMethod : uint8_t { x12smStroke, x12smPinYin, x12smNone };
using enum TXc12SortMethod;

enum class TXc12IconSetType : uint8_t {
    x12ist3Arrows,
    x12ist3ArrowsGray,
    x12ist3Flags,
    x12ist3TrafficLights1,
    x12ist3TrafficLights2,
    x12ist3Signs,
    x12ist3Symbols,
    x12ist3Symbols2,
    x12ist4Arrows,
    x12ist4ArrowsGray,
    x12ist4RedToBlack,
    x12ist4Rating,
    x12ist4TrafficLights,
    x12ist5Arrows,
    x12ist5ArrowsGray,
    x12ist5Rating,
    x12ist5Quarters
};
using enum TXc12IconSetType;

enum class TXc12FilterOperator : uint8_t {
    x12foEqual,
    x12foLessThan,
    x12foLessThanOrEqual,
    x12foNotEqual,
    x12foGreaterThanOrEqual,
    x12foGreaterThan
};
using enum TXc12FilterOperator;

enum class TXc12CalendarType : uint8_t {
    x12ctNone,
    x12ctGregorian,
    x12ctGregorianUs,
    x12ctJapan,
    x12ctTaiwan,
    x12ctKorea,
    x12ctHijri,
    x12ctThai,
    x12ctHebrew,
    x12ctGregorianMeFrench,
    x12ctGregorianArabic,
    x12ctGregorianXlitEnglish,
    x12ctGregorianXlitFrench
};
using enum TXc12CalendarType;

enum class TXc12DateTimeGrouping : uint8_t {
    x12dtgYear,
    x12dtgMonth,
    x12dtgDay,
    x12dtgHour,
    x12dtgMinute,
    x12dtgSecond
};
using enum TXc12DateTimeGrouping;

enum class TXc12DynamicFilterType : uint8_t {
    x12dftNull,
    x12dftAboveAverage,
    x12dftBelowAverage,
    x12dftTomorrow,
    x12dftToday,
    x12dftYesterday,
    x12dftNextWeek,
    x12dftThisWeek,
    x12dftLastWeek,
    x12dftNextMonth,
    x12dftThisMonth,
    x12dftLastMonth,
    x12dftNextQuarter,
    x12dftThisQuarter,
    x12dftLastQuarter,
    x12dftNextYear,
    x12dftThisYear,
    x12dftLastYear,
    x12dftYearToDate,
    x12dftQ1,
    x12dftQ2,
    x12dftQ3,
    x12dftQ4,
    x12dftM1,
    x12dftM2,
    x12dftM3,
    x12dftM4,
    x12dftM5,
    x12dftM6,
    x12dftM7,
    x12dftM8,
    x12dftM9,
    x12dftM10,
    x12dftM11,
    x12dftM12
};
using enum TXc12DynamicFilterType;

struct TXc12SortCondition {
    bool Descending = false;
    TXc12SortBy SortBy = x12sbValue;
    TXLSCellArea Ref = {0, 0, 0, 0};
    QString CustomList;
    int DxfId = -1;
    TXc12IconSetType IconSet = x12ist3Arrows;
    int IconId = 0;
};

/// How an area was last sorted.
struct TXc12SortState {
    bool ColumnSort = false;
    bool CaseSensitive = false;
    TXc12SortMethod SortMethod = x12smNone;
    TXLSCellArea Ref;
    std::vector<TXc12SortCondition> SortConditions;
};

struct TXc12DateGroupItem {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    TXc12DateTimeGrouping DateTimeGrouping = x12dtgYear;
};

/// The values that a column lets through.
struct TXc12Filters {
    bool Blank = false;
    TXc12CalendarType CalendarType = x12ctNone;
    QStringList Filter;
    std::vector<TXc12DateGroupItem> DateGroupItems;
};

struct TXc12Top10 {
    bool Assigned = false;
    bool Top = true;
    bool Percent = false;
    double Val = 0;
    double FilterVal = 0;
};

struct TXc12CustomFilter {
    TXc12FilterOperator Operator_ = x12foEqual;
    QString Val;

    bool operator==(const TXc12CustomFilter&) const = default;
};

struct TXc12CustomFilters {
    bool Assigned = false;
    TXc12CustomFilter Filter1;
    TXc12CustomFilter Filter2;
    bool And_ = false;

    bool operator==(const TXc12CustomFilters&) const = default;
};

struct TXc12DynamicFilter {
    std::optional<TXc12DynamicFilterType> Type_;
    double Val = 0;
    double MaxVal = 0;
};

struct TXc12ColorFilter {
    int DXF = -1;
    bool CellColor = true;
};

struct TXc12IconFilter {
    TXc12IconSetType IconSet = x12ist3Arrows;
    int IconId = -1;
};

/// The conditions on one column, counted from the filter's first.
struct TXc12FilterColumn {
    int ColId = 0;
    bool HiddenButton = false;
    bool ShowButton = true;
    TXc12Filters Filters;
    TXc12Top10 Top10;
    TXc12CustomFilters CustomFilters;
    TXc12DynamicFilter DynamicFilter;
    TXc12ColorFilter ColorFilter;
    TXc12IconFilter IconFilter;
};

/// The filter of a sheet or a table. It is kept and never applied: files mark the rows that it hid.
struct TXc12AutoFilter {
    TXLSCellArea Ref;
    std::vector<TXc12FilterColumn> FilterColumns;
    TXc12SortState SortState;

    bool Active() const { return Ref.Assigned(); }
};
