#pragma once

#include "spreadsheet/model/Locale.h"
#include "spreadsheet/model/styles/Colors.h"

#include <vector>

enum class TMaskEntity : uint8_t {
    Literal,
    Fill,
    General,
    Text,
    Digit,
    Point,
    Comma,
    Exponent,
    Slash,
    Denominator,
    Era,
    Year,
    Month,
    Day,
    Hour,
    Minute,
    Second,
    SecondFraction,
    ElapsedHours,
    ElapsedMinutes,
    ElapsedSeconds,
    AmPm
};

/// One piece of a mask, with the characters that it was written as. A Literal and a Fill have those that they show.
struct TMaskData {
    TMaskEntity Entity = TMaskEntity::Literal;
    QString Text;
};

/// A test such as [>=100].
struct TMaskCondition {
    bool Less = false;
    bool Equal = false;
    bool Greater = false;
    double Limit = 0;

    bool Holds(double value) const { return value < Limit ? Less : value > Limit ? Greater : Equal; }
    bool OnlyNegative() const { return !Greater && (Limit < 0 || (Limit == 0 && !Equal)); }
};

/// What stands between two semicolons of a mask.
struct TMaskSection {
    std::vector<TMaskData> Items;
    TXc12Color Color;
    std::optional<TMaskCondition> Condition;
    bool IsDateTime = false;
    bool Thousands = false;
    bool EnglishNames = false;
    int Scale = 0; ///< The power of ten that percent signs and trailing commas multiply by.

    /// The position of the first item of that kind, or the number of items.
    size_t Find(TMaskEntity entity) const;
    bool Has(TMaskEntity entity) const { return Find(entity) < Items.size(); }
};

/// A value as a mask shows it.
struct TMaskedText {
    QString Text;
    TXc12Color Color; ///< Automatic unless the mask names one.

    /// Where FillChar is repeated to fill the cell; -1 for nowhere.
    qsizetype FillAt = -1;
    QChar FillChar;

    /// The mask cannot show the value, such as a negative date. The text is a row of "#".
    bool Unshowable = false;

    /// Appends a Literal or marks a Fill.
    void AddDecoration(const TMaskData& item);
};

std::vector<TMaskSection> ParseMaskSections(QStringView mask, const TXLSLocale& locale);

/// `value` is not negative. False when all digits shown are zeros.
bool WriteMaskedNumber(const TMaskSection& section, double value, const TXLSLocale& locale, TMaskedText& out);

/// `value` is not negative. False when it lies beyond the calendar.
bool WriteMaskedDate(const TMaskSection& section, double value, bool date1904, const TXLSLocale& locale,
                     TMaskedText& out);

/// A number in General format, rounded to at most `width` characters besides its sign as far as that can be done.
QString FormatGeneral(double value, int width, QChar decimalSeparator);
