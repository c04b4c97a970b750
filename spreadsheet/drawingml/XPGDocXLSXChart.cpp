#include "spreadsheet/drawingml/XPGDocXLSXChart.h"

#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/ooxml/XpgSimpleDOM.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"

namespace {

void Parse(const QByteArray& xml, DmlChart::TCT_ChartSpace& tree) {
    TXpgContext context;
    TXPGReader(AsBytes(xml), context).Read(tree, TXpgNamespace::Chart, "chartSpace");
}

void Parse(const QByteArray& xml, TXpgSimpleDOM& tree) {
    tree.LoadFromString(xml);
}

} // namespace

template <class TTree> TTree* TXPGDocXLSXChart::TLazyPart<TTree>::Get() {
    if (const std::optional<TPackedZipEntry> part = std::exchange(Unread, std::nullopt)) {
        Tree = std::make_unique<TTree>();
        if (!IgnoreDamage([&] { Parse(part->Read(), *Tree); }))
            Tree.reset();
    }
    return Tree.get();
}

TXPGDocXLSXChart::TXPGDocXLSXChart(TPackedZipEntry part) : FChartSpace{std::move(part)} {}

TXPGDocXLSXChart::~TXPGDocXLSXChart() = default;

void TXPGDocXLSXChart::AddStyle(TPackedZipEntry part) {
    FStyle.Unread = std::move(part);
}

void TXPGDocXLSXChart::AddColors(TPackedZipEntry part) {
    FColors.Unread = std::move(part);
}

DmlChart::TCT_ChartSpace* TXPGDocXLSXChart::ChartSpace() {
    return FChartSpace.Get();
}

TXpgSimpleDOM* TXPGDocXLSXChart::Style() {
    return FStyle.Get();
}

TXpgSimpleDOM* TXPGDocXLSXChart::Colors() {
    return FColors.Get();
}

TXLSDrwChartSeries TXPGDocXLSXChart::FirstBarSeries() {
    if (!ChartSpace())
        return {};
    const auto& groups = ChartSpace()->Chart->PlotArea->BarChartXpgList;
    if (groups.IsEmpty() || groups[0].EG_BarChartShared.Series.IsEmpty())
        return {};
    const DmlChart::TCT_BarSer& series = groups[0].EG_BarChartShared.Series[0];
    return {series.Cat->NumRef ? series.Cat->NumRef->F : series.Cat->StrRef->F, series.Val->NumRef->F};
}
