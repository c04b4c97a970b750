#pragma once

#include "spreadsheet/formula/biff/BiffPtgs.h"

#include <QByteArray>
#include <functional>

class TXc12Manager;

/// The tokens of BIFF5, whose texts are in the ANSI code page, and of BIFF8.
enum class TFormulaVersion { fvExcel95, fvExcel97 };
using enum TFormulaVersion;

/// Turns what a user types into the tokens of an .xls file. Sheets that the workbook's EXTERNSHEET table lacks are
/// added to it.
class TEncodeFormula {
public:
    explicit TEncodeFormula(TXc12Manager& manager) : FManager(manager) {}

    /// `returnClass` is how the formula's owner takes the result. Besides faulty text it refuses what these tokens
    /// cannot say: cells beyond their sheet, long strings, array constants, tables and unknown names. Functions
    /// without a number in that format are called by name, which is added to the workbook or its add-in where missing.
    QByteArray Encode(QStringView formula, int sheet, TBiffClass returnClass = TBiffClass::Value,
                      TFormulaVersion version = fvExcel97) const;

    /// Is told of a refusal, which then gives no tokens. Without it EError is thrown.
    std::function<void(int code, const QString& message)> OnFormulaError;

private:
    TXc12Manager& FManager;
};
