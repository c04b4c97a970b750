#include "base/ZipWriter.h"
#include "richtext/chart/ChartNumbers.h"
#include "richtext/model/Picture.h"
#include "tests/richtext/Documents.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {

constexpr QRgb Red = 0xFF0000;
constexpr QRgb Blue = 0x0000FF;

/// A series of a chart part: its name, its values and, where given, the colour of its fill.
QByteArray Series(int index, const QByteArray& name, const std::vector<double>& values, const QByteArray& fill = {}) {
    QByteArray points;
    for (size_t i = 0; i < values.size(); ++i)
        points += "<c:pt idx='" + QByteArray::number(i) + "'><c:v>" + QByteArray::number(values[i]) + "</c:v></c:pt>";
    const QByteArray count = "<c:ptCount val='" + QByteArray::number(values.size()) + "'/>";
    QByteArray categories;
    for (size_t i = 0; i < values.size(); ++i)
        categories += "<c:pt idx='" + QByteArray::number(i) + "'><c:v>C" + QByteArray::number(i + 1) + "</c:v></c:pt>";
    return "<c:ser><c:idx val='" + QByteArray::number(index) + "'/><c:order val='" + QByteArray::number(index) +
           "'/><c:tx><c:strRef><c:strCache><c:ptCount val='1'/><c:pt idx='0'><c:v>" + name +
           "</c:v></c:pt></c:strCache></c:strRef></c:tx>" +
           (fill.isEmpty() ? QByteArray()
                           : "<c:spPr><a:solidFill><a:srgbClr val='" + fill + "'/></a:solidFill></c:spPr>") +
           "<c:cat><c:strRef><c:strCache>" + count + categories +
           "</c:strCache></c:strRef></c:cat><c:val><c:numRef>"
           "<c:numCache><c:formatCode>General</c:formatCode>" +
           count + points + "</c:numCache></c:numRef></c:val></c:ser>";
}

/// A chart part of one group of series, between axes that run from 0 to `most` where it has axes.
QByteArray ChartPart(const QByteArray& group, double most = 0) {
    const QByteArray axes =
        most > 0 ? "<c:catAx><c:axId val='1'/><c:scaling/><c:axPos val='b'/><c:crossAx val='2'/></c:catAx>"
                   "<c:valAx><c:axId val='2'/><c:scaling><c:max val='" +
                       QByteArray::number(most) +
                       "'/><c:min val='0'/></c:scaling><c:axPos val='l'/><c:crossAx val='1'/></c:valAx>"
                 : QByteArray();
    return "<c:chartSpace xmlns:c='c' xmlns:a='a'><c:chart><c:autoTitleDeleted val='1'/><c:plotArea>" + group + axes +
           "</c:plotArea></c:chart></c:chartSpace>";
}

/// A package whose only paragraph is a chart of `cx` by `cy` EMUs, on a page without margins, with the theme given.
QByteArray ChartDocx(const QByteArray& chart, int cx = 4572000, int cy = 2743200, const QByteArray& theme = {}) {
    TZipWriter zip;
    zip.Add("word/_rels/document.xml.rels",
            "<Relationships><Relationship Id='c1' Type='x/chart' Target='charts/chart1.xml'/><Relationship Id='t' "
            "Type='x/theme' Target='theme/theme1.xml'/></Relationships>");
    zip.Add("word/charts/chart1.xml", chart);
    if (!theme.isEmpty())
        zip.Add("word/theme/theme1.xml", theme);
    zip.Add("word/document.xml",
            "<w:document xmlns:w='w' xmlns:r='r' xmlns:wp='wp' xmlns:a='a' xmlns:c='c'><w:body><w:p><w:r><w:drawing>"
            "<wp:inline><wp:extent cx='" +
                QByteArray::number(cx) + "' cy='" + QByteArray::number(cy) +
                "'/><a:graphic><a:graphicData><c:chart r:id='c1'/></a:graphicData></a:graphic></wp:inline>"
                "</w:drawing></w:r></w:p><w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='0' w:right='0' "
                "w:bottom='0' w:left='0'/></w:sectPr></w:body></w:document>");
    return zip.Finish();
}

/// The first page of the document, at 100 pixels an inch.
QImage FirstPage(const QByteArray& file) {
    const auto document = Open(file);
    const TPagination pages(*document);
    QImage page(850, 1100, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    pages.PaintPage(painter, 0, page.rect());
    return page;
}

bool IsNear(QRgb pixel, QRgb color) {
    constexpr int Tolerance = 40;
    return std::abs(qRed(pixel) - qRed(color)) + std::abs(qGreen(pixel) - qGreen(color)) +
               std::abs(qBlue(pixel) - qBlue(color)) <
           Tolerance;
}

/// The runs of columns (or of rows, `across`) that hold the colour, each with how far it reaches.
std::vector<int> Reaches(const QImage& image, QRgb color, bool across) {
    std::vector<int> reaches;
    bool inRun = false;
    const int lines = across ? image.height() : image.width(), length = across ? image.width() : image.height();
    for (int line = 0; line < lines; ++line) {
        int count = 0;
        for (int at = 0; at < length; ++at)
            count += IsNear(across ? image.pixel(at, line) : image.pixel(line, at), color);
        if (count > 0 && !inRun)
            reaches.push_back(0);
        if (count > 0)
            reaches.back() = std::max(reaches.back(), count);
        inRun = count > 0;
    }
    return reaches;
}

} // namespace

