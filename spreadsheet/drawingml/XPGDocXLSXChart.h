#pragma once

#include "base/ZipReader.h"

class TOPCWriter;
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

    /// Adds the chart to the package as the part `name`, with its style and colour trees as parts related to it where
    /// it has them. False, and nothing added, when the chart part is missing or damaged.
    bool Save(TOPCWriter& package, const QString& name);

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
