#include "richtext/model/StoryBuilder.h"

#include "base/Limits.h"

namespace {

constexpr int UndefinedCellWidth = TwipsPerInch;

} // namespace

TStoryBuilder::TLevel& TStoryBuilder::Enter(int depth) {
    const size_t count = std::clamp(depth, 0, Limits::MaxNesting) + 1;
    while (FLevels.size() > count)
        CloseLevel();
    FLevels.resize(count);
    return FLevels.back();
}

void TStoryBuilder::CloseLevel() {
    TLevel level = std::move(FLevels.back());
    FLevels.pop_back();
    TStory& parent = FLevels.back().Story;
    // A floating table of one cell would be taken for a text box, which its height clips; it stays in the flow.
    if (level.Table.Rows.size() == 1 && level.Table.Rows[0].Cells.size() == 1)
        level.Table.Float = TFloat::None;
    if (!level.Table.Rows.empty())
        parent.emplace_back(std::move(level.Table));
    // The text of a row that never ended is kept as paragraphs.
    for (TStory& cell : level.Cells)
        AppendStory(parent, std::move(cell));
    AppendStory(parent, std::move(level.Story));
}

void TStoryBuilder::Add(TStoryBlock block, int depth) {
    CountParagraph(FParagraphCount);
    Enter(depth).Story.push_back(std::move(block));
}

void TStoryBuilder::EndCell(int depth) {
    TLevel& level = Enter(std::max(depth, 1));
    level.Cells.push_back(std::exchange(level.Story, {}));
}

void TStoryBuilder::EndRow(const TRowDefinition& definition, int depth) {
    TLevel& level = Enter(std::max(depth, 1));
    TStoryRow row = {std::clamp(definition.Left, -MaxLength, MaxLength), definition.Height, definition.IsExactHeight};
    row.KeepsTogether = definition.KeepsTogether;
    row.RepeatsAsHeader = definition.RepeatsAsHeader;
    int left = row.Left;
    for (size_t i = 0; i < level.Cells.size(); ++i) {
        TRowDefinition::TCellDefinition defined = {left + UndefinedCellWidth};
        if (i < definition.Cells.size())
            defined = definition.Cells[i];
        const int right = std::clamp(defined.Right, left, 2 * MaxLength);
        defined.Cell.Width = right - std::exchange(left, right);
        if (defined.ContinuesLeft && !row.Cells.empty()) {
            row.Cells.back().Width += defined.Cell.Width;
            continue;
        }
        defined.Cell.Content = std::move(level.Cells[i]);
        row.Cells.push_back(std::move(defined.Cell));
    }
    level.Cells.clear();
    if (level.Table.Rows.empty()) {
        level.Table.Alignment = definition.Alignment;
        level.Table.CellPadding = definition.CellPadding;
        level.Table.CellPaddingAbove = definition.CellPaddingAbove;
        level.Table.CellPaddingBelow = definition.CellPaddingBelow;
        level.Table.CellSpacing = definition.CellSpacing;
        level.Table.RightToLeft = definition.RightToLeft;
        if (definition.IsPlaced)
            PlaceTable(level.Table, definition.Place);
    } else {
        // The table has the margins of its first row: a later row's own go to those of its cells that have none.
        const auto own = [](int& cell, int row, int table) {
            if (cell < 0 && row != table)
                cell = std::clamp(row, 0, MaxLength);
        };
        for (TStoryCell& cell : row.Cells) {
            own(cell.Padding, definition.CellPadding, level.Table.CellPadding);
            own(cell.PaddingAbove, definition.CellPaddingAbove, level.Table.CellPaddingAbove);
            own(cell.PaddingBelow, definition.CellPaddingBelow, level.Table.CellPaddingBelow);
        }
    }
    AppendRow(level.Table, std::move(row), definition.Borders);
}