TEST(ChartPicture, StandsBarsWhereTheirValuesSay) {
    const struct {
        const char* Direction;
        const char* Grouping;
        std::vector<double> Reds;
        std::vector<double> Blues;
    } cases[] = {
        {"col", "clustered", {1, 2, 4}, {3, 1, 2}},
        {"bar", "clustered", {4, 1, 2}, {2, 4, 1}},
        {"col", "stacked", {1, 2, 1}, {3, 1, 2}},
    };
    for (const auto& c : cases) {
        const QByteArray group = "<c:barChart><c:barDir val='" + QByteArray(c.Direction) + "'/><c:grouping val='" +
                                 c.Grouping + "'/>" + Series(0, "Red", c.Reds, "FF0000") +
                                 Series(1, "Blue", c.Blues, "0000FF") +
                                 "<c:axId val='1'/><c:axId val='2'/></c:barChart>";
        const QImage page = FirstPage(ChartDocx(ChartPart(group, 4)));
        const bool across = std::string_view(c.Direction) == "bar";
        // Bars of a value of 4 reach across the whole plot; each other value in proportion.
        const std::vector<int> reds = Reaches(page, Red, across), blues = Reaches(page, Blue, across);
        ASSERT_EQ(reds.size(), 3u) << c.Direction << c.Grouping;
        ASSERT_EQ(blues.size(), 3u) << c.Direction << c.Grouping;
        // Runs are found from the top down, where bars across have their last category.
        std::vector<double> expectedReds = c.Reds, expectedBlues = c.Blues;
        if (across) {
            std::ranges::reverse(expectedReds);
            std::ranges::reverse(expectedBlues);
        }
        const double full = *std::ranges::max_element(reds) / std::ranges::max(c.Reds);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(reds[i] / full, expectedReds[i], 0.1) << c.Direction << c.Grouping << i;
            EXPECT_NEAR(blues[i] / full, expectedBlues[i], 0.1) << c.Direction << c.Grouping << i;
        }
    }
}

TEST(ChartPicture, StandsItsPlotWhereTheFilePlacesIt) {
    // The plot without its labels in the lower right quarter; its one bar fills it.
    QByteArray part = ChartPart("<c:barChart><c:barDir val='col'/><c:gapWidth val='0'/>" +
                                    Series(0, "Red", {4}, "FF0000") + "<c:axId val='1'/><c:axId val='2'/></c:barChart>",
                                4);
    part.replace("<c:plotArea>", "<c:plotArea><c:layout><c:manualLayout><c:layoutTarget val='inner'/><c:xMode "
                                 "val='edge'/><c:yMode val='edge'/><c:x val='0.5'/><c:y val='0.5'/><c:w val='0.5'/>"
                                 "<c:h val='0.5'/></c:manualLayout></c:layout>");
    const QImage page = FirstPage(ChartDocx(part));
    QRect chart, bar;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                chart |= QRect(x, y, 1, 1);
            if (IsNear(page.pixel(x, y), Red))
                bar |= QRect(x, y, 1, 1);
        }
    // A chart of 5 by 3 inches at 100 pixels an inch.
    ASSERT_NEAR(chart.width(), 500, 3);
    EXPECT_NEAR(bar.left() - chart.left(), 250, 3);
    EXPECT_NEAR(bar.top() - chart.top(), 150, 3);
    EXPECT_NEAR(bar.right() - chart.left(), 500, 3);
    EXPECT_NEAR(bar.bottom() - chart.top(), 300, 3);
}

TEST(ChartPicture, GivesTheSeriesOfASecondAxisTheirOwnScale) {
    // Bars of 2 on an axis to 4, and a line of 50 on an axis to 100 at the right: both stand half way up.
    const QByteArray plot =
        "<c:barChart><c:barDir val='col'/>" + Series(0, "Bars", {2, 2}, "FF0000") +
        "<c:axId val='1'/><c:axId val='2'/></c:barChart><c:lineChart>" + Series(1, "Line", {50, 50}) +
        "<c:axId val='3'/><c:axId val='4'/></c:lineChart>"
        "<c:catAx><c:axId val='1'/><c:axPos val='b'/></c:catAx><c:valAx><c:axId val='2'/><c:scaling><c:max val='4'/>"
        "<c:min val='0'/></c:scaling><c:axPos val='l'/></c:valAx><c:catAx><c:axId val='3'/><c:delete val='1'/>"
        "<c:axPos val='b'/></c:catAx><c:valAx><c:axId val='4'/><c:scaling><c:max val='100'/><c:min val='0'/>"
        "</c:scaling><c:axPos val='r'/></c:valAx>";
    QByteArray part = ChartPart(plot);
    part.replace("<c:lineChart><c:ser>", "<c:lineChart><c:ser><c:spPr><a:ln><a:solidFill><a:srgbClr val='0000FF'/>"
                                         "</a:solidFill></a:ln></c:spPr>");
    const QImage page = FirstPage(ChartDocx(part));
    const auto rows = [&](QRgb color) {
        std::vector<int> found;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (IsNear(page.pixel(x, y), color)) {
                    found.push_back(y);
                    break;
                }
        return found;
    };
    const std::vector<int> bars = rows(Red), line = rows(Blue);
    ASSERT_FALSE(bars.empty());
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR((line.front() + line.back()) / 2.0, bars.front(), 3);
}

