#include "spreadsheet/drawingml/XPGDocXLSXChart.h"

#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"
#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"
#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/ooxml/XpgSimpleDOM.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"
#include "spreadsheet/ooxml/package/OPCWriter.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using namespace DmlChart;

namespace {

/// The chart of a drawing whose package is gone by the time it is asked for.
std::shared_ptr<TXPGDocXLSXChart> OpenChart(const QByteArray& content, const QString& target = "chart.xml") {
    const QByteArray archive =
        TPackageBuilder()
            .Part("drawing.xml",
                  "<xdr:wsDr XMLNS><xdr:twoCellAnchor><xdr:graphicFrame><a:graphic><a:graphicData>"
                  "<c:chart r:id='c'/></a:graphicData></a:graphic></xdr:graphicFrame></xdr:twoCellAnchor></xdr:wsDr>")
            .Part("chart.xml", "<c:chartSpace XMLNS>" + content + "</c:chartSpace>")
            .Part("style.xml", "<style/>")
            .Link("", "d", "drawing", "drawing.xml")
            .Link("drawing.xml", "c", "chart", target)
            .Link("chart.xml", "s", "chartStyle", "style.xml")
            .Finish();
    TOPCContainer package(AsBytes(archive));
    TXPGDocXLSXDrawing drawing;
    TXc12GraphicImages images;
    drawing.Load(package, package.Items(package.Root()).front(), images);
    return drawing.WsDr.Anchors[0].Objects().GraphicFrame->Graphic->GraphicData->Chart;
}

TCT_PlotArea ReadPlot(const QByteArray& content) {
    const auto chart = OpenChart("<c:chart><c:plotArea>" + content + "</c:plotArea></c:chart>");
    return std::move(chart->ChartSpace()->Chart.Create().PlotArea.Create());
}

} // namespace

TEST(Chart, ReadsSeriesWithTheirReferencesAndCaches) {
    const TCT_PlotArea plot = ReadPlot(
        "<c:barChart><c:barDir val='diagonal'/><c:grouping val='stacked'/><c:ser><c:idx "
        "val='4'/><c:tx><c:v>Sales</c:v></c:tx>"
        "<c:dLbls><c:dLbl><c:showVal val='0'/></c:dLbl><c:separator>, </c:separator></c:dLbls>"
        "<c:trendline><c:trendlineType val='poly'/></c:trendline><c:errBars><c:val val='0.5'/></c:errBars>"
        "<c:cat><c:multiLvlStrRef><c:multiLvlStrCache><c:lvl/><c:lvl/></c:multiLvlStrCache></c:multiLvlStrRef></c:cat>"
        "<c:val><c:numRef><c:f>'A&amp;B'!$B$1:$B$3</c:f><c:numCache><c:pt idx='2'><c:v>1.5E+3</c:v></c:pt></c:numCache>"
        "</c:numRef></c:val></c:ser><c:gapWidth val='80%'/><c:axId val='4000000000'/></c:barChart>");
    const TCT_BarChart& bars = plot.BarChartXpgList[0];
    EXPECT_EQ(bars.EG_BarChartShared.BarDir->Val, TST_BarDir::stbdCol);
    EXPECT_EQ(bars.EG_BarChartShared.Grouping->Val, TST_BarGrouping::stbgStacked);
    EXPECT_EQ(std::tuple(bars.GapWidth->Val, bars.AxIdXpgList[0].Val), std::tuple(80, 4000000000));
    const TCT_BarSer& series = bars.EG_BarChartShared.Series[0];
    EXPECT_EQ(series.EG_SerShared.Tx->V, "Sales");
    EXPECT_EQ(series.DLbls->DLblXpgList[0].Group_DLbl.EG_DLblShared.ShowVal->Val, false);
    EXPECT_EQ(series.DLbls->Group_DLbls.EG_DLblShared.Separator, ", ");
    EXPECT_EQ(series.TrendlineXpgList[0].TrendlineType->Val, TST_TrendlineType::stttPoly);
    EXPECT_EQ(series.ErrBars->Val->Val, 0.5);
    EXPECT_EQ(series.Cat->MultiLvlStrRef->MultiLvlStrCache->LvlXpgList.Count(), 2);
    EXPECT_EQ(series.Val->NumRef->F, "'A&B'!$B$1:$B$3");
    EXPECT_EQ(series.Val->NumRef->NumCache->PtXpgList[0].Idx, 2);
    EXPECT_EQ(series.Val->NumRef->NumCache->PtXpgList[0].V, "1.5E+3");
}

