#pragma once

#include "spreadsheet/model/CellAreas.h"
#include "spreadsheet/model/cells/CellStore.h"

#include <QHash>

/// What the rules of one conditional format need to know about all its cells. Each part is worked out on first use.
class TXLSRuleStatistics {
public:
    TXLSRuleStatistics(const TXLSCellMMU& cells, const TBaseCellAreas& areas)
        : FCells(cells), FAreas(areas), FRevision(cells.Revision()) {}

    bool IsCurrentFor(const TBaseCellAreas& areas) const { return FRevision == FCells.Revision() && FAreas == areas; }

    /// The numbers in ascending order. The others take them, and give 0 when there is none.
    const std::vector<double>& Values();

    double Min() { return Percentile(0); }
    double Max() { return Percentile(1); }
    double Percentile(double share);
    double Average();
    double StandardDeviation();

    /// Whether another cell has the same value; the case of a text does not count.
    bool IsDuplicate(const TXLSCellItem& cell);

private:
    void ForEachCell(const std::function<void(const TXLSCellItem&)>& visit) const;
    QString KeyOf(const TXLSCellItem& cell) const;

    const TXLSCellMMU& FCells;
    TBaseCellAreas FAreas;
    uint64_t FRevision;
    std::optional<std::vector<double>> FValues;
    double FAverage = 0;
    double FVariance = 0;
    std::optional<QHash<QString, int>> FCounts; ///< Of the values that are no numbers.
};
