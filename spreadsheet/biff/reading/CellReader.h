#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Reads the cells and rows of one worksheet into the model, or hands them to the model's listener.
class TCellReader {
public:
    TCellReader(const TReadContext& context, TXc12DataWorksheet& sheet) : FContext(context), FSheet(sheet) {}

    /// False for a record of another kind. Throws EFormatError.
    bool Read(const TRecord& record);

private:
    struct TPlace {
        int Row;
        int Col;
        int Style;
    };

    /// A SHRFMLA, ARRAY or TABLE record, which the cells in its area refer to.
    struct TCommonFormula {
        TRawRecord Record;
        TXLSCellArea Area;
    };

    TPlace ReadPlace(TByteReader& in) const;
    TPlace ReadBiff2Place(TByteReader& in) const;
    bool Fits(const TPlace& place);
    void Store(const TPlace& place, const TXLSCellValue& value);
    void StoreSharedString(const TPlace& place, uint32_t index);
    void ReadSeveral(TByteReader in, bool hasValues);
    void ReadLabel(const TRecord& record);
    void ReadRow(TByteReader in);
    void ReadFormula(const TRecord& record);
    void ReadCommonFormula(const TPlace& place, TBytes tokens);
    TXLSCellValue ReadResult(TByteReader result);
    TXLSCellFormula Translate(const TPlace& place, TBytes tokens, TBytes extra) const;
    TXLSCellFormula TranslateCommon(const TPlace& place, const TCommonFormula& common) const;

    const TReadContext& FContext;
    TXc12DataWorksheet& FSheet;
    std::unordered_map<uint32_t, TCommonFormula> FCommonFormulas; ///< By the row and column that tokens name them by.
    bool FDroppedCells = false;
};

} // namespace Biff
