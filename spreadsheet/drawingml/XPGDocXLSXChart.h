#pragma once

#include "base/ZipReader.h"

struct TXLSDrwChartSeries;
struct TXpgSimpleDOM;

namespace DmlChart {
struct TCT_ChartSpace;
}

/// One chart of a workbook. Each of its parts stays compressed until it is first asked for.
class TXPGDocXLSXChart {
public:
    explicit TXPGDocXLSXChart(TPackedZipEntry part);
    ~TXPGDocXLSXChart();

    void AddStyle(TPackedZipEntry part);
    void AddColors(TPackedZipEntry part);

    // Null when the part is missing or damaged.
    DmlChart::TCT_ChartSpace* ChartSpace();
    TXpgSimpleDOM* Style();
    TXpgSimpleDOM* Colors();

    /// The references of the first series of the first bar chart; empty when there is none.
    TXLSDrwChartSeries FirstBarSeries();

private:
    template <class TTree> struct TLazyPart {
        std::optional<TPackedZipEntry> Unread;
        std::unique_ptr<TTree> Tree;

        TTree* Get();
    };

    TLazyPart<DmlChart::TCT_ChartSpace> FChartSpace;
    TLazyPart<TXpgSimpleDOM> FStyle;
    TLazyPart<TXpgSimpleDOM> FColors;
};
