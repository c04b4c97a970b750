#include "controls/sheet/printing/Pagination.h"

namespace {

constexpr int SmallestPercent = 10;
constexpr int LargestPercent = 400;

/// One cell in the far corner of a sheet would ask for forty million.
constexpr int MostPages = 1'000'000;

/// The last column that a text reaches when it runs on to the right.
int OverflowEnd(const TSheetLayout& layout, const TXLSCellItem& cell, int row) {
    const TCellText text = layout.TextOf(cell, row);
    int col = cell.Col();
    if (!text.Overflows() || !layout.AreaAt({col, row}).IsCell())
        return col;
    const int width = layout.Cols().Size(col);
    for (double rest = text.PlaceIn(QRectF(0, 0, width, 0)).right() - width; rest > 0 && col < XLSMaxCol;)
        rest -= layout.Cols().Size(++col);
    return col;
}

/// From A1 to the last thing that leaves a mark on paper.
TXLSCellArea InkedArea(const TSheetLayout& layout) {
    const TXLSCellMMU& cells = layout.Sheet().MMUCells();
    TXLSCellArea area = TXLSCellArea::OfCell(0, 0);
    std::map<int, std::pair<int, std::optional<TXLSCellItem>>> longest; // Of the texts that end their rows, by column.
    for (int row = cells.NextRow(0); row >= 0; row = cells.NextRow(row + 1)) {
        std::optional<TXLSCellItem> lastValue;
        for (const TXLSCellItem& cell : cells.RowCells(row)) {
            if (cell.CellType() != xctBlank)
                lastValue = cell;
            else if (const TCellLook& look = layout.Looks().Of(cell.Style()); !look.HasFill() && !look.HasBorder())
                continue;
            area = {0, 0, std::max(area.Col2, cell.Col()), row};
        }
        if (!lastValue || lastValue->ValueType() != xctString)
            continue;
        auto& known = longest[lastValue->Col()];
        if (!known.second || cells.GetString(*lastValue).size() > cells.GetString(*known.second).size())
            known = {row, lastValue};
    }
    for (const auto& [col, text] : longest)
        area.Col2 = std::max(area.Col2, OverflowEnd(layout, *text.second, text.first));
    for (const TXLSCellArea& merged : layout.Sheet().Xc12Sheet().MergedCells)
        if (layout.HasValue(merged.Col1, merged.Row1) && !merged.IsRow() && !merged.IsColumn())
            area = UnionCellAreas(area, merged);
    for (const TPlacedObject& placed : layout.Objects())
        area = UnionCellAreas(area, placed.Place.Cells);
    return area;
}

/// Whether a cell leaves a mark on paper: an empty text leaves none.
bool IsInked(const TSheetLayout& layout, const TXLSCellItem& cell) {
    const bool hasText = cell.CellType() == xctString ? !layout.Sheet().MMUCells().GetString(cell).isEmpty()
                                                      : cell.CellType() != xctBlank;
    if (hasText)
        return true;
    const TCellLook& look = layout.Looks().Of(cell.Style());
    return look.HasFill() || look.HasBorder();
}

/// The band that holds the line; -1 for a line that no band holds, such as a hidden one between two of them.
int BandOf(const std::vector<TPageBand>& bands, int line) {
    const auto after =
        std::ranges::upper_bound(bands, line, {}, [](const TPageBand& band) { return band.Lines.First; });
    return after == bands.begin() || std::prev(after)->Lines.Last < line ? -1 : int(after - bands.begin()) - 1;
}

/// The first and the last band that the lines reach into; the first is past the last when they reach none.
std::pair<int, int> BandsOf(const std::vector<TPageBand>& bands, int first, int last) {
    const auto from = std::ranges::lower_bound(bands, first, {}, [](const TPageBand& band) { return band.Lines.Last; });
    const auto to = std::ranges::upper_bound(bands, last, {}, [](const TPageBand& band) { return band.Lines.First; });
    return {int(from - bands.begin()), int(to - bands.begin()) - 1};
}

/// The pages of an area, by their places in the order they print, that would hold a cell's text, a fill, a border
/// or an object. Nothing when they are too many to tell, and then every page prints.
std::optional<std::vector<int64_t>> InkedPages(const TSheetLayout& layout, const TXLSCellArea& area,
                                               const std::vector<TPageBand>& cols, const std::vector<TPageBand>& rows,
                                               bool overThenDown) {
    const auto placeOf = [&](int64_t col, int64_t row) {
        return overThenDown ? row * int64_t(cols.size()) + col : col * int64_t(rows.size()) + row;
    };
    std::vector<int64_t> pages;
    const TXLSCellMMU& cells = layout.Sheet().MMUCells();
    std::vector<int> marked(cols.size(), -1); // By the band of columns: the last band of rows that it was found in.
    for (int down = 0; down < int(rows.size()); ++down) {
        const TXLSLineRange lines = rows[size_t(down)].Lines;
        for (int row = cells.NextRow(lines.First); row >= 0 && row <= lines.Last; row = cells.NextRow(row + 1)) {
            const auto mark = [&](int first, int last) {
                for (int across = std::max(first, 0); across <= last; ++across)
                    if (std::exchange(marked[size_t(across)], down) != down)
                        pages.push_back(placeOf(across, down));
            };
            // Text runs on only from the last cell of a band, over empty cells. A copy, since the store may hand out
            // its cells one at a time.
            std::optional<TXLSCellItem> lastOfBand;
            int band = -1;
            const auto runOn = [&] {
                if (lastOfBand && lastOfBand->ValueType() == xctString && band + 1 < int(cols.size()))
                    mark(band, BandsOf(cols, lastOfBand->Col(), OverflowEnd(layout, *lastOfBand, row)).second);
            };
            for (const TXLSCellItem& cell : cells.RowCells(row, area.Col1, area.Col2)) {
                if (!IsInked(layout, cell))
                    continue;
                if (const int across = BandOf(cols, cell.Col()); across != band) {
                    runOn();
                    lastOfBand.reset();
                    band = across;
                }
                if (band < 0)
                    continue;
                if (cell.CellType() != xctBlank)
                    lastOfBand = cell;
                mark(band, band);
            }
            runOn();
        }
    }
    std::vector<TXLSCellArea> spans;
    for (const TXLSCellArea& merged : layout.Sheet().Xc12Sheet().MergedCells)
        if (layout.HasValue(merged.Col1, merged.Row1))
            spans.push_back(merged);
    for (const TPlacedObject& placed : layout.Objects())
        spans.push_back(placed.Place.Cells);
    for (const TXLSCellArea& span : spans) {
        if (!span.Overlaps(area))
            continue;
        const auto [left, right] = BandsOf(cols, span.Col1, span.Col2);
        const auto [top, bottom] = BandsOf(rows, span.Row1, span.Row2);
        if (int64_t(std::max(right - left + 1, 0)) * std::max(bottom - top + 1, 0) > MostPages - int64_t(pages.size()))
            return std::nullopt;
        for (int across = left; across <= right; ++across)
            for (int down = top; down <= bottom; ++down)
                pages.push_back(placeOf(across, down));
    }
    std::ranges::sort(pages);
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

/// A print area of whole columns or rows ends where the ink does.
TBaseCellAreas PrintedAreas(const TSheetLayout& layout) {
    const TXLSCellArea inked = InkedArea(layout);
    TBaseCellAreas areas = layout.Sheet().PrintSettings().GetPrintArea();
    for (TXLSCellArea& area : areas) {
        if (area.Row1 == 0 && area.Row2 >= XLSMaxRow97)
            area.Row2 = std::min(area.Row2, inked.Row2);
        if (area.Col1 == 0 && area.Col2 >= XLSMaxCol97)
            area.Col2 = std::min(area.Col2, inked.Col2);
    }
    return areas.empty() ? TBaseCellAreas{inked} : areas;
}

/// `breaks` are the lines that begin a page, in order.
std::vector<TPageBand> CutLines(const TSheetAxis& axis, TXLSLineRange lines, std::optional<TXLSLineRange> titles,
                                const std::vector<int>& breaks, double room) {
    const int titleSize = titles ? axis.Distance(titles->First, titles->Last + 1) : 0;
    std::vector<TPageBand> bands;
    double left = 0;
    auto nextBreak = breaks.begin();
    for (int line = lines.First; line <= lines.Last; ++line) {
        const int size = axis.Size(line);
        if (size == 0)
            continue;
        const auto passed = std::exchange(nextBreak, std::upper_bound(nextBreak, breaks.end(), line));
        if (bands.empty() || size > left || passed != nextBreak) {
            const bool repeats = titles && line > titles->Last && titleSize + size <= room;
            bands.push_back({{line, line}, repeats ? titles : std::nullopt});
            left = room - (repeats ? titleSize : 0);
        }
        bands.back().Lines.Last = line;
        left -= size;
    }
    return bands.empty() ? std::vector{TPageBand{lines}} : bands;
}

} // namespace

TSheetPagination::TSheetPagination(const TSheetLayout& layout, QSizeF room, QSize headings)
    : FLayout(layout), FSheet(layout.Sheet().Xc12Sheet()), FRoom(room), FHeadings(headings) {
    const TBaseCellAreas areas = PrintedAreas(layout);
    if (FSheet.SheetPr.PageSetupPr.FitToPage)
        FScale = FittingScale(areas);
    else if (FSheet.PageSetup.Scale > 0)
        FScale = std::clamp(FSheet.PageSetup.Scale, SmallestPercent, LargestPercent) / 100.0;
    for (auto area = areas.begin(); area != areas.end() && FPageCount < MostPages; ++area) {
        TCutArea& cut = FAreas.emplace_back(Cut(*area, FScale));
        const int64_t all = int64_t(cut.Cols.size()) * int64_t(cut.Rows.size());
        auto inked = InkedPages(layout, *area, cut.Cols, cut.Rows, FSheet.PageSetup.PageOrder == x12poOverThenDown);
        if (inked && int64_t(inked->size()) < all)
            cut.Printed = std::move(*inked);
        FPageCount = int(std::min<int64_t>(FPageCount + cut.PageCount(), MostPages));
    }
    // An empty sheet still prints its empty page.
    if (FPageCount == 0 && !FAreas.empty()) {
        FAreas.front().Printed = std::vector<int64_t>{0};
        FPageCount = 1;
    }
}

std::pair<TPageBand, TPageBand> TSheetPagination::Page(int index) const {
    int64_t rest = index;
    for (const TCutArea& area : FAreas) {
        if (rest >= area.PageCount()) {
            rest -= area.PageCount();
            continue;
        }
        const auto& [cols, rows, printed] = area;
        const size_t place = size_t(printed ? (*printed)[size_t(rest)] : rest);
        if (FSheet.PageSetup.PageOrder == x12poOverThenDown)
            return {cols[place % cols.size()], rows[place / cols.size()]};
        else
            return {cols[place / rows.size()], rows[place % rows.size()]};
    }
    return {};
}

// Manual breaks do not count in a direction that is fitted to a number of pages.
TSheetPagination::TCutArea TSheetPagination::Cut(const TXLSCellArea& area, double scale) const {
    const TXLSPrintSettings settings = FLayout.Sheet().PrintSettings();
    const auto breaks = [&](int fittedPages, const std::vector<int>& manual) {
        return FSheet.SheetPr.PageSetupPr.FitToPage && fittedPages > 0 ? std::vector<int>() : manual;
    };
    const QSizeF room = FRoom / scale - FHeadings;
    return {CutLines(FLayout.Cols(), {area.Col1, area.Col2}, settings.GetPrintTitlesCols(),
                     breaks(FSheet.PageSetup.FitToWidth, settings.VertPagebreaks()), room.width()),
            CutLines(FLayout.Rows(), {area.Row1, area.Row2}, settings.GetPrintTitlesRows(),
                     breaks(FSheet.PageSetup.FitToHeight, settings.HorizPagebreaks()), room.height())};
}

/// The largest whole percentage, up to 100, at which each area takes no more pages than the sheet allows.
double TSheetPagination::FittingScale(const TBaseCellAreas& areas) const {
    const auto within = [](size_t pages, int allowed) { return allowed <= 0 || pages <= size_t(allowed); };
    int low = SmallestPercent;
    for (int high = 100; low < high;) {
        const int percent = (low + high + 1) / 2;
        const bool fits = std::ranges::all_of(areas, [&](const TXLSCellArea& area) {
            const TCutArea cut = Cut(area, percent / 100.0);
            return within(cut.Cols.size(), FSheet.PageSetup.FitToWidth) &&
                   within(cut.Rows.size(), FSheet.PageSetup.FitToHeight);
        });
        if (fits)
            low = percent;
        else
            high = percent - 1;
    }
    return low / 100.0;
}
