#include "image/core/metadata/FormatOptions.h"

namespace {

/// In the order of TIOPDFPaperSize.
constexpr QSize PaperSizeTable[] = {{2380, 3368}, {1684, 2380}, {1190, 1684}, {842, 1190}, {595, 842},  {421, 595},
                                    {297, 421},   {501, 709},   {612, 792},   {612, 1008}, {1224, 792}, {792, 1224}};
static_assert(std::size(PaperSizeTable) == size_t(iepUnknown));

TIOPDFPaperSize FindPaper(int width, int height) {
    return TIOPDFPaperSize(std::ranges::find(PaperSizeTable, QSize(width, height)) - PaperSizeTable);
}

void SetPaper(TIOPDFPaperSize size, int& width, int& height) {
    if (size == iepUnknown)
        return;
    width = PaperSizeTable[size_t(size)].width();
    height = PaperSizeTable[size_t(size)].height();
}

} // namespace

TIOPDFPaperSize TPageOptions::PS_PaperSize() const {
    return FindPaper(PS_PaperWidth, PS_PaperHeight);
}

TIOPDFPaperSize TPageOptions::PDF_PaperSize() const {
    return FindPaper(PDF_PaperWidth, PDF_PaperHeight);
}

void TPageOptions::SetPS_PaperSize(TIOPDFPaperSize size) {
    SetPaper(size, PS_PaperWidth, PS_PaperHeight);
}

void TPageOptions::SetPDF_PaperSize(TIOPDFPaperSize size) {
    SetPaper(size, PDF_PaperWidth, PDF_PaperHeight);
}
