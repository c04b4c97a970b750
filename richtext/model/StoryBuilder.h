#pragma once

#include "richtext/model/Model.h"

/// A table row as RTF and Word's binary format define it: apart from its text.
struct TRowDefinition {
    struct TCellDefinition {
        int Right = 0;
        bool ContinuesLeft = false;
        TStoryCell Cell;
    };

    int Left = 0;
    int Height = 0;
    bool KeepsTogether = false;
    bool RepeatsAsHeader = false;
    bool IsExactHeight = false;
    int CellPadding = 0;
    int CellPaddingAbove = 0;
    int CellPaddingBelow = 0;
    int CellSpacing = 0;
    TAlignment Alignment = TAlignment::Left;
    bool RightToLeft = false; ///< Its first cell stands at the right.
    /// The text flows beside the table, which stands at its place. Without a word of their own, the Word formats
    /// measure across from the column and down from the margin.
    bool IsPlaced = false;
    TBoxPlace Place = {.Across = TBoxPlace::TFrom::Anchor, .Down = TBoxPlace::TFrom::Margin};
    TTableBorders Borders;
    std::vector<TCellDefinition> Cells;
};

/// Builds a story from a flat run of paragraphs, each of which says how deep in tables it lies.
class TStoryBuilder {
public:
    void Add(TStoryBlock block, int depth);
    void EndCell(int depth);
    void EndRow(const TRowDefinition& definition, int depth);

    /// The blocks of the story itself, with any table that is still open closed.
    TStory& Story() { return Enter(0).Story; }
    TStory Finish() { return std::exchange(Story(), {}); }

private:
    struct TLevel {
        TStory Story; ///< The body, or the open cell.
        std::vector<TStory> Cells;
        TStoryTable Table;
    };

    TLevel& Enter(int depth);
    void CloseLevel();

    std::vector<TLevel> FLevels = std::vector<TLevel>(1);
    int FParagraphCount = 0;
};