TEST(ChartPicture, GivesAPiesSlicesTheirShareFromTheTopClockwise) {
    // A quarter and three quarters, coloured by the theme's first two accents where the points give none.
    const QByteArray theme = "<a:theme xmlns:a='a'><a:themeElements><a:clrScheme><a:accent1><a:srgbClr val='FF0000'/>"
                             "</a:accent1><a:accent2><a:srgbClr val='0000FF'/></a:accent2></a:clrScheme>"
                             "</a:themeElements></a:theme>";
    const QByteArray pie =
        ChartPart("<c:pieChart><c:varyColors val='1'/>" + Series(0, "Shares", {1, 3}) + "</c:pieChart>");
    const QImage page = FirstPage(ChartDocx(pie, 4572000, 2743200, theme));
    int reds = 0, blues = 0;
    QRect redBounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (IsNear(pixel, Red)) {
                ++reds;
                redBounds |= QRect(x, y, 1, 1);
            }
            blues += IsNear(pixel, Blue);
        }
    ASSERT_GT(reds, 1000);
    EXPECT_NEAR(double(blues) / reds, 3, 0.3);
    // The first slice, a quarter, lies right of the middle and above it: from twelve to three o'clock.
    const QRect pieBounds = [&] {
        QRect bounds;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (IsNear(page.pixel(x, y), Red) || IsNear(page.pixel(x, y), Blue))
                    bounds |= QRect(x, y, 1, 1);
        return bounds;
    }();
    EXPECT_NEAR(redBounds.left(), pieBounds.center().x(), 3);
    EXPECT_NEAR(redBounds.bottom(), pieBounds.center().y(), 3);
    EXPECT_NEAR(redBounds.right(), pieBounds.right(), 3);
}

TEST(ChartPicture, PrintsItsTitleLegendAndLabelsAsText) {
    // Values labelled in their cache's format, which no step of the axis shows; a legend of two of three series; a
    // title of rich text.
    QByteArray first = Series(0, "North", {0.25, 0.5});
    first.replace("<c:formatCode>General</c:formatCode>", "<c:formatCode>0.0%</c:formatCode>");
    const QByteArray group = "<c:barChart><c:barDir val='col'/>" + first + Series(1, "South", {0.75, 1}) +
                             Series(2, "West", {0.5, 0.5}) +
                             "<c:dLbls><c:showVal val='1'/></c:dLbls><c:axId val='1'/><c:axId val='2'/></c:barChart>";
    QByteArray part = ChartPart(group, 1);
    part.replace("<c:autoTitleDeleted val='1'/>",
                 "<c:title><c:tx><c:rich><a:p><a:r><a:t>Sales</a:t></a:r><a:r><a:t> by "
                 "region</a:t></a:r></a:p></c:rich></c:tx></c:title>");
    part.replace("</c:plotArea>", "</c:plotArea><c:legend><c:legendPos val='b'/><c:legendEntry><c:idx val='2'/>"
                                  "<c:delete val='1'/></c:legendEntry></c:legend>");
    const auto document = Open(ChartDocx(part));
    const std::optional<QByteArray> pdf = WritePdf(*document, {});
    ASSERT_TRUE(pdf);
    const QStringList words = QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf)).simplified().split(u' ');
    for (const char* word : {"Sales", "region", "North", "South", "C1", "C2", "25.0%", "0.75"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(word))) << word << " in " << words.join(u' ').toStdString();
    // The legend leaves out the entry that the file deletes.
    EXPECT_FALSE(words.contains(u"West"));
}

TEST(ChartPicture, KeepsThePlaceholderOfAChartThatCannotBeRead) {
    for (const QByteArray& part : {QByteArray("<c:chartSpace xmlns:c='c'><c:chart/></c:chartSpace>"),
                                   QByteArray("not a chart"), ChartPart("<c:surfaceChart/>")}) {
        const TStory story = Open(ChartDocx(part))->Model().Body;
        const TStoryRun& run = story[0].Paragraph()->Runs[0];
        ASSERT_TRUE(run.Picture && run.Picture->IsChart()) << part.constData();
        EXPECT_FALSE(run.Picture->DrawnChart()) << part.constData();
    }
}

TEST(ChartPicture, IsWrittenInDocAndRtfAsAPictureOfItsSize) {
    // A chart of 3 by 2 inches whose one red bar fills its plot.
    const QByteArray group = "<c:barChart><c:barDir val='col'/>" + Series(0, "Red", {4}, "FF0000") +
                             "<c:axId val='1'/><c:axId val='2'/></c:barChart>";
    const auto document = Open(ChartDocx(ChartPart(group, 4), 2743200, 1828800));
    const TScratchFolder folder;
    const QString rtf = folder.Write("a.rtf", WriteDocument(*document, TDocumentFormat::Rtf));
    const QString doc = folder.Write("a.doc", WriteDocument(*document, TDocumentFormat::Doc));
    // The shown size in twips, then the picture's pixels and how much of it is red.
    const char* fromRtf =
        "import sys, re, io\nfrom PIL import Image\n"
        "t = open(sys.argv[1]).read()\n"
        "body = re.search(r'\\\\pict\\\\pngblip([^}]*)\\}', t).group(1)\n"
        "goal = [re.search(r'\\\\pic' + s + r'goal(\\d+)', body).group(1) for s in 'wh']\n"
        "data = re.sub(r'\\\\[a-z]+-?\\d*|\\s', '', body)\n"
        "i = Image.open(io.BytesIO(bytes.fromhex(data))).convert('RGB')\n"
        "red = sum(1 for p in i.getdata() if p[0] > 200 and p[1] < 60 and p[2] < 60) / (i.width * i.height)\n"
        "print(goal[0], goal[1], i.width, i.height, red > 0.2)\n";
    EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", fromRtf, rtf}), "4320 2880 864 576 True\n");
    const char* fromDoc =
        "import sys, io, olefile\nfrom PIL import Image\n"
        "data = olefile.OleFileIO(sys.argv[1]).openstream('Data').read()\n"
        "start = data.index(b'\\x89PNG')\n"
        "i = Image.open(io.BytesIO(data[start:])).convert('RGB')\n"
        "red = sum(1 for p in i.getdata() if p[0] > 200 and p[1] < 60 and p[2] < 60) / (i.width * i.height)\n"
        "print(i.width, i.height, red > 0.2)\n";
    EXPECT_EQ(RunProgram("/usr/bin/python3", {"-c", fromDoc, doc}), "864 576 True\n");
}

