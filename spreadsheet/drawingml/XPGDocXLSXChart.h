#pragma once

#include "base/ZipReader.h"

struct TXLSDrwChartSeries;

namespace DmlChart {
struct TCT_ChartSpace;
}

/// One chart of a workbook. Its part stays compressed until the chart is first asked for.
class TXPGDocXLSXChart {
public:
    explicit TXPGDocXLSXChart(TPackedZipEntry part);
    ~TXPGDocXLSXChart();

    /// Null when the part is damaged.
    DmlChart::TCT_ChartSpace* ChartSpace();

    /// The references of the first series of the first bar chart; empty when there is none.
    TXLSDrwChartSeries FirstBarSeries();

    /// The XML of the chart-style and colour-style parts; empty when the chart has none.
    TPackedZipEntry Style;
    TPackedZipEntry Colors;

private:
    std::optional<TPackedZipEntry> FUnread;
    std::unique_ptr<DmlChart::TCT_ChartSpace> FChartSpace;
};
