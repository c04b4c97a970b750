#include "spreadsheet/formula/chain/DependencyGraph.h"

#include "base/Limits.h"
#include "spreadsheet/formula/evaluation/Program.h"
#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"

#include <bit>
#include <map>
#include <set>

namespace {

/// 2^Order positions from First on, which is a multiple of that size.
struct TAlignedRun {
    int First = 0;
    int Order = 0;
};

QVarLengthArray<TAlignedRun, 40> AlignedRuns(int first, int last) {
    QVarLengthArray<TAlignedRun, 40> runs;
    while (first <= last) {
        const int order =
            std::min<int>(std::countr_zero(unsigned(first)), std::bit_width(unsigned(last - first + 1)) - 1);
        runs.append({first, order});
        first += 1 << order;
    }
    return runs;
}

/// Numbers the aligned runs as the nodes of a binary tree; `limit` is the last position.
uint64_t RunNumber(int position, int order, int limit) {
    return uint64_t(limit + 1 + position) >> order;
}

uint64_t BlockKey(int sheet, const TAlignedRun& cols, const TAlignedRun& rows) {
    constexpr int FieldBits = 21;
    return (uint64_t(sheet) << FieldBits | RunNumber(cols.First, cols.Order, XLSMaxCol)) << FieldBits |
           RunNumber(rows.First, rows.Order, XLSMaxRow);
}

bool IsVolatileFunction(int id) {
    return FuncId::ReadsClockOrChance(id) || id == FuncId::Offset || id == FuncId::Indirect;
}

bool HaveOneShape(const TPtg& a, const TPtg& b) {
    const auto shape = [](const TPtgRef& ref) {
        return std::pair(ref.Last.Col - ref.First.Col, ref.Last.Row - ref.First.Row);
    };
    if (a.Id == xptgTableRef && b.Id == xptgTableRef)
        return true;
    return a.IsReference() && b.IsReference() && shape(a.Ref) == shape(b.Ref);
}

} // namespace

QString CellsAsText(const TSheetAreas& cells) {
    QStringList texts;
    for (const TSheetArea& cell : cells)
        texts << QString::number(cell.Sheet) + u'!' + ColRowToRefStr(cell.Col1, cell.Row1);
    return texts.join(u"->");
}

TDependencyGraph::TDependencyGraph(const TFormulaBook& book) : FBook(book) {
    book.VisitFormulas([this](const TFormulaCell& formula) { Add(formula); });
}

void TDependencyGraph::Update(const TSheetArea& cell) {
    if (const auto old = FFormulaOfCell.constFind(cell); old != FFormulaOfCell.constEnd()) {
        FFormulas[*old].IsReplaced = true;
        FFormulaOfCell.erase(old);
    }
    if (const std::optional<TFormulaCell> formula = FBook.Formula(cell))
        Add(*formula);
}

TSheetAreas TDependencyGraph::Affected(const TSheetAreas& changedCells) {
    ++FVisit;
    std::vector<int> reached;
    for (const TSheetArea& area : changedCells) {
        if (const int own = FFormulaOfCell.value(area.Part(0, 0), -1); own >= 0)
            Reach(own, reached, false);
        for (int row = area.Row1; row <= area.Row2; ++row)
            for (int col = area.Col1; col <= area.Col2; ++col)
                ReachReaders(area.Sheet, col, row, reached, false);
    }
    Spread(reached, 0, false);
    // The volatile formulas may well have nothing to do with the edit, so they cost no stored result.
    const size_t certain = reached.size();
    for (const int formula : FVolatile)
        Reach(formula, reached, true);
    Spread(reached, certain, true);
    std::ranges::sort(reached);
    TSheetAreas affected;
    for (const int formula : reached)
        affected.push_back(FFormulas[formula].Cells);
    return affected;
}

QString TDependencyGraph::DepListAsText() const {
    std::map<int, std::set<int>> reads;
    for (const auto& [area, range] : FRangeOfArea.asKeyValueRange()) {
        for (const auto& [cell, formula] : FFormulaOfCell.asKeyValueRange()) {
            for (int link = FRanges[range].FirstLink; link >= 0 && area.Contains(cell); link = FLinks[link].Next)
                reads[FLinks[link].Target].insert(formula);
        }
    }
    QString text;
    for (const auto& [formula, others] : reads) {
        TSheetAreas cells{FFormulas[formula].Cells};
        for (const int other : others)
            cells.push_back(FFormulas[other].Cells);
        if (!FFormulas[formula].IsReplaced)
            text += CellsAsText(cells) + "\r\n";
    }
    return text;
}

void TDependencyGraph::Add(const TFormulaCell& cell) {
    const TSheetArea& cells = cell.Cells;
    const int formula = int(FFormulas.size());
    FFormulas.push_back({cells.CellCount() <= MaxArraySize ? cells : cells.Part(0, 0)});
    FFormulaOfCell.insert(cells.Part(0, 0), formula);
    QSet<int> names;
    try {
        Scan(cell.Ptgs, {cells.Sheet, cells.Col1, cells.Row1}, names, 0);
    } catch (const EFormatError&) {
        FFormulas.back().IsUnsupported = true;
    }
    // A dynamic array is calculated again when what stands in its way, or in its cells, changes.
    if (cell.Spills)
        AddReads(FFormulas.back().Cells);
    if (FFormulas.back().IsVolatile)
        FVolatile.push_back(formula);
}

