#include "spreadsheet/drawingml/XPGDocXLSXChart.h"

#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"

TXPGDocXLSXChart::TXPGDocXLSXChart(TPackedZipEntry part) : FUnread(std::move(part)) {}

TXPGDocXLSXChart::~TXPGDocXLSXChart() = default;

DmlChart::TCT_ChartSpace* TXPGDocXLSXChart::ChartSpace() {
    if (const std::optional<TPackedZipEntry> part = std::exchange(FUnread, std::nullopt)) {
        IgnoreDamage([&] {
            const QByteArray xml = part->Read();
            auto chartSpace = std::make_unique<DmlChart::TCT_ChartSpace>();
            TXpgContext context;
            TXPGReader(AsBytes(xml), context).Read(*chartSpace, TXpgNamespace::Chart, "chartSpace");
            FChartSpace = std::move(chartSpace);
        });
    }
    return FChartSpace.get();
}

TXLSDrwChartSeries TXPGDocXLSXChart::FirstBarSeries() {
    if (!ChartSpace())
        return {};
    const auto& groups = FChartSpace->Chart->PlotArea->BarChartXpgList;
    if (groups.IsEmpty() || groups[0].BarChartShared.Series.IsEmpty())
        return {};
    const DmlChart::TCT_BarSer& series = groups[0].BarChartShared.Series[0];
    return {series.Cat->NumRef ? series.Cat->NumRef->F : series.Cat->StrRef->F, series.Val->NumRef->F};
}