TEST(ChartNumbers, ShowsNumbersByTheFormatsOfTheCache) {
    const struct {
        const char* Format;
        double Value;
        const char* Shown;
    } cases[] = {
        {"General", 4.5999999999999996, "4.6"},
        {"General", 60000000000, "60000000000"},
        {"", -0.25, "-0.25"},
        {"0", 2.5, "3"},
        {"0.00", 3.14159, "3.14"},
        {"#,##0", 1234567.8, "1,234,568"},
        {"0%", 0.256, "26%"},
        {"0.0%", 0.5, "50.0%"},
        {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
        {"[$€-407] #,##0", 12, "€ 12"},
        {"#,##0;(#,##0)", -1500, "(1,500)"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"#,##0,\"K\"", 25000, "25K"},
        {"m/d/yyyy", 37261, "1/5/2002"},
        {"d-mmm-yy", 45366, "15-Mar-24"},
        {"mmmm yyyy", 45366, "March 2024"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"General\" units\"", 3, "3 units"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatChartNumber(c.Value, QString::fromUtf8(c.Format)), QString::fromUtf8(c.Shown)) << c.Format;
    // Dates of a workbook that counts from 1904.
    EXPECT_EQ(FormatChartNumber(0, QStringLiteral("yyyy-mm-dd"), true), "1904-01-01");
}

TEST(ChartPicture, DrawsAChartOfDamagedNumbersWithoutFault) {
    // Counts and values beyond any range, and axes whose bounds cross.
    const QByteArray huge = "<c:ser><c:idx val='1e300'/><c:cat><c:numRef><c:numCache><c:formatCode>0%%%%%%%%"
                            "</c:formatCode><c:ptCount val='1e300'/><c:pt idx='9999'><c:v>1e308</c:v></c:pt>"
                            "</c:numCache></c:numRef></c:cat><c:val><c:numRef><c:numCache><c:ptCount val='-5'/>"
                            "<c:pt idx='0'><c:v>1e308</c:v></c:pt><c:pt idx='1'><c:v>1.7e308</c:v></c:pt>"
                            "<c:pt idx='2'><c:v>-1e308</c:v></c:pt><c:pt idx='1e20'><c:v>1</c:v></c:pt>"
                            "</c:numCache></c:numRef></c:val><c:explosion val='1e9'/></c:ser>";
    const QByteArray axes = "<c:axId val='1'/><c:axId val='2'/>";
    for (const char* kind :
         {"barChart><c:grouping val='stacked'/", "lineChart", "pieChart", "doughnutChart", "radarChart", "scatterChart",
          "bubbleChart", "areaChart><c:grouping val='percentStacked'/"}) {
        const QByteArray name = QByteArray(kind).split('>').front();
        const QByteArray part =
            "<c:chartSpace xmlns:c='c'><c:chart><c:plotArea><c:" + QByteArray(kind) + ">" + huge + huge + axes +
            "</c:" + name +
            "><c:valAx><c:axId val='2'/><c:scaling><c:min val='1e308'/><c:max val='-1e308'/>"
            "</c:scaling><c:majorUnit val='1e-300'/></c:valAx></c:plotArea><c:legend/></c:chart></c:chartSpace>";
        const QImage page = FirstPage(ChartDocx(part));
        EXPECT_FALSE(page.isNull()) << kind;
    }
    // Scales, crossings, dates, fits and places beyond any range.
    const QByteArray fits =
        "<c:marker><c:symbol val='star'/><c:size val='1e9'/></c:marker><c:trendline><c:trendlineType val='poly'/>"
        "<c:order val='1e9'/><c:forward val='1e308'/><c:backward val='-1e308'/></c:trendline><c:trendline>"
        "<c:trendlineType val='movingAvg'/><c:period val='1e20'/></c:trendline><c:trendline><c:trendlineType "
        "val='power'/></c:trendline><c:errBars><c:errValType val='cust'/><c:plus><c:numLit><c:ptCount val='1'/><c:pt "
        "idx='0'><c:v>1e308</c:v></c:pt></c:numLit></c:plus></c:errBars><c:errBars><c:errValType val='stdDev'/><c:val "
        "val='1e308'/></c:errBars><c:cat>";
    for (const char* kind : {"bar3DChart", "lineChart", "pie3DChart", "scatterChart"}) {
        QByteArray part =
            "<c:chartSpace xmlns:c='c' xmlns:a='a'><c:chart><c:title><c:layout><c:manualLayout><c:x val='1e300'/>"
            "<c:y val='-1e300'/></c:manualLayout></c:layout></c:title><c:plotArea><c:" +
            QByteArray(kind) + ">" + huge + huge + axes + "</c:" + kind +
            "><c:dateAx><c:axId val='1'/><c:baseTimeUnit val='months'/><c:majorUnit val='1e300'/><c:majorTimeUnit "
            "val='years'/><c:crossesAt val='1e308'/><c:txPr><a:bodyPr rot='1e20'/></c:txPr></c:dateAx><c:valAx>"
            "<c:axId val='2'/><c:scaling><c:logBase val='1e308'/><c:min val='-5'/></c:scaling><c:crosses val='max'/>"
            "</c:valAx></c:plotArea><c:legend><c:layout><c:manualLayout><c:x val='1e300'/></c:manualLayout></c:layout>"
            "</c:legend></c:chart></c:chartSpace>";
        part.replace("<c:cat>", fits);
        const QImage page = FirstPage(ChartDocx(part));
        EXPECT_FALSE(page.isNull()) << kind;
    }
}

namespace {

/// The top and bottom rows of each run of columns that hold the colour, from the left.
std::vector<std::pair<int, int>> Columns(const QImage& image, QRgb color) {
    std::vector<std::pair<int, int>> columns;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            if (IsNear(image.pixel(x, y), color))
                top = std::min(top, y), bottom = std::max(bottom, y);
        if (bottom >= 0 && !inRun)
            columns.emplace_back(top, bottom);
        if (bottom >= 0)
            columns.back() = {std::min(columns.back().first, top), std::max(columns.back().second, bottom)};
        inRun = bottom >= 0;
    }
    return columns;
}

/// A chart of red columns of these values between a category axis and a value axis, each with what is given.
QByteArray ColumnChart(const std::vector<double>& values, const QByteArray& categoryAxis, const QByteArray& valueAxis,
                       const QByteArray& bars = "barChart") {
    return ChartPart("<c:" + bars + "><c:barDir val='col'/><c:gapWidth val='100'/>" +
                     Series(0, "Red", values, "FF0000") + "<c:axId val='1'/><c:axId val='2'/></c:" + bars +
                     "><c:catAx><c:axId val='1'/><c:axPos val='b'/>" + categoryAxis +
                     "</c:catAx><c:valAx><c:axId val='2'/><c:axPos val='l'/>" + valueAxis + "</c:valAx>");
}

} // namespace

TEST(ChartPicture, StandsColumnsOnTheScaleAndCrossingOfTheirAxes) {
    // Each column's span in shares of the value axis from its bottom. The spans must be one straight scaling of the
    // columns' rows: a logarithmic axis drawn linear, or columns that rise from zero rather than from where the
    // category axis crosses, fit none.
    const struct {
        const char* Name;
        QByteArray CategoryAxis;
        QByteArray ValueAxis;
        std::vector<double> Values;
        std::vector<std::pair<double, double>> Spans;
    } cases[] = {
        {"logarithmic",
         "",
         "<c:scaling><c:logBase val='10'/><c:max val='1000'/><c:min val='1'/></c:scaling>",
         {10, 100, 1000},
         {{0, 1.0 / 3}, {0, 2.0 / 3}, {0, 1}}},
        {"reversed",
         "",
         "<c:scaling><c:orientation val='maxMin'/><c:max val='4'/><c:min val='0'/></c:scaling>",
         {1, 2, 4},
         {{0.75, 1}, {0.5, 1}, {0, 1}}},
        {"crossing at 2",
         "<c:crossesAt val='2'/>",
         "<c:scaling><c:max val='4'/><c:min val='0'/></c:scaling>",
         {1, 3, 4},
         {{0.25, 0.5}, {0.5, 0.75}, {0.5, 1}}},
        {"crossing at the most",
         "<c:crosses val='max'/>",
         "<c:scaling><c:max val='4'/><c:min val='0'/></c:scaling>",
         {1, 2, 3},
         {{0.25, 1}, {0.5, 1}, {0.75, 1}}},
    };
    for (const auto& c : cases) {
        const QImage page = FirstPage(ChartDocx(ColumnChart(c.Values, c.CategoryAxis, c.ValueAxis)));
        const std::vector<std::pair<int, int>> columns = Columns(page, Red);
        ASSERT_EQ(columns.size(), c.Spans.size()) << c.Name;
        // Rows as a + b * share, fitted by least squares over both ends of every column.
        std::vector<std::pair<double, double>> points;
        for (size_t i = 0; i < columns.size(); ++i) {
            points.emplace_back(c.Spans[i].first, columns[i].second + 1);
            points.emplace_back(c.Spans[i].second, columns[i].first);
        }
        double meanShare = 0, meanRow = 0;
        for (const auto& [share, row] : points)
            meanShare += share / double(points.size()), meanRow += row / double(points.size());
        double covariance = 0, variance = 0;
        for (const auto& [share, row] : points)
            covariance += (share - meanShare) * (row - meanRow), variance += (share - meanShare) * (share - meanShare);
        const double slope = covariance / variance, start = meanRow - slope * meanShare;
        EXPECT_LT(slope, -100) << c.Name;
        for (const auto& [share, row] : points)
            EXPECT_NEAR(start + slope * share, row, 3) << c.Name << " at " << share;
    }
}

TEST(ChartPicture, GivesEachDateOfADateAxisItsBand) {
    // Dates 1, 2 and 5 days from the first: five bands of a day, the third column in the last.
    QByteArray part = ColumnChart({1, 1, 1}, "<c:baseTimeUnit val='days'/>", "");
    part.replace("<c:catAx>", "<c:dateAx>").replace("</c:catAx>", "</c:dateAx>");
    part.replace("<c:cat><c:strRef><c:strCache><c:ptCount val='3'/><c:pt idx='0'><c:v>C1</c:v></c:pt><c:pt "
                 "idx='1'><c:v>C2</c:v></c:pt><c:pt idx='2'><c:v>C3</c:v></c:pt></c:strCache></c:strRef></c:cat>",
                 "<c:cat><c:numRef><c:numCache><c:formatCode>d/m/yyyy</c:formatCode><c:ptCount val='3'/><c:pt "
                 "idx='0'><c:v>45000</c:v></c:pt><c:pt idx='1'><c:v>45001</c:v></c:pt><c:pt "
                 "idx='2'><c:v>45004</c:v></c:pt></c:numCache></c:numRef></c:cat>");
    const QImage page = FirstPage(ChartDocx(part));
    std::vector<int> lefts;
    bool inRun = false;
    for (int x = 0; x < page.width(); ++x) {
        bool red = false;
        for (int y = 0; y < page.height() && !red; ++y)
            red = IsNear(page.pixel(x, y), Red);
        if (red && !inRun)
            lefts.push_back(x);
        inRun = red;
    }
    ASSERT_EQ(lefts.size(), 3u);
    EXPECT_NEAR(double(lefts[2] - lefts[0]) / (lefts[1] - lefts[0]), 4, 0.1);
    // Every day is labelled, the days without a point too.
    const std::optional<QByteArray> pdf = WritePdf(*Open(ChartDocx(part)), {});
    ASSERT_TRUE(pdf);
    const QString text = QString::fromUtf8(RunProgram("pdftotext", {"-", "-"}, *pdf));
    for (const char* day : {"15/3/2023", "17/3/2023", "19/3/2023"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(day))) << day << " in " << text.toStdString();
}

TEST(ChartPicture, DrawsTheDashesMarkersAndGradientsOfItsSeries) {
    // A level red line of dashes with blue squares of 10 points at its points.
    const QByteArray line =
        ChartPart("<c:lineChart><c:grouping val='standard'/>" + Series(0, "Line", {2, 2, 2}) +
                      "<c:marker val='1'/><c:axId val='1'/><c:axId val='2'/></c:lineChart>",
                  4)
            .replace("<c:cat>",
                     "<c:spPr><a:ln w='38100'><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>"
                     "<a:prstDash val='dash'/></a:ln></c:spPr><c:marker><c:symbol val='square'/><c:size "
                     "val='10'/><c:spPr><a:solidFill><a:srgbClr val='0000FF'/></a:solidFill><a:ln>"
                     "<a:solidFill><a:srgbClr val='0000FF'/></a:solidFill></a:ln></c:spPr></c:marker><c:cat>");
    const QImage lines = FirstPage(ChartDocx(line));
    const std::vector<int> reds = Reaches(lines, Red, false), blues = Reaches(lines, Blue, false);
    // The dashes leave gaps between the markers; each marker is a square of 8/10 of its size, 11 pixels across.
    EXPECT_GT(reds.size(), 6u);
    ASSERT_EQ(blues.size(), 3u);
    for (const int reach : blues)
        EXPECT_NEAR(reach, 12, 2);
    // A column filled from red at its top to blue at its bottom.
    const QByteArray column =
        ColumnChart({4}, "", "<c:scaling><c:max val='4'/><c:min val='0'/></c:scaling>")
            .replace("<a:solidFill><a:srgbClr val='FF0000'/></a:solidFill>",
                     "<a:gradFill><a:gsLst><a:gs pos='0'><a:srgbClr val='FF0000'/></a:gs><a:gs pos='100000'>"
                     "<a:srgbClr val='0000FF'/></a:gs></a:gsLst><a:lin ang='5400000' scaled='0'/></a:gradFill>");
    const QImage page = FirstPage(ChartDocx(column));
    const std::vector<int> top = Reaches(page, Red, true), bottom = Reaches(page, Blue, true);
    ASSERT_FALSE(top.empty());
    ASSERT_FALSE(bottom.empty());
    int redRow = -1, blueRow = -1;
    for (int y = 0; y < page.height() && (redRow < 0 || blueRow < 0); ++y)
        for (int x = 0; x < page.width(); ++x) {
            if (redRow < 0 && IsNear(page.pixel(x, y), Red))
                redRow = y;
            if (blueRow < 0 && IsNear(page.pixel(x, y), Blue))
                blueRow = y;
        }
    EXPECT_LT(redRow + 100, blueRow);
}

TEST(ChartPicture, DrawsBarsAndPiesOfThreeDimensionsWithTheirDepth) {
    // Their sides, tops and rims are of the fill's colour darkened, beside the front or below the top.
    const QByteArray bars =
        ColumnChart({4}, "", "<c:scaling><c:max val='4'/><c:min val='0'/></c:scaling>", "bar3DChart");
    const QByteArray pie =
        ChartPart("<c:pie3DChart><c:varyColors val='0'/>" + Series(0, "Pie", {1, 1}, "FF0000") + "</c:pie3DChart>");
    for (const QByteArray& part : {bars, pie}) {
        const QImage page = FirstPage(ChartDocx(part));
        QRect front, dark;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                if (IsNear(pixel, Red))
                    front |= QRect(x, y, 1, 1);
                else if (qRed(pixel) > 120 && qRed(pixel) < 220 && qGreen(pixel) < 40 && qBlue(pixel) < 40)
                    dark |= QRect(x, y, 1, 1);
            }
        ASSERT_FALSE(front.isEmpty()) << part.left(80).constData();
        ASSERT_GT(dark.width() * dark.height(), 100) << part.left(80).constData();
        if (part == bars) {
            EXPECT_GT(dark.right(), front.right() + 5);
        } else {
            EXPECT_GT(dark.bottom(), front.bottom() + 5);
            // A pie seen aslant is wider than it is high.
            EXPECT_GT(front.width(), front.height() * 1.4);
        }
    }
}

