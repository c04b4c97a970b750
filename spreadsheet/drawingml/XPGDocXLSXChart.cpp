#include "spreadsheet/drawingml/XPGDocXLSXChart.h"

#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/ooxml/XpgSimpleDOM.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"
#include "spreadsheet/ooxml/package/OPCWriter.h"

#include <QRegularExpression>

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

bool TXPGDocXLSXChart::Save(TOPCWriter& package, const QString& name) {
    if (!ChartSpace())
        return false;
    package.AddPart(name, OpcTypes::Chart, TXPGWriter::Write(*ChartSpace(), TXpgNamespace::Chart, "chartSpace"));
    // Named as the chart is, in its folder: "style1.xml" and "colors1.xml" beside "chart1.xml".
    const qsizetype slash = name.lastIndexOf(u'/') + 1;
    const QString folder = name.left(slash);
    const QString number = name.mid(slash).remove(QRegularExpression(QStringLiteral("^\\D*")));
    const struct {
        TXpgSimpleDOM* Tree;
        const char* Stem;
        const char* ContentType;
        const char* Relationship;
    } trees[] = {{Style(), "style", OpcTypes::ChartStyle, OpcTypes::ChartStyleRelationship},
                 {Colors(), "colors", OpcTypes::ChartColors, OpcTypes::ChartColorsRelationship}};
    for (const auto& tree : trees) {
        if (!tree.Tree)
            continue;
        QString part = folder + tree.Stem + number;
        if (package.Contains(part))
            part = package.FreeName(folder + tree.Stem + "%1.xml");
        package.AddPart(part, tree.ContentType, tree.Tree->SaveToString());
        package.Relate(name, tree.Relationship, part);
    }
    return true;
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
