#include "spreadsheet/formula/values/Conversions.h"

#include "spreadsheet/formula/values/NumberText.h"

namespace {

int SortWeight(QChar c) {
    constexpr int ClassSize = 0x10000;
    if (c.unicode() > 0x7F && c.decompositionTag() == QChar::Canonical)
        return SortWeight(c.decomposition().front());
    return (c.isLetter() ? 2 : c.isDigit() ? 1 : 0) * ClassSize + c.toCaseFolded().unicode();
}

TValue EmptyValueOf(TXLSFormulaValueType type) {
    return type == xfvtString ? TValue(QString()) : type == xfvtBoolean ? TValue(false) : TValue(0);
}

template <class T> int Compare(T first, T second) {
    return first < second ? -1 : first > second;
}

} // namespace

TValue ValueAsFloat(const TValue& value, const TTextConventions& conventions) {
    if (value.IsEmpty())
        return 0;
    if (value.IsBoolean())
        return int(value.Boolean());
    if (!value.IsText())
        return value;
    const std::optional<double> number = TextToNumber(value.Text(), conventions);
    return number ? TValue(*number) : errValue;
}

TValue ValueAsString(const TValue& value, const TTextConventions& conventions) {
    if (value.IsEmpty())
        return QString();
    if (value.IsBoolean())
        return conventions.Locale.BooleanText(value.Boolean());
    return value.IsNumber() ? NumberToText(value.Number(), conventions.Locale.DecimalSeparator) : value;
}

TValue ValueAsBoolean(const TValue& value, const TTextConventions& conventions) {
    if (value.IsEmpty())
        return false;
    if (value.IsNumber())
        return value.Number() != 0;
    if (!value.IsText())
        return value;
    for (const bool candidate : {false, true}) {
        if (value.Text().compare(conventions.Locale.BooleanText(candidate), Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return errValue;
}

int CompareTexts(QStringView first, QStringView second) {
    for (qsizetype i = 0; i < std::min(first.size(), second.size()); ++i) {
        if (first[i] == second[i])
            continue;
        if (const int order = SortWeight(first[i]) - SortWeight(second[i]))
            return order;
    }
    return first.size() != second.size() ? Compare(first.size(), second.size())
                                         : first.compare(second, Qt::CaseInsensitive);
}

int CompareValues(const TValue& first, const TValue& second) {
    if (first.IsEmpty())
        return CompareValues(EmptyValueOf(second.Type()), second);
    if (second.IsEmpty())
        return CompareValues(first, EmptyValueOf(first.Type()));
    if (first.Type() != second.Type())
        return Compare(first.Type(), second.Type());
    if (first.IsNumber())
        return Compare(first.Number(), second.Number());
    if (first.IsText())
        return CompareTexts(first.Text(), second.Text());
    return first.IsBoolean() ? Compare(first.Boolean(), second.Boolean()) : Compare(first.Error(), second.Error());
}