TEST(ChartPicture, TurnsTheLabelsOfAnAxisAsItsTextSays) {
    // Long category names, level and then turned up: turned, they reach far lower below the plot.
    const auto depth = [](const QByteArray& categoryAxis) {
        QByteArray part = ColumnChart({1, 2}, categoryAxis, "<c:delete val='1'/>");
        part.replace("<c:v>C1</c:v>", "<c:v>A long first name</c:v>").replace("<c:v>C2</c:v>", "<c:v>Second</c:v>");
        const QImage page = FirstPage(ChartDocx(part));
        int lowestRed = 0, lowestInk = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb pixel = page.pixel(x, y);
                if (IsNear(pixel, Red))
                    lowestRed = y;
                else if (qGray(pixel) < 100)
                    lowestInk = y;
            }
        return lowestInk - lowestRed;
    };
    const int level = depth(""), turned = depth("<c:txPr><a:bodyPr rot='-5400000'/></c:txPr>");
    EXPECT_LT(level, 30);
    EXPECT_GT(turned, level * 3);
}

namespace {

/// The boxes of the words of the document's print, in points from the page's top left corner.
std::map<QString, QRectF> PrintedWords(const QByteArray& file) {
    const std::optional<QByteArray> pdf = WritePdf(*Open(file), {});
    std::map<QString, QRectF> boxes;
    if (!pdf)
        return boxes;
    const QString text = QString::fromUtf8(RunProgram("pdftotext", {"-bbox", "-", "-"}, *pdf));
    static const QRegularExpression word(
        QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]+)<"));
    for (auto match = word.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        boxes[found.captured(5)] = QRectF(QPointF(found.captured(1).toDouble(), found.captured(2).toDouble()),
                                          QPointF(found.captured(3).toDouble(), found.captured(4).toDouble()));
    }
    return boxes;
}

} // namespace