// This and the next two work for the formula added last.
void TDependencyGraph::Scan(TBytes ptgs, const TFormulaPlace& place, QSet<int>& names, int depth) {
    const TProgram program(ptgs, false);
    for (int step = 0; step < program.Steps.size(); ++step) {
        const TPtg& ptg = program.Steps[step].Ptg;
        if (ptg.IsReference()) {
            AddReads(ResolveReference(FBook, ptg.Ref, place));
        } else if (ptg.Id == xptgTableRef) {
            AddReads(ResolveTableRef(FBook, ptg.TableRef(), place));
        } else if (ptg.Id == xptgName || ptg.Id == xptgNameText) {
            const int index = ResolveName(FBook, ptg, place);
            const std::optional<TNameDefinition> name = FBook.Name(index);
            if (!name) {
                AddReads(ResolveOtherName(FBook, ptg, place));
            } else if (!names.contains(index) && depth < Limits::MaxNesting) {
                names.insert(index);
                Scan(name->Ptgs, place.ForName(), names, depth + 1);
            }
        } else if (const int lambda = ptg.Id == xptgUserFunc ? FBook.FindName(ptg.Text(), place.Sheet) : -1;
                   lambda >= 0) {
            // A name that is called reads what its formula reads.
            if (!names.contains(lambda) && depth < Limits::MaxNesting) {
                names.insert(lambda);
                if (const std::optional<TNameDefinition> name = FBook.Name(lambda))
                    Scan(name->Ptgs, place.ForName(), names, depth + 1);
            }
        } else {
            NoteCall(program, step);
        }
    }
}

void TDependencyGraph::NoteCall(const TProgram& program, int step) {
    const TPtg& ptg = program.Steps[step].Ptg;
    TFormula& formula = FFormulas.back();
    // The range operator takes in cells between its operands, and a data table those around it.
    formula.IsVolatile |= ptg.Id == xptgRange || ptg.Id == xptgTable;
    formula.IsUnsupported |= ptg.Id == xptgUserFunc || (ptg.IsFunction() && !FindRoutine(ptg.Index));
    if (!ptg.IsFunction())
        return;
    formula.IsVolatile |= IsVolatileFunction(ptg.Index);
    // These two stretch their third argument to the shape of the first.
    if ((ptg.Index == FuncId::SumIf || ptg.Index == FuncId::AverageIf) && ptg.Operands == 3)
        formula.IsVolatile |= !HaveOneShape(program.Steps[program.Operand(step, 0)].Ptg, program.Steps[step - 1].Ptg);
}

void TDependencyGraph::AddReads(const TValue& reference) {
    for (const TSheetArea& area : reference.Areas()) {
        if (area.Link != OwnBook)
            continue;
        const int range = RangeOf(area);
        Link(FRanges[range], int(FFormulas.size()) - 1);
    }
}

int TDependencyGraph::RangeOf(const TSheetArea& area) {
    if (const int known = FRangeOfArea.value(area, -1); known >= 0)
        return known;
    const int range = int(FRanges.size());
    FRanges.emplace_back();
    FRangeOfArea.insert(area, range);
    for (const TAlignedRun& cols : AlignedRuns(area.Col1, area.Col2)) {
        for (const TAlignedRun& rows : AlignedRuns(area.Row1, area.Row2)) {
            Link(FBlocks[BlockKey(area.Sheet, cols, rows)], range);
            if (const std::pair size(cols.Order, rows.Order); std::ranges::find(FBlockSizes, size) == FBlockSizes.end())
                FBlockSizes.push_back(size);
        }
    }
    return range;
}

void TDependencyGraph::Link(TNode& node, int target) {
    FLinks.push_back({target, node.FirstLink});
    node.FirstLink = int(FLinks.size()) - 1;
}

void TDependencyGraph::Reach(int formula, std::vector<int>& reached, bool sparesUnsupported) {
    TFormula& node = FFormulas[formula];
    if (!node.IsReplaced && !(sparesUnsupported && node.IsUnsupported) && std::exchange(node.Visit, FVisit) != FVisit)
        reached.push_back(formula);
}

void TDependencyGraph::ReachReaders(int sheet, int col, int row, std::vector<int>& reached, bool sparesUnsupported) {
    const auto visitOnce = [this](TNode& node, const auto& action) {
        if (std::exchange(node.Visit, FVisit) == FVisit)
            return;
        for (int link = node.FirstLink; link >= 0; link = FLinks[link].Next)
            action(FLinks[link].Target);
    };
    for (const auto& [colOrder, rowOrder] : FBlockSizes) {
        const auto block = FBlocks.find(BlockKey(sheet, {col, colOrder}, {row, rowOrder}));
        if (block == FBlocks.end())
            continue;
        visitOnce(*block, [&](int range) {
            visitOnce(FRanges[range], [&](int formula) { Reach(formula, reached, sparesUnsupported); });
        });
    }
}

void TDependencyGraph::Spread(std::vector<int>& reached, size_t from, bool sparesUnsupported) {
    for (size_t i = from; i < reached.size(); ++i) {
        const TSheetArea cells = FFormulas[reached[i]].Cells;
        for (int row = cells.Row1; row <= cells.Row2; ++row) {
            for (int col = cells.Col1; col <= cells.Col2; ++col)
                ReachReaders(cells.Sheet, col, row, reached, sparesUnsupported);
        }
    }
}
