#include "spreadsheet/formula/functions/Criterion.h"

#include "spreadsheet/formula/evaluation/Operators.h"
#include "spreadsheet/formula/text/Tokenizer.h"

namespace {

/// What the text would be if it were typed into a cell. A database's criteria keep TRUE and FALSE as words.
TValue TypedValue(const QString& text, const TTextConventions& conventions, TCriterion::TBareText bareText) {
    if (const std::optional<double> number = TextToNumber(text, conventions))
        return *number;
    if (const TValue boolean = ValueAsBoolean(text, conventions);
        boolean.IsBoolean() && bareText == TCriterion::TBareText::Equals)
        return boolean;
    const TXc12CellError error = text.startsWith(u'#') ? ErrorTextToCellError(text.toUpper()) : TXc12CellError{};
    return error != TXc12CellError{} ? TValue(error) : text;
}

} // namespace

TCriterion::TCriterion(const TValue& criterion, const TTextConventions& conventions, TBareText bareText)
    : FConventions(&conventions), FOperand(criterion.IsEmpty() ? 0 : criterion) {
    if (criterion.IsText())
        Parse(criterion.Text(), bareText);
}

void TCriterion::Parse(QStringView text, TBareText bareText) {
    const auto symbol = std::ranges::find_if(OperatorSymbols, [&](const auto& candidate) {
        return candidate.first >= xptgLt && candidate.first <= xptgNe && text.startsWith(candidate.second);
    });
    const bool hasOperator = symbol != std::end(OperatorSymbols);
    if (hasOperator) {
        FOperator = symbol->first;
        text = text.sliced(symbol->second.size());
    }
    const bool testsEquality = FOperator == xptgEq || FOperator == xptgNe;
    // "=" and "<>" alone ask whether the cell is empty, and "<" and the like alone match nothing; "" is content with
    // an empty text as well.
    FOperand = hasOperator && text.isEmpty() ? TValue() : TypedValue(text.toString(), *FConventions, bareText);
    if (FOperand.IsText() && !hasOperator && bareText == TBareText::Begins)
        FMask.emplace(FOperand.Text() + u'*');
    else if (FOperand.IsText() && testsEquality && TWildcardMask::IsPattern(text))
        FMask.emplace(text);
}

bool TCriterion::Matches(const TValue& value) const {
    if (FOperator == xptgNe)
        return !Equals(value);
    if (FOperator != xptgEq)
        return !FOperand.IsEmpty() && value.Type() == FOperand.Type() &&
               ComparisonHolds(FOperator, CompareValues(value, FOperand));
    if (FOperand.IsNumber() && value.IsText())
        return TextToNumber(value.Text(), *FConventions) == FOperand.Number();
    // An empty text finds empty cells too, but not where it means "begins with nothing".
    return Equals(value) || (value.IsEmpty() && !FMask && FOperand.IsText() && FOperand.Text().isEmpty());
}

bool TCriterion::Equals(const TValue& value) const {
    if (value.Type() != FOperand.Type())
        return false;
    if (!value.IsText())
        return CompareValues(value, FOperand) == 0;
    return FMask ? FMask->Matches(value.Text()) : value.Text().compare(FOperand.Text(), Qt::CaseInsensitive) == 0;
}