TEST(ChartPicture, ShrinksItsTextToFitASmallChart) {
    // The same chart 3 inches high and 1 inch high: in the small one the title and labels are smaller, and the plot
    // keeps room between them.
    QByteArray part = ChartPart("<c:barChart><c:barDir val='col'/>" + Series(0, "Red", {1, 2}, "FF0000") +
                                    "<c:axId val='1'/><c:axId val='2'/></c:barChart>",
                                2);
    part.replace("<c:autoTitleDeleted val='1'/>",
                 "<c:title><c:tx><c:rich><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx></c:title>");
    const std::map<QString, QRectF> large = PrintedWords(ChartDocx(part)),
                                    small = PrintedWords(ChartDocx(part, 4572000, 914400));
    for (const char* word : {"Sales", "C1"}) {
        const QString text = QString::fromUtf8(word);
        ASSERT_TRUE(large.contains(text) && small.contains(text)) << word;
        EXPECT_LT(small.at(text).height(), large.at(text).height() * 0.8) << word;
    }
    EXPECT_GT(small.at(QStringLiteral("C1")).top() - small.at(QStringLiteral("Sales")).bottom(), 30);
}

TEST(ChartPicture, PlacesItsTitleAndLegendWhereTheFileSays) {
    // A chart of 360 by 216 points at the page's corner; its title at a tenth across and four fifths down, its legend
    // moved from its place at the right a half of the chart's width to the left.
    QByteArray part = ChartPart("<c:barChart><c:barDir val='col'/>" + Series(0, "Northern", {1, 2}, "FF0000") +
                                    "<c:axId val='1'/><c:axId val='2'/></c:barChart>",
                                2);
    part.replace("<c:autoTitleDeleted val='1'/>",
                 "<c:title><c:tx><c:rich><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx><c:layout>"
                 "<c:manualLayout><c:xMode val='edge'/><c:yMode val='edge'/><c:x val='0.1'/><c:y val='0.8'/>"
                 "</c:manualLayout></c:layout></c:title>");
    const auto wordsAt = [](const QByteArray& chart) {
        std::map<QString, QPointF> places;
        for (const auto& [word, box] : PrintedWords(ChartDocx(chart)))
            places[word] = box.topLeft();
        return places;
    };
    const QByteArray legend = "</c:plotArea><c:legend><c:legendPos val='r'/>";
    const std::map<QString, QPointF> automatic =
        wordsAt(QByteArray(part).replace("</c:plotArea>", legend + "</c:legend>"));
    const std::map<QString, QPointF> placed = wordsAt(QByteArray(part).replace(
        "</c:plotArea>", legend + "<c:layout><c:manualLayout><c:x val='-0.5'/><c:y val='0'/></c:manualLayout>"
                                  "</c:layout></c:legend>"));
    ASSERT_TRUE(placed.contains(QStringLiteral("Sales")) && placed.contains(QStringLiteral("Northern")) &&
                automatic.contains(QStringLiteral("Northern")));
    EXPECT_NEAR(placed.at(QStringLiteral("Sales")).x(), 36, 3);
    EXPECT_NEAR(placed.at(QStringLiteral("Sales")).y(), 173, 6);
    EXPECT_NEAR(automatic.at(QStringLiteral("Northern")).x() - placed.at(QStringLiteral("Northern")).x(), 180, 3);
    EXPECT_NEAR(automatic.at(QStringLiteral("Northern")).y(), placed.at(QStringLiteral("Northern")).y(), 1);
}

