#pragma once

#include "spreadsheet/biff/records/RecordStream.h"
#include "spreadsheet/biff/records/Values.h"

namespace Biff {

enum class TValidationType { Any, Integer, Number, List, Date, Time, TextLength, Custom };
enum class TValidationStyle { Stop, Warning, Info };
enum class TValidationOperator { Between, NotBetween, Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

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

/// The validations of one sheet.
struct TDataValidations {
    uint16_t Options = 0;
    int32_t X = 0; ///< Of the input message's window.
    int32_t Y = 0;
    int32_t DropDownId = -1;
    std::vector<TDataValidation> Items;

    /// Reads a DVAL record and takes the DV records that follow it.
    void LoadFromStream(TXLSStream& stream, const TRecord& dval);
};

} // namespace Biff
