#include "spreadsheet/engine/sheet/RuleStatistics.h"

const std::vector<double>& TXLSRuleStatistics::Values() {
    if (FValues)
        return *FValues;
    std::vector<double>& values = FValues.emplace();
    ForEachCell([&](const TXLSCellItem& cell) {
        if (cell.IsNumber() && std::isfinite(cell.Float()))
            values.push_back(cell.Float());
    });
    std::ranges::sort(values);
    long double sum = 0;
    for (double value : values)
        sum += value;
    FAverage = values.empty() ? 0 : double(sum / values.size());
    for (double value : values)
        FVariance += (value - FAverage) * (value - FAverage) / double(values.size());
    return values;
}

double TXLSRuleStatistics::Percentile(double share) {
    const std::vector<double>& values = Values();
    if (values.empty())
        return 0;
    const double position = (share > 0 ? std::min(share, 1.0) : 0) * double(values.size() - 1);
    const size_t below = size_t(position);
    return std::lerp(values[below], values[std::min(below + 1, values.size() - 1)], position - double(below));
}

double TXLSRuleStatistics::Average() {
    Values();
    return FAverage;
}

double TXLSRuleStatistics::StandardDeviation() {
    Values();
    return std::sqrt(FVariance);
}

bool TXLSRuleStatistics::IsDuplicate(const TXLSCellItem& cell) {
    if (cell.IsNumber())
        return std::ranges::equal_range(Values(), cell.Float()).size() > 1;
    if (!FCounts) {
        FCounts.emplace();
        ForEachCell([&](const TXLSCellItem& other) {
            if (!other.IsNumber())
                ++(*FCounts)[KeyOf(other)];
        });
    }
    return FCounts->value(KeyOf(cell)) > 1;
}

// A cell that lies in several of the areas counts once.
void TXLSRuleStatistics::ForEachCell(const std::function<void(const TXLSCellItem&)>& visit) const {
    const TXLSCellArea extent = FAreas.TotExtent();
    TBaseCellAreas waiting = FAreas;
    std::ranges::sort(waiting, std::greater(), &TXLSCellArea::Row1);
    TBaseCellAreas open;
    int openRow = -1;
    FCells.ForEachCell(extent, [&](int row, const TXLSCellItem& cell) {
        if (std::exchange(openRow, row) != row) {
            for (; !waiting.empty() && waiting.back().Row1 <= row; waiting.pop_back())
                open.Add(waiting.back());
            std::erase_if(open, [&](const TXLSCellArea& area) { return area.Row2 < row; });
        }
        if (open.CellInAreas(cell.Col(), row) >= 0)
            visit(cell);
    });
}

QString TXLSRuleStatistics::KeyOf(const TXLSCellItem& cell) const {
    return QString::asprintf("%d %d %d ", int(cell.ValueType()), cell.Boolean(), int(cell.Error())) +
           FCells.GetString(cell).toString().toCaseFolded();
}
