#pragma once

#include <QString>
#include <cstdint>
#include <variant>

struct TXLSLocale;

// The model's literals carry a prefix of their type, so they are also known without the type's name.

enum class TXLSCellType : uint8_t {
    xctNone,
    xctBlank,
    xctBoolean,
    xctError,
    xctString,
    xctFloat,
    xctFloatFormula,
    xctStringFormula,
    xctBooleanFormula,
    xctErrorFormula
};
using enum TXLSCellType;

enum class TXLSCellFormulaType : uint8_t {
    xcftNormal,
    xcftArray,
    xcftDataTable,
    xcftArrayChild,
    xcftArrayChild97,
    xcftDataTableChild
};
using enum TXLSCellFormulaType;

enum class TXc12CellError : uint8_t {
    errUnknown,
    errNull,
    errDiv0,
    errValue,
    errRef,
    errName,
    errNum,
    errNA,
    errGettingData,
    errSpill,
    errCalc,
    LastCellError = errCalc
};
using enum TXc12CellError;

/// What a cell holds or a formula gave: nothing, a Boolean, an error, a number or a text.
using TXLSCellValue = std::variant<std::monostate, bool, TXc12CellError, double, QString>;

// A value as another type. What has no meaning there gives false, errUnknown, 0 or no text.
bool AsBoolean(const TXLSCellValue& value);
TXc12CellError AsError(const TXLSCellValue& value);
double AsFloat(const TXLSCellValue& value, const TXLSLocale& locale);
QString AsString(const TXLSCellValue& value, const TXLSLocale& locale);

/// The literal, such as "#N/A".
QString CellErrorToText(TXc12CellError error);

/// errUnknown unless the text is exactly one of the literals.
TXc12CellError ErrorTextToCellError(QStringView text);
