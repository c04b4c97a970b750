#pragma once

#include "spreadsheet/formula/evaluation/RangeCaches.h"
#include "spreadsheet/formula/evaluation/UserFunction.h"

class TXLSFormulaEvaluator;

/// Calculates a set of formulas once each and stores their results. The order finds itself: a formula that reads a
/// cell still to be calculated is put aside until that is done, so whatever a lookup, a name, INDIRECT or OFFSET
/// really reads comes first. Formulas that read each other in a circle give 0, or keep their last results where
/// the workbook iterates. With KeepsUnknownResults, a formula that calls a function which cannot be calculated here
/// keeps its result too.
class TXLSCalcChain : private TCellReader {
public:
    /// Each formula is given by the cells that it fills.
    TXLSCalcChain(TFormulaBook& book, TSheetAreas formulas, const TUserFunctionEvent& onUserFunction);

    bool KeepsUnknownResults = false;

    /// `progress` is told how many formulas are done.
    void Run(const std::function<void(int done)>& progress);

    /// The first cells of each circle met.
    const std::vector<TSheetAreas>& Circles() const { return FCircles; }

    /// The dynamic arrays whose results took up other cells than before, each as the anchor's area
    /// (TFormulaBook::Formula) around all the cells, those of before and those of now. What read those cells may
    /// have been calculated too early.
    const TSheetAreas& MovedSpills() const { return FMovedSpills; }

private:
    enum class TState : uint8_t { Waiting, Started, Done };

    /// The part of a formula's cells that lies in one column.
    struct TColumnRun {
        uint64_t LastCell = 0;
        int FirstRow = 0;
        int Formula = 0;
    };

    /// A formula that was put aside, and the cells that it waits for.
    struct TFrame {
        int Formula = 0;
        std::optional<TSheetArea> Awaited;
        /// It only anticipates those cells.
        bool IsAnticipating = false;
        /// That has led round in a circle, so it now waits for no more than it reads.
        bool ReadsExactly = false;
    };

    bool Await(const TSheetArea& area) override;
    void Anticipate(const TSheetArea& area) override;
    TRangeCaches* Caches() override { return &FCaches; }

    void IndexFormulas();
    int FindUncalculated(const TSheetArea& area);
    size_t SkipCalculated(size_t run);
    void Start(int formula);
    void Step();
    void Calculate(const TSheetArea& cells);
    void Spill(const TFormulaCell& formula, TXLSFormulaEvaluator& evaluator);
    void Finish();
    bool GiveUpAnticipation(int formula);
    void AbandonCircle(int formula);

    TFormulaBook& FStore;
    const TUserFunctionEvent& FOnUserFunction;
    TSheetAreas FFormulas;
    std::vector<TState> FStates;
    int FDone = 0;
    /// Sorted by sheet, column and row; FNextRun leads past those known to be calculated.
    std::vector<TColumnRun> FRuns;
    std::vector<uint32_t> FNextRun;
    std::vector<TFrame> FStack;
    TRangeCaches FCaches;
    std::vector<TSheetAreas> FCircles;
    TSheetAreas FMovedSpills;
    /// What the array formulas fill beyond their first cells.
    int64_t FArrayCells = 0;
};
