#pragma once

#include "spreadsheet/formula/evaluation/References.h"

#include <QHash>
#include <QSet>

class TProgram;

/// The first cell of each area, with its sheet's position: "0!B1->0!A1".
QString CellsAsText(const TSheetAreas& cells);

/// Knows which formulas mention which cells, so that an edit recalculates only what depends on it. It is built at
/// the first edit and kept up to date from then on.
///
/// Every distinct range is one node, however many formulas mention it. A range is filed under the few aligned
/// blocks of 2^m columns by 2^n rows that it consists of; the ranges around a cell are then found by looking up the
/// one block of each size that holds the cell.
class TDependencyGraph {
public:
    explicit TDependencyGraph(const TFormulaBook& book);

    /// Takes in what a cell holds now.
    void Update(const TSheetArea& cell);

    /// The formulas to calculate after the cells of those areas have changed, each as the cells that it fills.
    /// Where an area's first cell holds a formula, that is calculated too.
    TSheetAreas Affected(const TSheetAreas& changedCells);

    /// For finding faults: a line for each formula that mentions others, with its cell and then theirs.
    QString DepListAsText() const;

private:
    struct TFormula {
        TSheetArea Cells;
        bool IsReplaced = false;
        /// What it reads, or yields, cannot be told from its tokens: it is calculated after every edit.
        bool IsVolatile = false;
        /// It calls a function that we cannot calculate, so its stored result is worth keeping.
        bool IsUnsupported = false;
        uint32_t Visit = 0;
    };

    /// A block with its ranges, or a range with its formulas.
    struct TNode {
        int FirstLink = -1;
        uint32_t Visit = 0;
    };

    struct TLink {
        int Target = 0;
        int Next = -1;
    };

    void Add(const TFormulaCell& cell);
    void Scan(TBytes ptgs, const TFormulaPlace& place, QSet<int>& names, int depth);
    void NoteCall(const TProgram& program, int step);
    void AddReads(const TValue& reference);
    int RangeOf(const TSheetArea& area);
    void Link(TNode& node, int target);
    void Reach(int formula, std::vector<int>& reached, bool sparesUnsupported);
    void ReachReaders(int sheet, int col, int row, std::vector<int>& reached, bool sparesUnsupported);
    void Spread(std::vector<int>& reached, size_t from, bool sparesUnsupported);

    TFormulaBook FBook;
    std::vector<TFormula> FFormulas;
    QHash<TSheetArea, int> FFormulaOfCell;
    std::vector<int> FVolatile;
    std::vector<TNode> FRanges;
    QHash<TSheetArea, int> FRangeOfArea;
    QHash<uint64_t, TNode> FBlocks;
    /// The (m, n) of the blocks in use.
    std::vector<std::pair<int, int>> FBlockSizes;
    std::vector<TLink> FLinks;
    uint32_t FVisit = 0;
};
