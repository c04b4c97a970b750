#include "spreadsheet/model/CellValue.h"

#include "spreadsheet/model/Locale.h"
#include "spreadsheet/model/Lookup.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QStringView, 11> ErrorLiterals = {u"_ERROR_ERROR_", u"#NULL!",  u"#DIV/0!", u"#VALUE!",
                                                       u"#REF!",         u"#NAME?",  u"#NUM!",   u"#N/A",
                                                       u"#GETTING_DATA", u"#SPILL!", u"#CALC!"};

} // namespace

bool AsBoolean(const TXLSCellValue& value) {
    if (const auto* number = std::get_if<double>(&value))
        return *number != 0;
    if (const auto* text = std::get_if<QString>(&value))
        return SameText(*text, u"TRUE");
    return value == TXLSCellValue(true);
}

TXc12CellError AsError(const TXLSCellValue& value) {
    const auto* error = std::get_if<TXc12CellError>(&value);
    return error ? *error : errUnknown;
}

double AsFloat(const TXLSCellValue& value, const TXLSLocale& locale) {
    if (const auto* number = std::get_if<double>(&value))
        return *number;
    if (const auto* text = std::get_if<QString>(&value))
        return locale.TryStrToFloat(*text).value_or(0);
    return value == TXLSCellValue(true);
}

QString AsString(const TXLSCellValue& value, const TXLSLocale& locale) {
    if (const auto* number = std::get_if<double>(&value))
        return locale.FloatToStr(*number);
    if (const auto* text = std::get_if<QString>(&value))
        return *text;
    if (const auto* boolean = std::get_if<bool>(&value))
        return locale.BooleanText(*boolean);
    return std::holds_alternative<TXc12CellError>(value) ? CellErrorToText(AsError(value)) : QString();
}

QString CellErrorToText(TXc12CellError error) {
    return ErrorLiterals[size_t(error) < ErrorLiterals.size() ? size_t(error) : 0].toString();
}

TXc12CellError ErrorTextToCellError(QStringView text) {
    const auto found = std::ranges::find(ErrorLiterals, text);
    return found == ErrorLiterals.end() ? errUnknown : TXc12CellError(found - ErrorLiterals.begin());
}
