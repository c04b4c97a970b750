#pragma once

#include "richtext/model/Model.h"

/// Widens each character of the story that keeps to the page's grid of characters to a whole number of the grid's
/// cells, by spacing after it: East Asian characters, or all of them, as the grid says. A paragraph that keeps to no
/// grid is left as it is. Runs are split where that spacing changes.
void KeepToCharGrid(TStory& story, const TPageSetup& page);
