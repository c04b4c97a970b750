#pragma once

#include "spreadsheet/biff/reading/ReadContext.h"

namespace Biff {

/// Reads fonts, number formats, cell formats and the palette into the model's style sheet.
class TStyleReader {
public:
    explicit TStyleReader(const TReadContext& context) : FContext(context), FSheet(context.Manager.StyleSheet) {}

    /// Defines the number formats that files before BIFF5 start from.
    void AddEarlyFormats();

    /// False for a record of another kind. A damaged font or cell format still takes its number.
    bool Read(const TRecord& record);

private:
    void AddFont(TByteReader in);
    TXc12Font ReadFont(TByteReader in) const;
    TXc12Font ReadEarlyFont(TByteReader in) const;
    void ReadFormat(const TRecord& record);
    void AddXf(const TRecord& record);
    TXc12XF ReadXf(TByteReader in);
    TXc12XF ReadEarlyXf(const TRecord& record);
    void ReadPalette(TByteReader in);

    const TReadContext& FContext;
    TXc12DataStyleSheet& FSheet;
    int FFormatCnt = 0;
};

} // namespace Biff
