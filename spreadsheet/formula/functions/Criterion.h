#pragma once

#include "spreadsheet/formula/functions/Call.h"
#include "spreadsheet/formula/functions/Wildcards.h"

/// A condition such as 5, "a*" or ">=10", as COUNTIF and the database functions take it.
class TCriterion {
public:
    /// In a database's criteria, a text without an operator means "begins with".
    enum class TBareText { Equals, Begins };

    TCriterion(const TValue& criterion, const TTextConventions& conventions, TBareText bareText = TBareText::Equals);

    bool Matches(const TValue& value) const;

    /// The value that every match equals, when there is one; else an empty value.
    TValue Key() const { return FOperator == xptgEq && !FMask && !Matches({}) ? FOperand : TValue(); }

private:
    void Parse(QStringView text, TBareText bareText);
    bool Equals(const TValue& value) const;

    const TTextConventions* FConventions;
    TXLSPtgId FOperator = xptgEq;
    TValue FOperand;
    std::optional<TWildcardMask> FMask;
};