TEST(Chart, CombinesGroupsAndAxesInOnePlot) {
    const TCT_PlotArea plot = ReadPlot(
        "<c:layout><c:manualLayout><c:x val='0.25'/></c:manualLayout></c:layout>"
        "<c:lineChart><c:ser><c:marker><c:symbol val='star'/></c:marker></c:ser><c:marker val='1'/></c:lineChart>"
        "<c:doughnutChart><c:ser/><c:ser/><c:holeSize val='50'/></c:doughnutChart>"
        "<c:bubbleChart><c:ser><c:bubble3D val='1'/></c:ser></c:bubbleChart>"
        "<c:valAx><c:scaling><c:max val='9'/></c:scaling><c:majorGridlines/><c:crossBetween val='midCat'/></c:valAx>");
    EXPECT_EQ(plot.Layout->Prepare({0, 0.5, 1, 1}), QRectF(0.25, 0.5, 1, 1));
    EXPECT_EQ(plot.LineChartXpgList[0].EG_LineChartShared.Ser[0].Marker->Symbol->Val, TST_MarkerStyle::stmsStar);
    EXPECT_EQ(plot.LineChartXpgList[0].Marker->Val, true);
    EXPECT_EQ(plot.DoughnutChartXpgList[0].EG_PieChartShared.Ser.Count(), 2);
    EXPECT_EQ(plot.BubbleChartXpgList[0].SerXpgList[0].Bubble3D->Val, true);
    EXPECT_EQ(plot.ValAxXpgList[0].EG_AxShared.Scaling.Max->Val, 9);
    EXPECT_TRUE(plot.ValAxXpgList[0].EG_AxShared.MajorGridlines);
    EXPECT_EQ(plot.ValAxXpgList[0].CrossBetween->Val, TST_CrossBetween::stcbMidCat);
}

TEST(Chart, ReadsWhatSurroundsThePlot) {
    const auto chart = OpenChart(
        "<c:clrMapOvr bg1='lt1'/><c:chart><c:title><c:tx><c:rich><a:p><a:r><a:t>Title</a:t></a:r></a:p></c:rich></c:tx>"
        "</c:title><c:view3D><c:rotX val='-20'/></c:view3D><c:floor/><c:legend><c:legendPos "
        "val='t'/></c:legend></c:chart>"
        "<c:printSettings><c:pageMargins l='0.7'/></c:printSettings>"
        "<c:extLst><c:ext uri='u'><later b='1'><deeper/></later></c:ext></c:extLst>");
    const TCT_ChartSpace& space = *chart->ChartSpace();
    EXPECT_EQ(space.ClrMapOvr->Bg1, Dml::TST_ColorSchemeIndex::stcsiLt1);
    EXPECT_EQ(space.Chart->Title->Tx->Rich->AsPlainText(), "Title");
    EXPECT_EQ(std::tuple(space.Chart->View3D->RotX->Val, space.Chart->View3D->Perspective->Val), std::tuple(-20, 30));
    EXPECT_EQ(space.Chart->Legend->LegendPos->Val, TST_LegendPos::stlpT);
    EXPECT_EQ(space.PrintSettings->PageMargins->L, 0.7);
    EXPECT_EQ(space.ExtLst->ExtXpgList[0].AnyElements.Count(), 1);
    EXPECT_TRUE(chart->Style()->Root.Find(u"style") && !chart->Colors());
}

TEST(Chart, AMissingOrDamagedPartCostsOnlyThatChart) {
    EXPECT_EQ(OpenChart("", "elsewhere.xml"), nullptr);
    EXPECT_EQ(OpenChart("<c:chart>")->ChartSpace(), nullptr);
}

