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
    int CellPadding = 0;
    int CellPaddingAbove = 0;
    int CellPaddingBelow = 0;
    int CellSpacing = 0;
    TAlignment Alignment = TAlignment::Left;
    /// Of a table that the text flows beside: where it stands across, or Word's codes for centred (-4), at the right
    /// (-8), inside (-12) and outside (-16).
    std::optional<int> FloatAcross;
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
