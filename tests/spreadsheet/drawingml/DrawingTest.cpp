#include "spreadsheet/drawingml/XPGDocXLSXDrawing.h"

#include "spreadsheet/model/drawing/Images.h"
#include "spreadsheet/ooxml/package/OPCContainer.h"
#include "spreadsheet/ooxml/package/OPCWriter.h"
#include "tests/spreadsheet/ooxml/support/PackageBuilder.h"
#include "tests/support/Fixtures.h"

#include <gtest/gtest.h>

using namespace Dml;

namespace {

Xdr::TCT_Drawing ReadDrawing(const QByteArray& anchors) {
    const QByteArray archive = TPackageBuilder()
                                   .Part("drawing.xml", "<xdr:wsDr XMLNS>" + anchors + "</xdr:wsDr>")
                                   .Link("", "1", "drawing", "drawing.xml")
                                   .Finish();
    TOPCContainer package(AsBytes(archive));
    TXPGDocXLSXDrawing drawing;
    TXc12GraphicImages images;
    drawing.Load(package, package.Items(package.Root()).front(), images);
    return std::move(drawing.WsDr);
}

Xdr::TCT_Shape ReadShape(const QByteArray& content) {
    Xdr::TCT_Drawing drawing = ReadDrawing("<xdr:twoCellAnchor><xdr:sp>" + content + "</xdr:sp></xdr:twoCellAnchor>");
    return std::move(drawing.Anchors[0].TwoCellAnchor.Create().Objects.Sp.Create());
}

TCT_ShapeProperties ReadLook(const QByteArray& content) {
    return std::move(ReadShape("<xdr:spPr>" + content + "</xdr:spPr>").SpPr.Create());
}

} // namespace

TEST(Drawing, KeepsNegativeAndLargeCoordinates) {
    const Xdr::TCT_Drawing drawing = ReadDrawing(
        "<xdr:twoCellAnchor editAs='unlisted'><xdr:from><xdr:col>2</xdr:col><xdr:colOff>-5</xdr:colOff></xdr:from>"
        "<xdr:to><xdr:row>9</xdr:row><xdr:rowOff>3000000000</xdr:rowOff></xdr:to></xdr:twoCellAnchor>"
        "<xdr:absoluteAnchor><xdr:pos x='-1' y='5000000000'/><xdr:grpSp><xdr:pic/><xdr:cxnSp/><xdr:pic/></xdr:grpSp>"
        "</xdr:absoluteAnchor>");
    ASSERT_TRUE(drawing.HasData());
    const Xdr::TCT_TwoCellAnchor& cells = *drawing.Anchors[0].TwoCellAnchor;
    EXPECT_EQ(std::tuple(cells.From.Col, cells.From.ColOff, cells.To_.Row, cells.To_.RowOff),
              std::tuple(2, -5, 9, 3000000000));
    EXPECT_EQ(cells.EditAs, Xdr::TST_EditAs::steaTwoCell);
    const Xdr::TCT_AbsoluteAnchor& fixed = *drawing.Anchors[1].AbsoluteAnchor;
    EXPECT_EQ(std::tuple(fixed.Pos->X, fixed.Pos->Y), std::tuple(-1, 5000000000));
    EXPECT_EQ(fixed.Objects.GrpSp->PicXpgList.Count(), 2);
}

TEST(Drawing, SkipsANamelessElement) {
    const Xdr::TCT_Drawing drawing = ReadDrawing("<xdr:twoCellAnchor><xdr:/><xdr:sp/></xdr:twoCellAnchor>");
    EXPECT_TRUE(drawing.Anchors[0].Objects().Sp);
}

TEST(Drawing, ReadsColoursFillsAndLines) {
    const TCT_ShapeProperties look = ReadLook(
        "<a:gradFill><a:gsLst><a:gs pos='0'><a:hslClr hue='14400000' sat='100000' lum='50000'/></a:gs>"
        "<a:gs pos='50%'><a:scrgbClr r='100000' g='50000' b='0'><a:alpha val='25%'/></a:scrgbClr></a:gs>"
        "<a:gs><a:prstClr val='unlisted'/></a:gs></a:gsLst></a:gradFill>"
        "<a:ln w='9525'><a:solidFill><a:sysClr val='3dLight'/></a:solidFill><a:round/><a:tailEnd type='oval'/></a:ln>");
    const auto& stops = look.FillProperties.GradFill->GsLst.GsXpgList;
    EXPECT_EQ(stops[0].ColorChoice.HslClr->HSL(), 0xAAFF80u);
    EXPECT_EQ(stops[1].Pos, 50000);
    EXPECT_EQ(stops[1].ColorChoice.ScrgbClr->RGB(), 0xFF8000u);
    EXPECT_EQ(stops[1].ColorChoice.ScrgbClr->ColorTransform.GetAsInteger(u"alpha"), 25000);
    EXPECT_FALSE(stops[2].ColorChoice.PrstClr->Val);
    EXPECT_EQ(look.Ln->LineFillProperties.SolidFill->ColorChoice.SysClr->Val, TST_SystemColorVal::stscv3dLight);
    EXPECT_TRUE(look.Ln->LineJoinProperties.Round);
    EXPECT_EQ(look.Ln->TailEnd->Type, TST_LineEndType::stletOval);
}

