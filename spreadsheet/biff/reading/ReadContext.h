#pragma once

#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/formula/biff/BiffTranslator.h"

namespace Biff {

/// What the readers of the different kinds of record share during one load.
struct TReadContext {
    TXc12Manager& Manager;
    TBIFF5& Book;
    TXLSStream& Stream;
    TBiffFormulaContext& Formulas;

    bool IsBiff8() const { return Book.Version == xvExcel97; }

    /// The characters of a text whose length was just read. Before BIFF8 they are bytes in the workbook's code page.
    QString Text(TByteReader& in, int count) const {
        return IsBiff8() ? BIFFStrToString(in, count) : DecodeText(in.Bytes(count), Formulas.CodePage);
    }

    /// The same for a text that may go on in the next record.
    QString Text(TContinuedRecord& in, int count) const {
        return IsBiff8() ? in.StringBody(count) : DecodeText(AsBytes(in.Bytes(count)), Formulas.CodePage);
    }

    /// A text whose length takes two bytes in BIFF8 and one before.
    QString CountedText(TByteReader& in) const { return Text(in, IsBiff8() ? in.U16() : in.U8()); }

    // The model has a default of its own before the file's fonts and formats. It stands in for those the file lacks.
    int Font(int fileIndex) const { return fileIndex + 1 < Manager.StyleSheet.Fonts.Count() ? fileIndex + 1 : 0; }
    int Style(int fileIndex) const {
        return fileIndex + 1 < Manager.StyleSheet.XFs.Count() && fileIndex < UINT16_MAX ? fileIndex + 1 : 0;
    }
};

} // namespace Biff
