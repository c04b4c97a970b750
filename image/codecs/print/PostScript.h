#pragma once

#include "image/core/Codec.h"

/// A PostScript Level 2 document in the making, with one image a page: fitted to the sheet, or encapsulated at its
/// own size.
class TPostScriptDocument {
public:
    void AddPage(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress);
    void Write(TByteWriter& out, const TIOParamsVals& params) const;

private:
    TByteWriter FPages;
    int FPageCount = 0;
    QSizeF FBox; ///< In points: the largest page.
};

void PSSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
