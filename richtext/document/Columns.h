#pragma once

#include "richtext/model/Model.h"

/// Qt's layout knows no columns. So the text of a section that has them is held in a table of one row for each page,
/// whose cells are the columns, filled as far as their lines reach; the last row of a section that a section on the
/// same page follows is balanced. Such a table is marked, and read back as the blocks that it holds. A column break
/// moves on to the next column, and to the next page in a section of one column. `bodyHeights` holds the height of
/// the body of each section's pages in twips, first that of `page`, where a header or footer higher than its margin
/// leaves less than the margins do.
void SetInColumns(TStory& body, const TPageSetup& page, const std::vector<double>& bodyHeights = {},
                  const std::vector<double>& titlePageHeights = {});

/// Marks the paragraphs that lie beyond the end of the text boxes of `story`, which do not show them. The text of
/// linked boxes first flows on from each box into the next.
void ClipTextBoxes(TStory& story, int linePitch);

/// Fits the cells of the rows of exact height in `story` into their rows: the paragraphs that lie below a row's end are
/// marked as not shown, and the first paragraph of a cell, which is always shown, is cut to the row's height where it
/// is an empty line or a picture.
void ClipExactRows(TStory& story, int linePitch);
