#include "image/core/render/Canvas.h"
#include "image/core/render/PrintLog.h"
#include "image/io/print/ThumbnailSheet.h"
#include "image/io/vector/Annotations.h"
#include "tests/image/io/library/LibraryTest.h"

#include <QPdfWriter>

namespace {

class Printing : public TLibraryTest {
protected:
    /// The grey levels at one point of every printed page, counted in tenths of an inch.
    QByteArray Printed(QPoint at, const std::function<void(QPainter&)>& print) {
        {
            QPdfWriter printer(Folder.Path("a.pdf"));
            printer.setPageLayout({QPageSize(QPageSize::Letter), QPageLayout::Portrait, {}});
            printer.setResolution(100);
            QPainter canvas(&printer);
            print(canvas);
        }
        const QString crop = QString("-gray -r 10 -W 2 -H 2 -x %1 -y %2").arg(at.x()).arg(at.y());
        return PageLevels(Folder.Write("a.pgm", RunProgram("pdftoppm", crop.split(u' ') << Folder.Path("a.pdf"))));
    }
};

using VectorLayer = TLibraryTest;

} // namespace

TEST(Canvas, DrawsOnEveryPixelFormatAndOnlyInsideItsRegion) {
    for (const TIEPixelFormat format : {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie48RGB}) {
        TIEBitmap bitmap = GrayImage({{0, 0, 0}, {0, 0, 255}}).Converted(format);
        TIECanvas(bitmap, false).fillRect(0, 0, 1, 1, Qt::white);
        TIECanvas(bitmap, QRect(QPoint(9, 0), QPoint(1, 0)), false).fillRect(2, 0, 1, 2, Qt::white);
        TIECanvas(bitmap, QRect(7, 7, 1, 1), false).fillRect(0, 0, 9, 9, Qt::white);
        TIEROIBitmap(bitmap, QRect(1, 1, 2, 1), ie24RGB).SetPixels(1, 0, BlackRGB);
        EXPECT_EQ(Levels(bitmap), (TLevels{{255, 0, 255}, {0, 0, 0}})) << int(format);
        EXPECT_EQ(bitmap.PixelFormat(), format);
    }
}

TEST(Canvas, DrawsAlphaValues) {
    TIEBitmap bitmap = SolidImage(3, 2, WhiteRGB);
    TIEROIBitmap(bitmap, QRect(2, 0, 1, 1)).SetAlpha(0, 0, 7);
    {
        TIECanvas canvas(bitmap.AlphaChannel(), false);
        canvas.SetCanvasCurrentAlpha(128);
        canvas.drawRect(0, 0, 1, 1);
    }
    EXPECT_EQ(Levels(bitmap.AlphaChannel()), (TLevels{{128, 128, 7}, {128, 128, 255}}));
}

TEST_F(VectorLayer, TravelsInATiffFileAsEitherKindOfAnnotation) {
    const TRGB red = PackRGB(255, 0, 0);
    const TDavadOvVect drawn{{
        {.Kind = iekLINE, .Points = QPolygon({{30, 8}, {22, 1}}), .PenColor = red, .PenWidth = 3, .Transparency = 127},
        {.Kind = iekBOX, .Rect = {1, 1, 8, 8}, .PenWidth = 2},
        {.Kind = iekBOX, .Rect = {4, 4, 8, 8}, .PenColor = {}, .BrushColor = red, .BoxHighlight = true},
        {.Kind = iekBITMAP, .Rect = {14, 0, 4, 4}, .Bitmap = SolidImage(1, 1, GrayRGB(77))},
        {.Kind = iekMEMO, .Rect = {0, 14, 40, 26}, .BrushColor = red, .Text = "é\nH", .Font = {"Arial", 10, true}},
    }};
    TIEBitmap expected = IO.IEBitmap() = SolidImage(40, 40, GrayRGB(200));
    drawn.DrawObjectsToBitmap(expected, false);
    CopyFromTDavadOvVect(IO.Params.ImagingAnnot, drawn);
    CopyFromTDavadOvVect(IO.Params.DavadOvAnnot, drawn);
    const QString path = Folder.Path("a.tif");
    ASSERT_TRUE(IO.SaveToFile(path) && IO.LoadFromFile(path));
    EXPECT_TRUE(TIFFContainsDavadOvAnnot(path, 0));

    const std::vector<TIEImagingObject>& marks = IO.Params.ImagingAnnot.Objects;
    ASSERT_EQ(marks.size(), 5u);
    EXPECT_TRUE(marks[0].points == QPolygon({{8, 7}, {0, 0}}));
    EXPECT_EQ(std::tuple(marks[4].attrib.FontHeight, marks[4].text), std::tuple(-75, QByteArray("é\r\nH")));
    TIEBitmap byMarks = IO.IEBitmap();
    DrawToBitmap(IO.Params.ImagingAnnot, byMarks, false);
    DrawToBitmap(IO.Params.DavadOvAnnot, IO.IEBitmap(), false);
    EXPECT_EQ(MeanDifference(byMarks, expected), 0);
    EXPECT_EQ(MeanDifference(IO.IEBitmap(), expected), 0);
}

TEST_F(Printing, PutsEachChosenImageOnAPage) {
    AddPages({10, 0, 30});
    Pages.MultiSelectedImages = {2, 0};
    SetPrintLogFile(Folder.Path("log"));
    EXPECT_EQ(Printed({40, 55}, [&](QPainter& canvas) { PrintImage(Pages, IEM_SELECTED_IMAGES, canvas); }), "10 30");
    SetPrintLogFile({});
    EXPECT_EQ(ReadFile(Folder.Path("log")).count(" : TIEBitmap.RenderToCanvas: end\n"), 2);
    const TPrintLayout corner{
        .VerticalPos = ievBottom, .HorizontalPos = iehRight, .Size = iesSpecifiedSize, .SpecSize = {1, 1}};
    EXPECT_EQ(Printed({70, 95}, [&](QPainter& canvas) { PrintImage(Pages, 1, canvas, corner); }), "0");
}

TEST_F(Printing, LaysThumbnailsOutOnAsManySheetsAsTheyNeed) {
    AddPages({10, 20, 30, 40, 50, 60, 70});
    TThumbnailSheet sheet{.Space = {0.25, 0.25}, .Margins = {0.5, 0.5, 0.5, 0.5}};
    EXPECT_EQ(sheet.Cell({8.5, 11}, 5), QRectF(4.375, 22 / 3.0, 3.625, 19 / 6.0));
    EXPECT_EQ(Printed({20, 20}, [&](QPainter& canvas) { EXPECT_TRUE(sheet.PrintImages(Pages, canvas)); }), "10 70");

    const QPdfWriter printer(Folder.Path("unused.pdf"));
    const TIEBitmap second = sheet.PreviewPrintImages(Pages, {205, 205}, printer, 1);
    EXPECT_EQ(std::tuple(second.Height(), second.GetPixels(35, 35).r, second.GetPixels(105, 35).r),
              std::tuple(200, 70, 255));

    sheet = {.Columns = 3, .Rows = 1, .DrawBox = false};
    ASSERT_TRUE(sheet.PrintImagesToFile(Pages, Folder.Path("sheet.png"), {60, 15}));
    EXPECT_EQ(PageLevels(Folder.Path("sheet*.png")), "10 40 70");
    EXPECT_TRUE(QFile::exists(Folder.Path("sheet_3.png")));
    EXPECT_FALSE(sheet.PrintImagesToFile(Pages, "a.xyz", {60, 15}));
    EXPECT_EQ(Pages.LastError(), "Unable to save to a.xyz");
}
