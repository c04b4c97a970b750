#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/sheet/AutoFilter.h"
#include "spreadsheet/model/styles/Colors.h"

#include <QByteArray>

enum class TXc12CfType : uint8_t {
    x12ctExpression,
    x12ctCellIs,
    x12ctColorScale,
    x12ctDataBar,
    x12ctIconSet,
    x12ctTop10,
    x12ctUniqueValues,
    x12ctDuplicateValues,
    x12ctContainsText,
    x12ctNotContainsText,
    x12ctBeginsWith,
    x12ctEndsWith,
    x12ctContainsBlanks,
    x12ctNotContainsBlanks,
    x12ctContainsErrors,
    x12ctNotContainsErrors,
    x12ctTimePeriod,
    x12ctAboveAverage
};
using enum TXc12CfType;

enum class TXc12ConditionalFormattingOperator : uint8_t {
    x12cfoLessThan,
    x12cfoLessThanOrEqual,
    x12cfoEqual,
    x12cfoNotEqual,
    x12cfoGreaterThanOrEqual,
    x12cfoGreaterThan,
    x12cfoBetween,
    x12cfoNotBetween,
    x12cfoContainsText,
    x12cfoNotContains,
    x12cfoBeginsWith,
    x12cfoEndsWith
};
using enum TXc12ConditionalFormattingOperator;

enum class TXc12TimePeriod : uint8_t {
    x12tpToday,
    x12tpYesterday,
    x12tpTomorrow,
    x12tpLast7Days,
    x12tpThisMonth,
    x12tpLastMonth,
    x12tpNextMonth,
    x12tpThisWeek,
    x12tpLastWeek,
    x12tpNextWeek
};
using enum TXc12TimePeriod;

enum class TXc12CfvoType : uint8_t { x12ctNum, x12ctPercent, x12ctMax, x12ctMin, x12ctFormula, x12ctPercentile };
using enum TXc12CfvoType;

/// A threshold of a colour scale, a data bar or an icon set. Val is a number or a formula.
struct TXc12Cfvo {
    TXc12CfvoType Type_ = x12ctNum;
    QString Val;
    bool Gte = true;
    QByteArray Ptgs;

    bool operator==(const TXc12Cfvo&) const = default;
};

struct TXc12ColorScale {
    std::vector<TXc12Cfvo> Cfvos;
    std::vector<TXc12Color> Colors;

    bool operator==(const TXc12ColorScale&) const = default;
};

/// The lengths are percentages of the cell's width.
struct TXc12DataBar {
    int MinLength = 10;
    int MaxLength = 90;
    bool ShowValue = true;
    TXc12Color Color = Xc12UnassignedColor;
    TXc12Cfvo Cfvo1;
    TXc12Cfvo Cfvo2;

    bool operator==(const TXc12DataBar&) const = default;
};

struct TXc12IconSet {
    TXc12IconSetType IconSet = x12ist3TrafficLights1;
    bool ShowValue = true;
    bool Percent = true;
    bool Reverse = false;
    std::vector<TXc12Cfvo> Cfvos;

    bool operator==(const TXc12IconSet&) const = default;
};

/// One condition, and the look that it gives.
struct TXc12CfRule {
    static constexpr int FormulaMaxCount = 3;

    /// Each as text or as tokens, written for the top left cell of the format's areas.
    std::array<QString, FormulaMaxCount> Formulas;
    std::array<QByteArray, FormulaMaxCount> Ptgs;

    std::optional<TXc12CfType> Type_;
    int DXF = -1;
    int Priority = 0;
    bool StopIfTrue = false;
    bool AboveAverage = true;
    bool Percent = false;
    bool Bottom = false;
    std::optional<TXc12ConditionalFormattingOperator> Operator_;
    QString Text;
    std::optional<TXc12TimePeriod> TimePeriod;
    int Rank = 0;
    int StdDev = 0;
    bool EqualAverage = false;
    TXc12ColorScale ColorScale;
    TXc12DataBar DataBar;
    TXc12IconSet IconSet;

    /// Those of the colour scale, the data bar or the icon set, as the type says; none for any other rule.
    std::vector<TXc12Cfvo*> Thresholds();

    bool operator==(const TXc12CfRule&) const = default;
};

/// Rules, and the cells that they apply to.
struct TXc12ConditionalFormatting {
    TCellAreas SQRef;
    std::vector<TXc12CfRule> CfRules;
    bool Pivot = false;

    TCellAreas& Areas() { return SQRef; }
    const TCellAreas& Areas() const { return SQRef; }
};

using TXc12ConditionalFormattings = TXLSMoveCopyList<TXc12ConditionalFormatting>;
