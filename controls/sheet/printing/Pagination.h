#pragma once

#include "controls/sheet/layout/SheetLayout.h"

/// The columns or the rows of one page, and those that are repeated before them.
struct TPageBand {
    TXLSLineRange Lines;
    std::optional<TXLSLineRange> Titles;
};

/// Cuts what is printed of a sheet into pages, by its print areas, page breaks, titles and scale.
class TSheetPagination {
public:
    /// `room` is what the margins leave of the paper, in the sheet's pixels at 100 %. The headings are scaled.
    TSheetPagination(const TSheetLayout& layout, QSizeF room, QSize headings);

    /// The pages that print: those that hold no cell text, fill, border or object are left out, but an empty sheet
    /// has one page.
    int PageCount() const { return FPageCount; }
    double Scale() const { return FScale; }

    /// The columns and the rows of a page.
    std::pair<TPageBand, TPageBand> Page(int index) const;

private:
    struct TCutArea {
        std::vector<TPageBand> Cols;
        std::vector<TPageBand> Rows;
        /// The places of the pages that print, in their order; none when all do.
        std::optional<std::vector<int64_t>> Printed;

        int64_t PageCount() const {
            return Printed ? int64_t(Printed->size()) : int64_t(Cols.size()) * int64_t(Rows.size());
        }
    };

    TCutArea Cut(const TXLSCellArea& area, double scale) const;
    double FittingScale(const TBaseCellAreas& areas) const;

    const TSheetLayout& FLayout;
    const TXc12DataWorksheet& FSheet;
    QSizeF FRoom;
    QSize FHeadings;
    double FScale = 1;
    std::vector<TCutArea> FAreas;
    int FPageCount = 0;
};
