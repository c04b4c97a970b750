#pragma once

#include "image/core/Codec.h"

/// A PostScript Level 2 document in the making, with one image a page.
class TPostScriptDocument {
public:
    void AddPage(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress);
    void Write(TByteWriter& out, const TIOParamsVals& params) const;

private:
    TByteWriter FPages;
    int FPageCount = 0;
};

void PSSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);
