#pragma once

#include "image/core/Codec.h"

/// A PDF 1.4 document in the making, with one image a page.
class TPdfImageDocument {
public:
    void AddPage(const TIEBitmap& bitmap, const TIOParamsVals& params, TProgressRec& progress);
    void Write(TByteWriter& out, const TIOParamsVals& params) const;

private:
    struct TPage {
        QByteArray Image; ///< The two stream objects.
        QByteArray Content;
        QSize Paper;
    };

    std::vector<TPage> FPages;
};

void PDFSaveStream(TByteWriter& out, const TIEBitmap& bitmap, TIOParamsVals& params, TProgressRec& progress);

/// The count in the root of the page tree; 0 when that is missing or compressed.
int PDFPageCount(TBytes data);