TEST(Drawing, ChangesColoursInTheUnitsOfTheFile) {
    TEG_ColorChoice color;
    CreateChoice(color, color.HslClr).SetHSL(0xAAFF00);
    EXPECT_EQ(std::tuple(color.HslClr->Hue, color.HslClr->Sat), std::tuple(14400000, 100000));
    TCT_ScRgbColor& rgb = CreateChoice(color, color.ScrgbClr);
    EXPECT_FALSE(color.HslClr);
    rgb.SetRGB(0xFF8000);
    EXPECT_EQ(std::tuple(rgb.R, rgb.G, rgb.B), std::tuple(100000, 50196, 0));
    rgb.ColorTransform.SetAsInteger(u"alpha", 1);
    rgb.ColorTransform.SetAsDouble(u"alpha", 2.5);
    EXPECT_EQ(rgb.ColorTransform.GetAsInteger(u"alpha"), 2);
}

TEST(Drawing, ReadsTextWithBulletsAndKeepsFormatsWhenRunsChange) {
    Xdr::TCT_Shape shape = ReadShape(
        "<xdr:txBody><a:bodyPr anchor='dist'/><a:p><a:pPr algn='dist'><a:lnSpc><a:spcPct val='150000'/></a:lnSpc>"
        "<a:buAutoNum type='romanUcPeriod'/><a:tabLst><a:tab pos='5'/></a:tabLst></a:pPr><a:r><a:rPr sz='2400' b='1'/>"
        "<a:t>One </a:t></a:r><a:br/><a:unknown/><a:r><a:t>_x0041_</a:t></a:r></a:p></xdr:txBody>");
    EXPECT_EQ(shape.TxBody->BodyPr->Anchor, TST_TextAnchoringType::sttatDist);
    EXPECT_EQ(shape.TxBody->AsPlainText(), "One _x0041_");
    EXPECT_EQ(shape.TxBody->MaxFontHeight(), 24);
    TCT_TextParagraph& paragraph = shape.TxBody.Create().Paras[0];
    EXPECT_EQ(paragraph.PPr->LnSpc->SpcPct->Val, 150000);
    EXPECT_EQ(paragraph.PPr->TextBullet.BuAutoNum->Type, TST_TextAutonumberScheme::sttasRomanUcPeriod);
    EXPECT_EQ(paragraph.PPr->TabLst->TabXpgList[0].Pos, 5);
    ASSERT_EQ(paragraph.TextRuns.Count(), 3);
    paragraph.TextRuns[0].ConvertToBreak();
    EXPECT_FALSE(paragraph.TextRuns[0].Run);
    paragraph.TextRuns[0].ConvertToRun();
    TCT_TextCharacterProperties copy;
    copy.AssignFont(*paragraph.TextRuns[0].Run->RPr);
    EXPECT_EQ(std::tuple(copy.Sz, copy.B, copy.I), std::tuple(2400, true, std::nullopt));
    paragraph.TextRuns[0].Run.Create().RPr.Free();
    paragraph.TextRuns.Delete(2);
    EXPECT_EQ(std::tuple(shape.TxBody->MaxFontHeight(), shape.TxBody->AsPlainText()), std::tuple(0, ""));
}

TEST(Drawing, ReadsPathsEffectsAndDepth) {
    const TCT_ShapeProperties look = ReadLook(
        "<a:custGeom><a:pathLst><a:path><a:moveTo><a:pt x='-3' y='adj1'/></a:moveTo><a:arcTo swAng='60000'/><a:close/>"
        "</a:path></a:pathLst></a:custGeom><a:blipFill><a:blip><a:duotone><a:srgbClr val='010203'/>"
        "<a:srgbClr val='FFFFFF'/></a:duotone><a:alphaMod><a:cont name='inner'/></a:alphaMod></a:blip></a:blipFill>"
        "<a:effectLst><a:outerShdw dist='9' sy='20'/></a:effectLst>"
        "<a:scene3d><a:camera prst='orthographicFront'/></a:scene3d><a:sp3d><a:bevelT h='5'/></a:sp3d>");
    const auto& commands = look.Geometry.CustGeom->PathLst->PathXpgList[0].Objects;
    EXPECT_EQ(commands[0].MoveTo->Pt->X.Number, -3);
    EXPECT_EQ(commands[0].MoveTo->Pt->Y.Guide, "adj1");
    EXPECT_EQ(commands[1].ArcTo->SwAng.Number, 60000);
    EXPECT_TRUE(commands[2].Close);
    const TCT_Blip& blip = *look.FillProperties.BlipFill->Blip;
    EXPECT_EQ(blip.Duotone->Colors[0].SrgbClr->Val.Value, 0x010203u);
    EXPECT_EQ(blip.AlphaMod->Cont->Name, "inner");
    const TCT_OuterShadowEffect& shadow = *look.EffectProperties.EffectLst->OuterShdw;
    EXPECT_EQ(std::tuple(shadow.Dist, shadow.Sx, shadow.Sy), std::tuple(9, 100000, 20));
    EXPECT_EQ(look.Scene3d->Camera->Prst, TST_PresetCameraType::stpctOrthographicFront);
    EXPECT_EQ(std::tuple(look.Sp3d->BevelT->W, look.Sp3d->BevelT->H), std::tuple(76200, 5));
}

