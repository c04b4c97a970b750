#include "spreadsheet/formula/chain/CalcChain.h"

#include "spreadsheet/formula/evaluation/Evaluator.h"

#include <numeric>

namespace {

constexpr int RowBits = 20;
constexpr int ColBits = 15;
constexpr size_t MaxReportedCircles = 100;
constexpr size_t MaxReportedCells = 20;

/// The cells that the array formulas of a workbook may fill in all.
constexpr int64_t MaxArrayCells = MaxArraySize / 2;
/// The cells that one dynamic array may fill.
constexpr int64_t MaxSpillCells = MaxArraySize / 16;

uint64_t ColumnKey(int sheet, int col) {
    return uint64_t(sheet) << ColBits | col;
}

uint64_t CellKey(int sheet, int col, int row) {
    return ColumnKey(sheet, col) << RowBits | row;
}

} // namespace

TXLSCalcChain::TXLSCalcChain(TFormulaBook& book, TSheetAreas formulas, const TUserFunctionEvent& onUserFunction)
    : TCellReader(book), FStore(book), FOnUserFunction(onUserFunction), FFormulas(std::move(formulas)),
      FStates(FFormulas.size()) {
    IndexFormulas();
}

void TXLSCalcChain::Run(const std::function<void(int done)>& progress) {
    constexpr int ProgressSteps = 25;
    const int interval = std::max(1, int(FFormulas.size()) / ProgressSteps);
    int nextReport = 0;
    for (int formula = 0; formula < int(FFormulas.size()); ++formula) {
        if (FStates[formula] == TState::Waiting)
            Start(formula);
        while (!FStack.empty()) {
            if (progress && FDone >= nextReport) {
                progress(FDone);
                nextReport = FDone + interval;
            }
            Step();
        }
    }
}

bool TXLSCalcChain::Await(const TSheetArea& area) {
    if (!FSuspended && FindUncalculated(area) >= 0) {
        FSuspended = true;
        FStack.back().Awaited = area;
        FStack.back().IsAnticipating = false;
    }
    return !FSuspended;
}

void TXLSCalcChain::Anticipate(const TSheetArea& area) {
    if (!FSuspended && !FStack.back().ReadsExactly && !Await(area))
        FStack.back().IsAnticipating = true;
}

void TXLSCalcChain::IndexFormulas() {
    int64_t arrayCells = 0;
    FRuns.reserve(FFormulas.size());
    for (int formula = 0; formula < int(FFormulas.size()); ++formula) {
        TSheetArea& cells = FFormulas[formula];
        if (arrayCells + cells.CellCount() > MaxArrayCells)
            cells = cells.Part(0, 0);
        arrayCells += cells.CellCount() - 1;
        FArrayCells = arrayCells;
        for (int col = cells.Col1; col <= cells.Col2; ++col)
            FRuns.push_back({CellKey(cells.Sheet, col, cells.Row2), cells.Row1, formula});
    }
    std::ranges::sort(FRuns, {}, &TColumnRun::LastCell);
    FNextRun.resize(FRuns.size());
    std::iota(FNextRun.begin(), FNextRun.end(), 1);
}

int TXLSCalcChain::FindUncalculated(const TSheetArea& area) {
    if (area.Link != OwnBook)
        return -1;
    for (int col = area.Col1; col <= area.Col2;) {
        const auto first =
            std::ranges::lower_bound(FRuns, CellKey(area.Sheet, col, area.Row1), {}, &TColumnRun::LastCell);
        const size_t index = SkipCalculated(first - FRuns.begin());
        if (index == FRuns.size())
            break;
        const TColumnRun& run = FRuns[index];
        const uint64_t columnsAhead = (run.LastCell >> RowBits) - ColumnKey(area.Sheet, col);
        if (columnsAhead == 0 && run.FirstRow <= area.Row2)
            return run.Formula;
        col += int(std::clamp<uint64_t>(columnsAhead, 1, XLSMaxCol + 1));
    }
    return -1;
}

size_t TXLSCalcChain::SkipCalculated(size_t run) {
    size_t found = run;
    while (found < FRuns.size() && FStates[FRuns[found].Formula] == TState::Done)
        found = FNextRun[found];
    while (run < found)
        run = std::exchange(FNextRun[run], uint32_t(found));
    return found;
}

void TXLSCalcChain::Start(int formula) {
    FStates[formula] = TState::Started;
    FStack.push_back({formula});
}

void TXLSCalcChain::Step() {
    const TFrame frame = FStack.back();
    const int needed = frame.Awaited ? FindUncalculated(*frame.Awaited) : -1;
    if (needed >= 0) {
        if (FStates[needed] == TState::Waiting)
            Start(needed);
        else if (!GiveUpAnticipation(needed))
            AbandonCircle(needed);
        return;
    }
    FSuspended = false;
    try {
        Calculate(FFormulas[frame.Formula]);
    } catch (const TXLSFormulaEvaluator::EUnknownFunction&) {
        // What another program calculated is worth more than #N/A.
    } catch (const EError&) {
        if (!FSuspended)
            FStore.StoreResult(FFormulas[frame.Formula], errValue);
    }
    if (!FSuspended)
        Finish();
}