TEST(Chart, SavesItselfWithItsStylesIntoNewPartsThatTheDrawingRefersTo) {
    const QByteArray archive =
        TPackageBuilder()
            .Part("drawing.xml",
                  "<xdr:wsDr XMLNS><xdr:twoCellAnchor><xdr:graphicFrame><a:graphic><a:graphicData "
                  "uri='http://schemas.openxmlformats.org/drawingml/2006/chart'><c:chart r:id='old'/></a:graphicData>"
                  "</a:graphic></xdr:graphicFrame></xdr:twoCellAnchor></xdr:wsDr>")
            .Part("chart.xml",
                  "<c:chartSpace XMLNS><c:chart><c:plotArea><c:barChart><c:ser><c:idx val='0'/>"
                  "<c:order val='0'/><c:tx><c:v/></c:tx><c:spPr><a:prstGeom "
                  "prst='unlisted'/></c:spPr><c:cat><c:strRef><c:f>A1:A2</c:f></c:strRef></c:cat><c:val><c:numRef>"
                  "<c:f>B1:B2</c:f></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>"
                  "</c:chartSpace>")
            .Part("style.xml", "<cs:chartStyle xmlns:cs='http://schemas.microsoft.com/office/drawing/2012/chartStyle' "
                               "id='201'/>")
            .Part("colors.xml", "<cs:colorStyle xmlns:cs='http://schemas.microsoft.com/office/drawing/2012/"
                                "chartStyle' meth='cycle' id='10'/>")
            .Link("", "d", "drawing", "drawing.xml")
            .Link("drawing.xml", "old", "chart", "chart.xml")
            .Link("chart.xml", "s", "chartStyle", "style.xml")
            .Link("chart.xml", "c", "chartColorStyle", "colors.xml")
            .Finish();
    TOPCContainer package(AsBytes(archive));
    TXPGDocXLSXDrawing drawing;
    TXc12GraphicImages images;
    drawing.Load(package, package.Items(package.Root()).front(), images);

    TOPCWriter written;
    for (const char* name : {"xl/drawings/drawing1.xml", "xl/drawings/drawing2.xml"}) {
        drawing.Save(written, name, images);
        written.Relate({}, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing", name);
    }
    EXPECT_EQ(drawing.WsDr.Anchors[0].Objects().GraphicFrame->Graphic->GraphicData->ChartReference->R_Id, "old");

    const QByteArray saved = written.Finish();
    TOPCContainer again(AsBytes(saved));
    for (int index = 0; index < 2; ++index) {
        const TOPCItem& part = again.Items(again.Root()).at(size_t(index));
        TXPGDocXLSXDrawing read;
        read.Load(again, part, images);
        EXPECT_TRUE(read.LostCharts.isEmpty());
        const auto& data = read.WsDr.Anchors[0].Objects().GraphicFrame->Graphic->GraphicData;
        ASSERT_TRUE(data->Chart);
        const TOPCItem* chart = again.Find(part, data->ChartReference->R_Id);
        const QString number = QString::number(index + 1);
        EXPECT_EQ(chart->Name(), "xl/charts/chart" + number + ".xml");
        EXPECT_EQ(again.ContentType(*chart), OpcTypes::Chart);
        EXPECT_EQ(again.FindByType(*chart, u"chartStyle")->Name(), "xl/charts/style" + number + ".xml");
        EXPECT_EQ(again.ContentType(*again.FindByType(*chart, u"chartColorStyle")), OpcTypes::ChartColors);

        const TXLSDrwChartSeries series = data->Chart->FirstBarSeries();
        EXPECT_EQ(std::pair(series.Categories, series.Values), std::pair(QString("A1:A2"), QString("B1:B2")));
        EXPECT_EQ(data->Chart->Style()->Root.Items().front()->QName, "cs:chartStyle");
        EXPECT_EQ(data->Chart->Colors()->Root.Items().front()->Attributes.FindValue(u"meth"), "cycle");
    }
}

TEST(Chart, WritesTheElementsTheSchemaRequiresAlsoWhereTheyAreEmpty) {
    // Other programs refuse a run without its text, a point without its value, a reference without its formula, a
    // name without either, and a shape without a value that they know.
    const auto chart =
        OpenChart("<c:chart><c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t></a:t></a:r></a:p>"
                  "</c:rich></c:tx></c:title><c:plotArea><c:barChart><c:ser><c:idx val='0'/>"
                  "<c:order val='0'/><c:tx><c:v/></c:tx><c:spPr><a:prstGeom "
                  "prst='unlisted'/></c:spPr><c:cat><c:strRef><c:f></c:f><c:strCache><c:ptCount val='1'/>"
                  "<c:pt idx='0'><c:v></c:v></c:pt></c:strCache></c:strRef></c:cat><c:val><c:numRef>"
                  "<c:f/></c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart>");
    ASSERT_TRUE(chart->ChartSpace());
    const QString written =
        QString::fromUtf8(TXPGWriter::Write(*chart->ChartSpace(), TXpgNamespace::Chart, "chartSpace"));
    for (const char* part : {"<a:r><a:t></a:t></a:r>", "<strRef><f></f>", "<pt idx=\"0\"><v></v></pt>",
                             "<numRef><f></f></numRef>", "<tx><v></v></tx>", "<a:prstGeom prst=\"line\"/>"})
        EXPECT_TRUE(written.contains(QLatin1String(part))) << part << "\n" << written.toStdString();
}
