#pragma once

#include "richtext/document/StoryInserter.h"
#include "richtext/model/TableGrid.h"

#include <QTextFormat>

#include <optional>
#include <vector>

// A table of the model as Qt's cells: their formats, the paddings that stand in for a row's least height, turned
// cells, and the outer borders where a long table is held in several pieces.

/// A cell as Qt stores it.
struct TGridCell {
    QTextTableCellFormat Format;
    const TStory* Content = nullptr;
    /// Where its lines are turned: what its first block shows in their place.
    QTextImageFormat Turned;
    int LineWidth = 0;  ///< In twips.
    int IndentRoom = 0; ///< In twips: how far the indents of its paragraphs reach into its padding at the left.
};

/// The cells of rows `firstRow` up to `endRow`, row by row, with fillers where the grid has no cell.
std::vector<TGridCell> GridCells(const TStoryTable& table, const TTableGrid& grid, size_t firstRow, size_t endRow,
                                 const TFlowRules& rules);

/// How far a piece of a long table is drawn up into the piece before it, in pixels: the top border of its first row
/// lies on the bottom border of that piece's last row, so that the line between them is drawn once, as within a table.
double JoinOverlap(const std::vector<TGridCell>& cells, int columns);

/// The widest border of the first row's cells at their top, or of the last row's at their foot, in pixels.
double OuterBorder(const std::vector<TGridCell>& cells, int columns, bool atFoot);

/// Qt sets the outer borders of a table whose borders collapse half outside its cells and half within, and rounds
/// the outer half up to a whole device unit: a border of an odd number of units (half a point, a point and a half)
/// stands half a unit further out than its width. How far, in device units, for a border of `width` pixels.
double OuterBorderExcess(double width);

/// Qt sets a floating frame where its anchor's line starts, and one placed lower stands lower by a margin above it.
/// Qt keeps the frame's width free beside that gap too, where Word's lines reach across, so a frame placed lower than
/// this, in twips, stays at its anchor rather than narrow many more lines than it stands beside. Beside a frame of
/// `width` that leaves lines of `lineWidth` less than an inch, the gap's lines would hold a word or two: it stays
/// within about a line.
int FarthestFloatDrop(int width, int lineWidth);

/// How far below its anchor's line a floating table of `width` stands, in twips, as far as its place tells without
/// the pages, where the lines are `lineWidth` long.
int AnchorDrop(const TBoxPlace& place, int width, int lineWidth);

/// A floating table wider than `widestFloat` stays in the flow. `lineWidth` is how long the lines are where it stands,
/// and `pageMargins` how far the page's edges lie beyond them, in twips; 0 or none where that is not known.
QTextTableFormat TableFormat(const TStoryTable& table, const TTableGrid& grid, int widestFloat, int lineWidth,
                             std::optional<QMargins> pageMargins);
