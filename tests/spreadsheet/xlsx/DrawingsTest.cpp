#include "spreadsheet/drawingml/XPGDocXLSXChart.h"
#include "tests/spreadsheet/xlsx/TestWorkbook.h"

namespace {

QByteArray Drawing(const QByteArray& anchors) {
    return "<xdr:wsDr XMLNS>" + anchors + "</xdr:wsDr>";
}

QByteArray Picture(const QByteArray& id) {
    return "<xdr:oneCellAnchor><xdr:from><xdr:col>3</xdr:col></xdr:from><xdr:ext cx='100' "
           "cy='200'/><xdr:pic><xdr:blipFill>"
           "<a:blip r:embed='" +
           id + "'/><a:srcRect l='25000'/></xdr:blipFill></xdr:pic></xdr:oneCellAnchor>";
}

TXLSDrawingObject LoadShape(const QByteArray& content) {
    TTestWorkbook book;
    book.Sheet("<drawing r:id='drawing'/>");
    book.Attach("one.xml", "drawing",
                Drawing("<xdr:twoCellAnchor><xdr:sp>" + content + "</xdr:sp></xdr:twoCellAnchor>"));
    return book.Load().Drawing.at(0);
}

} // namespace

TEST(XlsxDrawings, EachFindTheirOwnPicturesAndCharts) {
    TTestWorkbook book;
    for (const QString name : {"one", "two"}) {
        book.Part(name + ".xml", "<worksheet XMLNS><drawing r:id='d'/></worksheet>")
            .Link(name + ".xml", "d", "drawing", "d" + name);
        book.Part(name + ".png", name.toUtf8()).Link("d" + name, "rId1", "image", name + ".png");
    }
    book.Part("done", Drawing("<xdr:absoluteAnchor><xdr:pos x='5' "
                              "y='6'/><xdr:graphicFrame><a:graphic><a:graphicData><c:chart r:id='chart'/>"
                              "</a:graphicData></a:graphic></xdr:graphicFrame></xdr:absoluteAnchor>" +
                              Picture("rId1")));
    book.Attach("done", "chart",
                "<c:chartSpace XMLNS><c:chart><c:plotArea><c:barChart><c:ser><c:val><c:numRef><c:f>One!$A$1</c:f>"
                "</c:numRef></c:val></c:ser></c:barChart></c:plotArea></c:chart></c:chartSpace>");
    book.Part("dtwo", Drawing(Picture("rId2") + Picture("rId1"))).Link("dtwo", "rId2", "image", "lost.png");

    const TXc12Drawing& first = book.Load().Drawing;
    EXPECT_EQ(first.at(0).Chart->FirstBarSeries().Values, "One!$A$1");
    EXPECT_EQ(first[0].Anchor.From.RowOff, 6);
    EXPECT_EQ(std::tuple(first.at(1).Anchor.From.Col, first[1].Anchor.Height, first[1].Fill.Picture.Crop.Left),
              std::tuple(3, 200, 0.25));
    EXPECT_EQ(book.Images.Find(first[1].Fill.Picture.Image)->Image(), "one");
    ASSERT_EQ(book.Worksheets[1].Drawing.size(), 1u);
    EXPECT_EQ(book.Images.Find(book.Worksheets[1].Drawing[0].Fill.Picture.Image)->Image(), "two");
}

TEST(XlsxDrawings, NameEachChartWhosePartIsMissingOrDamaged) {
    const auto frame = [](const QByteArray& data) {
        return "<xdr:absoluteAnchor><xdr:pos x='0' y='0'/><xdr:graphicFrame><a:graphic><a:graphicData>" + data +
               "</a:graphicData></a:graphic></xdr:graphicFrame></xdr:absoluteAnchor>";
    };
    QByteArray anchors;
    for (const char* id : {"sound", "broken", "lost", "unlinked", "image"})
        anchors += frame(QByteArray("<c:chart r:id='") + id + "'/>");
    TTestWorkbook book;
    book.Sheet("<drawing r:id='drawing'/>");
    book.Attach("one.xml", "drawing", Drawing(anchors + frame("")));
    book.Part("sound.xml", "<c:chartSpace XMLNS><c:chart/></c:chartSpace>")
        .Link("drawing.xml", "sound", "chart", "sound.xml");
    book.Part("broken.xml", "<c:chartSpace XMLNS><c:chart></c:chartSpace>")
        .Link("drawing.xml", "broken", "chart", "broken.xml");
    book.Link("drawing.xml", "lost", "chart", "lost.xml").Link("drawing.xml", "image", "image", "sound.xml");
    const TXc12Drawing& drawing = book.Load().Drawing;
    EXPECT_EQ(book.LeftOut.join(' '), "broken.xml lost.xml unlinked sound.xml");
    ASSERT_EQ(drawing.size(), 2u);
    EXPECT_TRUE(drawing[0].Chart && drawing[0].Chart->ChartSpace());
}

