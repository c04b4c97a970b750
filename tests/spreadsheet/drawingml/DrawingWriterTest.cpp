#include "spreadsheet/drawingml/chart/ChartSpace.h"
#include "spreadsheet/drawingml/sheet/Anchors.h"
#include "spreadsheet/ooxml/binding/XpgReader.h"
#include "spreadsheet/ooxml/binding/XpgWriter.h"

#include <gtest/gtest.h>

namespace {

template <class T> QByteArray ReadAndWrite(const QByteArray& xml, TXpgNamespace schema, const char* rootName) {
    T root;
    TXpgContext context;
    TXPGReader(AsBytes(xml), context).Read(root, schema, rootName);
    return TXPGWriter::Write(root, schema, rootName);
}

} // namespace

TEST(DrawingWriter, WritesWhatTheSchemaRequiresAlsoAtItsDefault) {
    const QByteArray drawing =
        "<xdr:wsDr xmlns:xdr='http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing' "
        "xmlns:a='http://schemas.openxmlformats.org/drawingml/2006/main'><xdr:twoCellAnchor><xdr:from><xdr:col>0</"
        "xdr:col>"
        "<xdr:colOff>0</xdr:colOff><xdr:row>0</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:from><xdr:to><xdr:col>3</"
        "xdr:col>"
        "<xdr:colOff>0</xdr:colOff><xdr:row>9</xdr:row><xdr:rowOff>0</xdr:rowOff></xdr:to><xdr:sp><xdr:nvSpPr>"
        "<xdr:cNvPr id='0' name=''/><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x='0' y='0'/>"
        "<a:ext cx='0' cy='0'/></a:xfrm><a:gradFill><a:gsLst><a:gs pos='0'><a:scrgbClr r='0' g='0' b='0'/></a:gs>"
        "</a:gsLst></a:gradFill></xdr:spPr></xdr:sp><xdr:clientData/></xdr:twoCellAnchor></xdr:wsDr>";
    const QByteArray written = ReadAndWrite<Xdr::TCT_Drawing>(drawing, TXpgNamespace::SheetDrawing, "wsDr");
    for (const char* part : {"<from><col>0</col><colOff>0</colOff><row>0</row><rowOff>0</rowOff></from>",
                             "<cNvPr id=\"0\" name=\"\"/>", "<a:off x=\"0\" y=\"0\"/>", "<a:ext cx=\"0\" cy=\"0\"/>",
                             "<a:gs pos=\"0\"><a:scrgbClr r=\"0\" g=\"0\" b=\"0\"/></a:gs>"})
        EXPECT_TRUE(written.contains(part)) << part << "\n" << written.toStdString();
    EXPECT_EQ(ReadAndWrite<Xdr::TCT_Drawing>(written, TXpgNamespace::SheetDrawing, "wsDr"), written);

    const QByteArray chart = "<c:chartSpace xmlns:c='http://schemas.openxmlformats.org/drawingml/2006/chart'><c:chart>"
                             "<c:plotArea><c:barChart><c:ser><c:idx val='0'/><c:val><c:numRef><c:f>A1:A2</c:f>"
                             "<c:numCache><c:ptCount val='2'/><c:pt idx='0'><c:v>7</c:v></c:pt></c:numCache>"
                             "</c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>";
    const QByteArray chartWritten = ReadAndWrite<DmlChart::TCT_ChartSpace>(chart, TXpgNamespace::Chart, "chartSpace");
    for (const char* part : {"<idx val=\"0\"/>", "<pt idx=\"0\"><v>7</v></pt>", "<f>A1:A2</f>"})
        EXPECT_TRUE(chartWritten.contains(part)) << part << "\n" << chartWritten.toStdString();

    // Margins that a file left out are written as none, since all six must be there.
    const QByteArray margins = "<c:chartSpace xmlns:c='http://schemas.openxmlformats.org/drawingml/2006/chart'>"
                               "<c:printSettings><c:pageMargins l='0.7'/></c:printSettings></c:chartSpace>";
    EXPECT_TRUE(ReadAndWrite<DmlChart::TCT_ChartSpace>(margins, TXpgNamespace::Chart, "chartSpace")
                    .contains("<pageMargins l=\"0.7\" r=\"0\" t=\"0\" b=\"0\" header=\"0\" footer=\"0\"/>"));
}

TEST(DrawingWriter, LeavesOutTextsThatAreEmpty) {
    const QByteArray chart = "<c:chartSpace xmlns:c='http://schemas.openxmlformats.org/drawingml/2006/chart'><c:chart/>"
                             "<c:printSettings><c:headerFooter/><c:pageMargins b='0.75' l='0.7' r='0.7' t='0.75' "
                             "header='0.3' footer='0.3'/></c:printSettings></c:chartSpace>";
    const QByteArray written = ReadAndWrite<DmlChart::TCT_ChartSpace>(chart, TXpgNamespace::Chart, "chartSpace");
    EXPECT_FALSE(written.contains("Header>")) << written.toStdString();
    EXPECT_TRUE(written.contains("l=\"0.7\"")) << written.toStdString();
}
