#pragma once

#include "controls/sheet/painting/ObjectPainter.h"
#include "controls/sheet/printing/Pagination.h"

class QPrinter;

/// A sheet laid out on the paper that it asks for, to be previewed or printed.
class TSheetPages {
public:
    explicit TSheetPages(const TSheetLayout& layout);

    int PageCount() const { return FPagination.PageCount(); }

    /// In the sheet's pixels, the way it is turned.
    QSizeF PaperSize() const { return FPaper; }

    /// Scales the whole paper into the top left of `target`.
    void PaintPage(QPainter& painter, int page, const QRectF& target);

    /// Prints the printer's page range; `progress` hears the pages done, and cancels with false. Throws EError.
    void Print(QPrinter& printer, const std::function<bool(int)>& progress);

private:
    void PaintCells(QPainter& painter, int page);
    void PaintHeaderFooter(QPainter& painter, int page) const;

    const TSheetLayout& FLayout;
    const TXc12DataWorksheet& FSheet;
    TObjectPainter FObjects{FLayout};
    QSizeF FPaper;
    QRectF FBody; ///< Within the margins.
    QSize FHeadingSize;
    TSheetPagination FPagination;
};