void TXLSCalcChain::Calculate(const TSheetArea& cells) {
    const std::optional<TFormulaCell> formula = FBook.Formula(cells);
    if (!formula)
        return;
    TXLSFormulaEvaluator evaluator(*this, {cells.Sheet, cells.Col1, cells.Row1}, FOnUserFunction);
    evaluator.StopsAtUnknownFunctions = KeepsUnknownResults;
    if (!formula->IsArray) {
        const TValue result = evaluator.Evaluate(formula->Ptgs);
        if (!FSuspended)
            FStore.StoreResult(cells, result);
        return;
    }
    if (formula->Spills)
        return Spill(*formula, evaluator);
    const TXLSArrayItem results = evaluator.EvaluateArray(formula->Ptgs, cells);
    for (int row = 0; row < cells.Height() && !FSuspended; ++row) {
        for (int col = 0; col < cells.Width(); ++col)
            FStore.StoreResult(cells, results.At(col, row), col, row);
    }
}

// A dynamic array fills as many cells as its result needs, from its first on, where none of them holds anything
// else; otherwise it fills none of them, and its first cell says #SPILL!. It still claims them, so that it is
// calculated again when they are freed.
void TXLSCalcChain::Spill(const TFormulaCell& formula, TXLSFormulaEvaluator& evaluator) {
    const TSheetArea anchor = formula.Cells.Part(0, 0);
    const TXLSCellsSource source(evaluator.EvaluateDynamic(formula.Ptgs), *this);
    if (FSuspended)
        return;
    const int64_t width = source.Width();
    const int64_t height = source.Height();
    const bool isOnSheet = anchor.Col1 + width - 1 <= XLSMaxCol && anchor.Row1 + height - 1 <= XLSMaxRow;
    // What all arrays fill together is bounded as well.
    const int64_t growth = width * height - formula.Cells.CellCount();
    const bool isTooLarge = width * height > MaxSpillCells || FArrayCells + growth > MaxArrayCells;
    const TSheetArea area = isOnSheet && !isTooLarge ? anchor.Part(0, 0, int(width), int(height)) : anchor;
    TXLSArrayItem values(1, 1, errSpill);
    if (isOnSheet && !isTooLarge) {
        values = source.ToArray();
        if (FSuspended)
            return;
    }
    const bool fits = isOnSheet && !isTooLarge && FBook.IsFreeForSpill(area, anchor);
    FStore.PlaceSpill(anchor, area, fits ? area : anchor);
    FArrayCells += area.CellCount() - formula.Cells.CellCount();
    if (area != formula.Cells) {
        const auto spans = [](int a1, int a2, int b1, int b2) { return std::pair(std::min(a1, b1), std::max(a2, b2)); };
        const auto [col1, col2] = spans(area.Col1, area.Col2, formula.Cells.Col1, formula.Cells.Col2);
        const auto [row1, row2] = spans(area.Row1, area.Row2, formula.Cells.Row1, formula.Cells.Row2);
        FMovedSpills.push_back({anchor.Sheet, col1, row1, col2, row2});
    }
    if (!fits)
        return FStore.StoreResult(anchor, errSpill);
    for (int row = 0; row < area.Height(); ++row) {
        for (int col = 0; col < area.Width(); ++col)
            FStore.StoreResult(area, values.At(col, row).IsEmpty() ? TValue(0) : values.At(col, row), col, row);
    }
}

void TXLSCalcChain::Finish() {
    FStates[FStack.back().Formula] = TState::Done;
    FStack.pop_back();
    ++FDone;
}

// In these two the formula waits, through all that were started after it, for itself.
bool TXLSCalcChain::GiveUpAnticipation(int formula) {
    const auto frame = std::find_if(FStack.rbegin(), FStack.rend(), [&](const TFrame& started) {
        return started.IsAnticipating || started.Formula == formula;
    });
    if (!frame->IsAnticipating)
        return false;
    *frame = {.Formula = frame->Formula, .ReadsExactly = true};
    for (auto later = frame.base(); later != FStack.end(); ++later)
        FStates[later->Formula] = TState::Waiting;
    FStack.erase(frame.base(), FStack.end());
    return true;
}

void TXLSCalcChain::AbandonCircle(int formula) {
    TSheetAreas circle;
    while (FStates[formula] != TState::Done) {
        const TSheetArea& cells = FFormulas[FStack.back().Formula];
        circle.push_back(cells);
        // Without iteration a circle has no result, and what reads it finds zeros, not what an older calculation
        // left behind. A dynamic array's zero stands in its first cell: the others may hold what was typed there.
        const std::optional<TFormulaCell> owner = FBook.Formula(cells);
        const TSheetArea zeroed = owner && owner->Spills ? cells.Part(0, 0) : cells;
        if (!FStore.Iterates())
            for (int row = 0; row < zeroed.Height(); ++row)
                for (int col = 0; col < zeroed.Width(); ++col)
                    FStore.StoreResult(zeroed, 0.0, col, row);
        Finish();
    }
    if (FCircles.size() < MaxReportedCircles)
        FCircles.emplace_back(circle.rbegin(), circle.rbegin() + std::min(circle.size(), MaxReportedCells));
}
