#include "base/ByteWriter.h"
#include "spreadsheet/engine/drawing/DrawingEditors.h"
#include "tests/spreadsheet/engine/EngineTest.h"

using Drawing = TEngineTest;

TEST_F(Drawing, IsPlacedByColumnsAndRows) {
    QImage image(100, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    image.save(Folder.Path("red.bmp"));
    const TXLSDrawing drawing = Sheet().Drawing();
    Sheet().Columns()[2].SetHidden(true);
    TXLSDrawingObject& picture = *drawing.InsertImage(Folder.Path("red.bmp"), {.Col = 1, .ColFraction = 0.5});
    EXPECT_EQ(drawing.Place(picture).Cells, Area("B1:E2"));
    EXPECT_EQ(drawing.Place(picture).ToOffset, QPoint(4, 10));
    EXPECT_EQ(drawing.CreateBitmap(picture).pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(drawing.Offsets(*picture.Anchor.To), QPointF(4.0 / 64, 0.5));
    EXPECT_EQ(drawing.FindTopLeft(TXLSDrawingKind::Image, 1, 0), &picture);
    drawing.EditImage(picture).Scale(2);
    EXPECT_EQ(drawing.GetShapePixelSize(picture), QSize(200, 60));
    EXPECT_FALSE(drawing.InsertImage("broken.png", "junk", {}));

    TXLSDrawingObject& box = drawing.InsertTextBox("hello", Area("A5:B7"));
    EXPECT_EQ(drawing.Find(TXLSDrawingKind::TextBox, 0, 5), &box);
    box.Anchor = {.From = {.ColOff = -5, .RowOff = 50 * 9525}, .Width = INT64_MAX, .Height = 9525};
    EXPECT_EQ(drawing.Place(box).Cells.Row1, 2);
}

TEST_F(Drawing, TakesMetafilesByTheSizeInTheirHeaders) {
    const QByteArray emf = QByteArray(24, 0) + TByteWriter().U32(-1270).U32(0).U32(3810).U32(2540).Take() + " EMF";
    const QByteArray wmf = QByteArray::fromHex("d7cdc69a 0000 0000 0000 d002 a005 a005");
    const TXLSDrawing drawing = Sheet().Drawing();
    EXPECT_EQ(drawing.GetShapePixelSize(*drawing.InsertImage("a.wmf", wmf, {})), QSize(48, 96));
    EXPECT_FALSE(drawing.InsertImage("b.wmf", wmf.chopped(1), {}));
    TXLSDrawingObject& picture = *drawing.InsertImage("a.EMF", emf, {});
    drawing.SaveToFile(picture, Folder.Path("saved"));
    EXPECT_EQ(Content(Folder.Path("saved.emf")), emf);

    TXLSDrawingEditorImage editor = drawing.EditImage(picture);
    editor.SetInchWidth(1);
    EXPECT_EQ(drawing.GetShapePixelSize(picture), QSize(96, 48));
    editor.KeepAspect = false;
    editor.SetCmHeight(5.08);
    EXPECT_EQ(drawing.GetShapePixelSize(picture), QSize(96, 192));
    EXPECT_EQ(editor.OriginalWidth(), 192);
    EXPECT_THROW(drawing.EditShape(picture), EError);
    EXPECT_THROW(drawing.EditTextBox(picture), EError);
}

TEST_F(Drawing, ColoursAreReadAsTheyWereGiven) {
    const TXLSDrawing drawing = Sheet().Drawing();
    const TXLSDrwFillChoice fill = drawing.EditShape(drawing.InsertShape("rect", {}, {2, 2}))->Fill();
    EXPECT_THROW(fill.AsSolid(), EError);
    fill.SetFillType(xdftSolid);
    const TXLSDrwColorEditor color = fill.AsSolid();
    EXPECT_EQ(color.AsScheme(), Dml::TST_SchemeColorVal::stscvAccent1);
    color.SetAsARGB(0xFF123456);
    EXPECT_EQ(color.AsARGB(), 0xFF4F81BD);
    color.SetAsPreset(Dml::TST_PresetColorVal::stpcvDkGreen);
    EXPECT_EQ(color.AsRGB(), 0x006400u);
    EXPECT_EQ(color.AsPreset(), Dml::TST_PresetColorVal::stpcvDkGreen);
    EXPECT_THROW(color.AsScheme(), EError);
    color.SetAsHSL(0x55FF40);
    EXPECT_EQ(color.AsRGB(), 0x008000u);
    EXPECT_EQ(color.AsHSL(), 0x55FF40u);
    color.SetAsSystem(Dml::TST_SystemColorVal::stscvWindowText);
    EXPECT_EQ(color.AsSystem(), Dml::TST_SystemColorVal::stscvWindowText);
}

TEST_F(Drawing, ShapesTakeGradientsPicturesAndArrows) {
    const TXLSDrawing drawing = Sheet().Drawing();
    TXLSDrawingObject& object = drawing.InsertShape("flowChartConnector", {}, {2, 2});
    const TXLSDrwShapeProperies shape = *drawing.EditShape(object);
    shape.Fill().SetFillType(xdftGradient);
    TXLSDrwFillGradient& gradient = shape.Fill().AsGradient();
    EXPECT_EQ(gradient.Stops.at(1).StopPosition, 0.5);
    gradient.SetDirection(xdgfdBottomLeft);
    EXPECT_EQ(gradient.Angle, 315);

    shape.Fill().SetFillType(xdftPicture);
    const int picture = Book.Manager().Images.Add("bytes", x12itPNG);
    EXPECT_TRUE(shape.Fill().LoadPicture("Image1.png"));
    EXPECT_FALSE(shape.Fill().LoadPicture(Folder.Write("a.txt", "text")));
    EXPECT_EQ(shape.Fill().AsPicture().Image, picture);

    EXPECT_THROW(shape.SetHasEndArrow(true), EError);
    object.ShapeType = "line";
    shape.SetHasEndArrow(true);
    EXPECT_TRUE(shape.Line()->EndArrow && !shape.Line()->BeginArrow);
    shape.SetHasLine(false);
    EXPECT_FALSE(shape.Line());
}

TEST_F(Drawing, TextAndSeriesAreEditedInPlace) {
    const TXLSDrawing drawing = Sheet().Drawing();
    TXLSDrwTextBody& body = *drawing.EditTextBox(drawing.InsertTextBox("a", Area("A1:B2")));
    body.Paras[0].Runs[0].Font.Bold = true;
    body.AddLineBreak();
    body.AddText("b");
    EXPECT_EQ(drawing.TextBoxPlainText(0), "a\rb");
    EXPECT_TRUE(body.LastFont().Bold);

    TXLSDrawingObject chart{TXLSDrawingKind::Chart};
    drawing.EditChart(chart).Values = "Sheet1!$A$1:$A$3";
    EXPECT_EQ(drawing.EditChart(chart).Values, "Sheet1!$A$1:$A$3");
}