TEST(Drawing, BoundsNestedEffectsAndReadsOn) {
    const TCT_ShapeProperties look = ReadLook("<a:effectDag>" + QByteArray("<a:cont>").repeated(400) +
                                              QByteArray("</a:cont>").repeated(400) + "</a:effectDag><a:ln w='1'/>");
    int depth = 0;
    for (auto* node = &*look.EffectProperties.EffectDag; !node->Effect.ContXpgList.IsEmpty(); ++depth)
        node = &node->Effect.ContXpgList[0];
    EXPECT_GT(depth, 10);
    EXPECT_LE(depth, Limits::MaxNesting);
    EXPECT_EQ(look.Ln->W, 1);
}

TEST(Drawing, SavedIntoANewPackageBringsItsPictures) {
    const QByteArray pic = "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id='1' name='p'><a:hlinkClick r:id='%1'/></xdr:cNvPr>"
                           "</xdr:nvPicPr><xdr:blipFill><a:blip r:embed='%1'/></xdr:blipFill></xdr:pic>";
    QByteArray anchors;
    for (const char* id : {"p", "p", "gone", "far"})
        anchors += "<xdr:absoluteAnchor>" + QByteArray(pic).replace("%1", id) + "</xdr:absoluteAnchor>";
    const QByteArray archive = TPackageBuilder()
                                   .Part("drawing.xml", "<xdr:wsDr XMLNS>" + anchors + "</xdr:wsDr>")
                                   .Part("xl/media/photo.png", "png bytes")
                                   .Link("", "1", "drawing", "drawing.xml")
                                   .Link("drawing.xml", "p", "image", "xl/media/photo.png")
                                   .Link("drawing.xml", "gone", "image", "xl/media/lost.png")
                                   .Link("drawing.xml", "far", "image", "http://example.com/far.png")
                                   .Finish();
    TOPCContainer package(AsBytes(archive));
    TXPGDocXLSXDrawing drawing;
    TXc12GraphicImages images;
    drawing.Load(package, package.Items(package.Root()).front(), images);

    TOPCWriter written;
    written.AddPart("xl/media/image1.png", "image/png", "another picture");
    drawing.Save(written, "xl/drawings/drawing1.xml", images);
    written.Relate({}, "http://schemas.openxmlformats.org/officeDocument/2006/relationships/drawing",
                   "xl/drawings/drawing1.xml");
    EXPECT_EQ(drawing.WsDr.Anchors[0].Objects().Pic->BlipFill->Blip->R_Embed, "p") << "The drawing keeps its own ids.";

    const QByteArray saved = written.Finish();
    TOPCContainer again(AsBytes(saved));
    const TOPCItem& part = again.Items(again.Root()).front();
    TXPGDocXLSXDrawing read;
    TXc12GraphicImages readImages;
    read.Load(again, part, readImages);
    QStringList ids;
    for (const Xdr::TEG_Anchor& anchor : read.WsDr.Anchors)
        ids << anchor.Objects().Pic->BlipFill->Blip->R_Embed;
    EXPECT_EQ(ids[0], ids[1]) << "A picture shown twice is one part.";
    EXPECT_EQ(ids.mid(2), QStringList({"", ""})) << "What the package cannot hold is left out.";
    EXPECT_EQ(read.WsDr.Anchors[0].Objects().Pic->NvPicPr->CNvPr->HlinkClick->R_Id, "") << "It would lead elsewhere.";
    const TOPCItem* image = again.FindPart(part, ids[0], u"image");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Name(), "xl/media/image2.png");
    EXPECT_EQ(again.ContentType(*image), "image/png");
    EXPECT_EQ(readImages.Find(read.WsDr.Anchors[0].Objects().Pic->BlipFill->Blip->Image)->Image(), "png bytes");
}