TEST(XlsxDrawings, NameTheMissingDrawingsAndPicturesByTheirPlaceInThePackage) {
    TTestWorkbook book;
    book.Book("", "<sheet name='Three' r:id='three'/>");
    book.Link("book.xml", "three", "worksheet", "sheets/three.xml");
    book.Part("sheets/three.xml", "<worksheet XMLNS><drawing r:id='gone'/></worksheet>")
        .Link("sheets/three.xml", "gone", "drawing", "../drawings/gone.xml");
    book.Sheet("<drawing r:id='d'/>");
    book.Link("one.xml", "d", "drawing", "art/d.xml");
    book.Part("art/d.xml", Drawing(Picture("lost") + Picture("kept")))
        .Link("art/d.xml", "lost", "image", "../media/lost.png")
        .Link("art/d.xml", "kept", "image", "kept.png");
    book.Part("art/kept.png", "png");
    // The picture that has its image stays.
    EXPECT_EQ(book.Load().Drawing.size(), 1u);
    EXPECT_EQ(book.LeftOut.join(' '), "media/lost.png drawings/gone.xml");
}

TEST(XlsxDrawings, HoldTextBoxesWithTheirLook) {
    const TXLSDrawingObject box =
        LoadShape("<xdr:nvSpPr><xdr:cNvPr id='2' name='Box'/><xdr:cNvSpPr "
                  "txBox='1'/></xdr:nvSpPr><xdr:spPr><a:prstGeom prst='roundRect'/><a:noFill/>"
                  "<a:ln w='25400'><a:prstDash val='sysDot'/></a:ln></xdr:spPr><xdr:style><a:lnRef "
                  "idx='1'><a:schemeClr val='accent3'/></a:lnRef>"
                  "<a:fillRef idx='1'/></xdr:style><xdr:txBody><a:bodyPr anchor='ctr'/><a:p><a:pPr "
                  "algn='r'/><a:r><a:rPr sz='1400' b='1'/><a:t>a</a:t></a:r>"
                  "<a:br/><a:fld><a:t>b</a:t></a:fld></a:p><a:p><a:r><a:t>c</a:t></a:r></a:p></xdr:txBody>");
    EXPECT_EQ(std::tuple(box.Kind, box.Name, box.ShapeType, box.Fill.FillType),
              std::tuple(TXLSDrawingKind::TextBox, "Box", "roundRect", xdftNone));
    EXPECT_EQ(std::tuple(box.Line->Width, box.Line->DashType, box.Line->Color.Color),
              std::tuple(2.0, "sysDot", MakeXc12ThemeColor(cscAccent3)));
    EXPECT_EQ(box.Body.PlainText(), "a\rb\rc");
    EXPECT_EQ(std::tuple(box.Body.Anchor, box.Body.Paras[0].Align, box.Body.Paras[0].Runs[0].Font.Size),
              std::tuple(xdtanCentre, xdtaRight, 14.0));
}

TEST(XlsxDrawings, ResolveEveryModelOfColour) {
    const std::tuple<QByteArray, uint32_t, double> cases[] = {
        {"<a:srgbClr val='123456'><a:alpha val='25000'/></a:srgbClr>", 0x123456, 0.75},
        {"<a:hslClr hue='7200000' sat='100000' lum='20000'/>", 0x006600, 0},
        {"<a:prstClr val='dkGreen'/>", 0x006400, 0},
        {"<a:sysClr val='windowText'/>", 0x000000, 0},
        {"<a:schemeClr val='bg1'><a:lumMod val='85000'/></a:schemeClr>", 0xD9D9D9, 0},
        {"<a:schemeClr val='accent1'><a:lumMod val='60000'/><a:lumOff val='40000'/></a:schemeClr>", 0x95B3D7, 0},
    };
    for (const auto& [color, rgb, transparency] : cases) {
        const TXLSDrwColor read =
            LoadShape("<xdr:spPr><a:prstGeom/><a:solidFill>" + color + "</a:solidFill></xdr:spPr>").Fill.Color;
        EXPECT_EQ(std::tuple(TXc12Palette().Xc12ColorToRRGGBB(read.Color), read.Transparency),
                  std::tuple(rgb, transparency))
            << color.data();
    }
}
