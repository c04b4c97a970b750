#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

enum class TValidationType { vtAny, vtInteger, vtNumber, vtList, vtDate, vtTime, vtTextLength, vtCustom };
using enum TValidationType;

enum class TValidationStyle { vsStop, vsWarning, vsInfo };
using enum TValidationStyle;

enum class TValidationOperator {
    vopBetween,
    vopNotBetween,
    vopEqual,
    vopNotEqual,
    vopGreater,
    vopLess,
    vopGreateEqual,
    vopLessEqual
};
using enum TValidationOperator;

/// What may be typed into some cells: a DV record.
struct TDataValidation {
    uint32_t Options = 0;
    QString InputTitle;
    QString ErrorTitle;
    QString InputMsg;
    QString ErrorMsg;
    QByteArray Formula1; ///< BIFF8 tokens.
    QByteArray Formula2;
    std::vector<TXLSCellArea> Areas;

    TValidationType ValidationType() const { return TValidationType(Bits(Options, 0, 4)); }
    TValidationStyle ValidationStyle() const { return TValidationStyle(Bits(Options, 4, 3)); }
    TValidationOperator ValidationOperator() const { return TValidationOperator(Bits(Options, 20, 4)); }
};

/// What the validations of a sheet have in common.
struct TRecDVAL {
    uint16_t Options = 0;
    int32_t X = 0; ///< Of the input message's window.
    int32_t Y = 0;
    int32_t DropDownId = -1;
};

/// The validations of one sheet.
struct TDataValidations {
    TRecDVAL RecDVAL;
    std::vector<TDataValidation> Items;

    /// Reads a DVAL record and takes the DV records that follow it.
    void LoadFromStream(TXLSStream& stream, const TRecord& dval);
};

} // namespace Biff
