#include "richtext/model/TableGrid.h"

#include "base/Errors.h"

#include <set>

namespace {

/// Edges closer than this are one edge.
constexpr int EdgeTolerance = 30;
constexpr int64_t MaxGridCells = 1'000'000;

/// The left edge of the row, and the right edge of each of its cells.
std::vector<int> EdgesOf(const TStoryRow& row) {
    std::vector<int> edges = {std::clamp(row.Left, -MaxLength, MaxLength)};
    for (const TStoryCell& cell : row.Cells) {
        if (edges.back() > INT_MAX / 2)
            throw EFormatError("A table of the document is too wide.");
        edges.push_back(edges.back() + std::clamp(cell.Width, 2 * EdgeTolerance, MaxLength));
    }
    return edges;
}

} // namespace

TTableGrid::TTableGrid(const TStoryTable& table) {
    std::set<int> all;
    for (const TStoryRow& row : table.Rows)
        for (const int edge : EdgesOf(row))
            all.insert(edge);
    for (const int edge : all)
        if (Edges.empty() || edge - Edges.back() > EdgeTolerance)
            Edges.push_back(edge);
    if (std::ssize(table.Rows) * ColumnCount() > MaxGridCells)
        throw EFormatError("A table of the document is too large.");

    const auto columnAt = [&](int edge) { return int(std::ranges::upper_bound(Edges, edge) - Edges.begin()) - 1; };
    std::map<int, TPlace*> above;
    Places.reserve(table.Rows.size());
    for (const TStoryRow& row : table.Rows) {
        const std::vector<int> edges = EdgesOf(row);
        std::vector<TPlace>& places = Places.emplace_back(row.Cells.size());
        std::map<int, TPlace*> here;
        for (size_t i = 0; i < places.size(); ++i) {
            TPlace& place = places[i];
            place.Column = columnAt(edges[i]);
            place.ColumnSpan = columnAt(edges[i + 1]) - place.Column;
            TPlace* owner = row.Cells[i].ContinuesAbove ? above[place.Column] : nullptr;
            if (owner && owner->ColumnSpan == place.ColumnSpan) {
                ++owner->RowSpan;
                place.RowSpan = 0;
            }
            here[place.Column] = place.RowSpan == 0 ? owner : &place;
        }
        above = std::move(here);
    }
}