TEST(ChartPicture, DrawsTrendlinesAndErrorBarsThroughItsPoints) {
    // A scatter chart whose plot is the lower right quarter, 0 to 5 across and 0 to 20 up, its series drawn only by
    // a red trendline or black error bars: at each value across, the line or bar stands where its fit says.
    const struct {
        const char* Kind;
        std::vector<std::pair<double, double>> Points;
        QByteArray Fits;
        std::vector<std::pair<double, std::pair<double, double>>> Expected; ///< Across, and from and to up.
    } cases[] = {
        {"linear",
         {{1, 1}, {2, 3}, {3, 2}, {4, 4}},
         "<c:trendline><c:trendlineType val='linear'/></c:trendline>",
         {{1.5, {1.7, 1.7}}, {3.5, {3.3, 3.3}}}},
        {"exponential",
         {{1, 2}, {2, 4}, {3, 8}},
         "<c:trendline><c:trendlineType val='exp'/><c:forward val='1'/></c:trendline>",
         {{2.5, {5.66, 5.66}}, {3.8, {13.93, 13.93}}}},
        {"polynomial",
         {{1, 1}, {2, 4}, {3, 9}, {4, 16}},
         "<c:trendline><c:trendlineType val='poly'/><c:order val='2'/></c:trendline>",
         {{1.5, {2.25, 2.25}}, {3.5, {12.25, 12.25}}}},
        {"moving average",
         {{1, 1}, {2, 3}, {3, 7}},
         "<c:trendline><c:trendlineType val='movingAvg'/><c:period val='2'/></c:trendline>",
         {{2.2, {2.6, 2.6}}, {2.8, {4.4, 4.4}}}},
        {"error bars",
         {{1, 4}, {3, 8}},
         "<c:errBars><c:errDir val='y'/><c:errBarType val='both'/><c:errValType val='percentage'/><c:val "
         "val='50'/></c:errBars>",
         {{1, {2, 6}}, {3, {4, 12}}}},
    };
    for (const auto& c : cases) {
        QByteArray across, up;
        for (size_t i = 0; i < c.Points.size(); ++i) {
            const QByteArray index = QByteArray::number(i);
            across += "<c:pt idx='" + index + "'><c:v>" + QByteArray::number(c.Points[i].first) + "</c:v></c:pt>";
            up += "<c:pt idx='" + index + "'><c:v>" + QByteArray::number(c.Points[i].second) + "</c:v></c:pt>";
        }
        const QByteArray count = "<c:ptCount val='" + QByteArray::number(c.Points.size()) + "'/>";
        const QByteArray line = std::string_view(c.Kind) == "error bars"
                                    ? "<a:ln w='25400'/>"
                                    : "<a:ln><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></a:ln>";
        QByteArray part = ChartPart(
            "<c:scatterChart><c:scatterStyle val='lineMarker'/><c:ser><c:idx val='0'/><c:spPr><a:ln><a:noFill/></a:ln>"
            "</c:spPr><c:marker><c:symbol val='none'/></c:marker>" +
            QByteArray(c.Fits)
                .replace("</c:trendline>", "<c:spPr>" + line + "</c:spPr></c:trendline>")
                .replace("</c:errBars>", "<c:spPr>" + line + "</c:spPr></c:errBars>") +
            "<c:xVal><c:numLit>" + count + across + "</c:numLit></c:xVal><c:yVal><c:numLit>" + count + up +
            "</c:numLit></c:yVal></c:ser><c:axId val='1'/><c:axId val='2'/></c:scatterChart><c:valAx><c:axId "
            "val='1'/><c:scaling><c:max val='5'/><c:min val='0'/></c:scaling><c:axPos val='b'/><c:delete val='1'/>"
            "</c:valAx><c:valAx><c:axId val='2'/><c:scaling><c:max val='20'/><c:min val='0'/></c:scaling><c:axPos "
            "val='l'/><c:delete val='1'/></c:valAx>");
        part.replace("<c:plotArea>", "<c:plotArea><c:layout><c:manualLayout><c:layoutTarget val='inner'/><c:xMode "
                                     "val='edge'/><c:yMode val='edge'/><c:x val='0.5'/><c:y val='0.5'/><c:w val='0.5'/>"
                                     "<c:h val='0.5'/></c:manualLayout></c:layout>");
        const QImage page = FirstPage(ChartDocx(part));
        const QRgb ink = std::string_view(c.Kind) == "error bars" ? qRgb(0, 0, 0) : Red;
        for (const auto& [x, span] : c.Expected) {
            const int column = int(std::lround(250 + x / 5 * 250));
            int top = page.height(), bottom = -1;
            for (int y = 0; y < page.height(); ++y)
                if (IsNear(page.pixel(column, y), ink))
                    top = std::min(top, y), bottom = std::max(bottom, y);
            ASSERT_GE(bottom, 0) << c.Kind << " at " << x;
            EXPECT_NEAR(bottom, 300 - span.first / 20 * 150, 3) << c.Kind << " at " << x;
            EXPECT_NEAR(top, 300 - span.second / 20 * 150, 3) << c.Kind << " at " << x;
        }
    }
}
