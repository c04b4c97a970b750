#pragma once

#include "richtext/model/Model.h"

/// A table's cells, whose rows may all differ, placed on common columns.
struct TTableGrid {
    struct TPlace {
        int Column = 0;
        int ColumnSpan = 1;
        int RowSpan = 1; ///< 0 for a cell that the one above covers.
    };

    /// Throws EFormatError when the table is too large to show.
    explicit TTableGrid(const TStoryTable& table);

    int ColumnCount() const { return int(Edges.size()) - 1; }
    int Width(int column, int span = 1) const { return Edges[column + span] - Edges[column]; }

    std::vector<int> Edges;
    std::vector<std::vector<TPlace>> Places; ///< By row and cell.
};
