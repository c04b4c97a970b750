#include "base/Deflate.h"
#include "spreadsheet/biff/drawing/FormControls.h"
#include "tests/spreadsheet/biff/DrawingBuilder.h"

using namespace Biff;

namespace {

QByteArray Picture(int id, int blip) {
    return Shape(TShape::PictureFrame, id, Art(TFbt::Opt, Words({0x4104, blip, 0}), 1));
}

QByteArray Bse(TMSOBlipType type, int references, int instance, const QByteArray& blip) {
    const QByteArray entry = TByteWriter().U8(uint8_t(type)).Fill(23).U32(references).Fill(8).Take();
    return Art(TFbt::Bse, entry + Art(TFbt(uint16_t(TFbt::FirstBlip) + int(type)), blip, instance));
}

QByteArray Nested(TRecId id, const QByteArray& body, const QByteArray& children) {
    return Record(id, body) + Record(TRecId::Begin) + children + Record(TRecId::End);
}

QByteArray Chart(TRecId kind) {
    QByteArray parts =
        Nested(TRecId::Series, {},
               Record(TRecId::Ai, Hex("01 02 0000 0000 0300 1E0700")) + Record(TRecId::DataFormat, Words({2, 0, 0})) +
                   Nested(TRecId::DataFormat, Words({3, 0, 0}), Record(TRecId::LineFormat)));
    parts += Record(TRecId::DefaultText, Words({2})) + Nested(TRecId::Text, {}, Record(TRecId::FontX, Words({6})));
    parts += Nested(TRecId::Frame, {},
                    Record(TRecId::GelFrame, Art(TFbt::Opt, Words({0x0180}), 1, 4)) +
                        Record(TRecId::Continue, Words({7, 0})));
    parts += Nested(TRecId::AxisParent, {},
                    Record(TRecId::Axis, Words({1})) + Nested(TRecId::ChartFormat, {}, Record(kind)));
    return Substream(0x20, Record(TRecId::Fbi, Words({0, 0, 0, 0, 6})) + Nested(TRecId::Chart, {}, parts));
}

} // namespace

TEST(XlsDrawing, PicturesAreRenumberedAndInflatedOnRequest) {
    const QByteArray packed = Deflate(AsBytes("metafile"), TDeflateWrapper::Zlib);
    QByteArray store = Bse(msoblipPNG, 1, 0x6E1, QByteArray(33, 0) + "png");
    store += Bse(msoblipPNG, 0, 0x6E0, QByteArray(20, 0));
    store += Bse(msoblipWMF, 1, 0x216, TByteWriter().Fill(44).U32(packed.size()).U16(0).Bytes(packed).Take());
    const QByteArray group = Art(TFbt::DggContainer, Art(TFbt::BStoreContainer, store));
    TLoadedBook book(OneSheet(
        Drawing({{Picture(2, 2), Obj(8, 1)}, {Picture(3, 3), Obj(8, 2)}, {Shape(TShape::PictureFrame, 4), Obj(8, 3)}}),
        Record(TRecId::MsoDrawingGroup, group.left(30)) + Record(TRecId::Continue, group.mid(30))));

    const auto& pictures = book.Book.MSOPictures.Pictures;
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].Picture(), "png");
    EXPECT_EQ(pictures[1].Picture(), "metafile");
    ASSERT_EQ(book.Sheet().DrawingObjects.Pictures.size(), 3u) << "Frames without a picture stay.";
    EXPECT_EQ(book.Sheet().DrawingObjects.Pictures[0].Shape->OPT.BlipId(), 0);
    EXPECT_EQ(book.Sheet().DrawingObjects.Pictures[2].Shape->OPT.BlipId(), -1);
    const TShape& shape = *book.Sheet().DrawingObjects.Pictures[1].Shape;
    EXPECT_EQ(shape.OPT.BlipId(), 2);
    EXPECT_EQ(shape.Anchor->Row2, 4);

    EXPECT_THROW(book.Book.MSOPictures.DeleteDrawing(7), EError);
    for (const TDrwAnchor& picture : std::exchange(book.Sheet().DrawingObjects.Pictures, {}))
        book.Sheet().EscherDrawing.DeleteShape(picture.Shape->SpId, book.Book.MSOPictures);
    EXPECT_EQ(book.Sheet().EscherDrawing.ShapeCount(), 0);
    EXPECT_TRUE(book.Book.MSOPictures.DGG.Clusters.empty());
}

TEST(XlsDrawing, AnOddObjectCostsOnlyItself) {
    const QByteArray list = Words({0x13, 0x1FEE, 12, 5, 0, 0}) + Hex("2400000000 00") + Words({2, 1, 0x10, 0, 0x0100});
    QByteArray sheet = Drawing({
        {Shape(TShape::TextBox, 2), Obj(6, 1, Words({0x03, 0})) + Txo("lo", "st")},
        {Shape(TShape::TextBox, 3), Obj(25, 2) + Txo("a", "Да")},
        {Shape(TShape::HostControl, 4), Obj(18, 3, list)},
        {Shape(TShape::HostControl, 5), Obj(11, 4, Words({0x0C, 0, 0x12, 2, 1})) + Txo("O", "n")},
    });
    sheet +=
        Record(TRecId::Note, Words({0, 0, 0, 99}) + Text("?")) + Record(TRecId::Note, Words({7, 8, 0, 2}) + Text("Jo"));
    TLoadedBook book(OneSheet(sheet + NumberCell(0, 0, 1)));

    const TDrawingObjects& objects = book.Sheet().DrawingObjects;
    EXPECT_TRUE(objects.Texts.empty());
    EXPECT_EQ(objects.Notes.at(0).Name, "Note 0");
    EXPECT_EQ(objects.Notes[0].Text(), "aДа");
    EXPECT_FALSE(objects.Notes[0].Shape->Visible);
    const auto* note = objects.Notes[0].Shape->As<TShapeOutsideMsoNote>();
    EXPECT_EQ(std::tuple(note->CellRow, note->CellCol, note->Author), std::tuple(7, 8, "Jo"));
    EXPECT_EQ(note->TXORuns.at(0).FontIndex, 5);
    const TControlObjects& controls = book.Sheet().ControlObjects;
    const TObjLBS& entries = controls.ListBoxes.at(0).Shape->As<TShapeControlListBox>()->LBS;
    EXPECT_EQ(entries.Formula, Hex("2400000000"));
    EXPECT_EQ(entries.Multiselect, Hex("0001"));
    EXPECT_EQ(controls.CheckBoxes.at(0).Text(), "On");
    EXPECT_EQ(controls.CheckBoxes[0].Shape->As<TShapeControlCheckBox>()->CBLSDATA, Words({1}));
}

TEST(XlsDrawing, NestingIsBounded) {
    QByteArray groups;
    for (int depth = 0; depth < 200; ++depth)
        groups = Art(TFbt::SpgrContainer, Art(TFbt::SpContainer, Art(TFbt::Sp, Words({2, 0, 1, 0}))) + groups);
    const QByteArray deepChart = Substream(0x20, (Record(TRecId::Text) + Record(TRecId::Begin)).repeated(100'000));
    TLoadedBook book(OneSheet(Drawing({{groups, {}}, {Shape(TShape::HostControl, 3), Obj(5, 1) + deepChart}}) +
                              NumberCell(0, 0, 1)));
    EXPECT_EQ(book.Value("A1"), TXLSCellValue(1.0));
}

TEST(XlsCharts, PartsPointAtTheirRecords) {
    TLoadedBook book(OneSheet(Drawing({{Shape(TShape::HostControl, 2), Obj(5, 1) + Chart(TRecId::Pos)},
                                       {Shape(TShape::HostControl, 3), Obj(5, 2) + Chart(TRecId::Bar)}})));
    ASSERT_EQ(book.Sheet().Charts.size(), 1u) << "The chart of an unknown kind is dropped.";
    const TDrwChart& chart = book.Sheet().Charts[0];
    EXPECT_EQ(ToByteArray(chart.Series.at(0).Tokens(TXLSChartSerie::TLink::Values)), Hex("1E0700"));
    EXPECT_EQ(chart.Series[0].DataPoints.size(), 1u) << "The point without a format is dropped.";
    EXPECT_EQ(chart.DefaultTextA.Font, 6);
    EXPECT_TRUE(chart.Labels.empty());
    EXPECT_EQ(chart.Frame.GelFrame.Entries().at(0).Value, 7u);
    EXPECT_EQ(chart.PlotArea.ChartStyle->ChartType(), TXLSChartType::xctColumn);
    EXPECT_TRUE(chart.PlotArea.ValueAxis.Record && !chart.PlotArea.CategoryAxis.Record);
    EXPECT_EQ(chart.Shape->As<TShapeOutsideMsoChart>()->Substream.ScaledFonts(), std::vector{6});
}

TEST(XlsRules, ValidationsConditionsAndFilters) {
    QByteArray sheet = Record(TRecId::DVal, Words({0, 0, 0, 0, 0, -1, -1, 2, 0})) + Record(TRecId::Dv, "cut");
    sheet += Record(TRecId::Dv, Words({0x0013, 0x0010}) + Text(" In ") + Text(QChar(0)) + Text("") + Text("No") +
                                    Words({3, 0}) + Hex("1E0100") + Words({0, 0, 1, 1, 2, 3, 4}));
    const QByteArray condition = Hex("01 05 0300 0000 00000122 0000 000A 0004 0A00 1E0900");
    // A colour scale as some writers give it: the header alone.
    sheet += Record(TRecId::CondFmt, Words({1, 0, 0, 9, 0, 0, 1, 0, 9, 0, 0})) + Record(TRecId(0xFFFF));
    sheet +=
        Record(TRecId::CondFmt, Words({4, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0})) + Record(TRecId::Cf, condition).repeated(4);
    sheet += Record(TRecId::FilterMode) + Record(TRecId::AutoFilterInfo, Words({3}));
    sheet +=
        Record(TRecId::AutoFilter, Words({2, 0}) + Hex("0602 00000000 01000000 0605 00000000 02000000 0061 006263"));
    TLoadedBook book(OneSheet(sheet));

    const TDataValidation& validation = book.Sheet().Validations.Items.at(0);
    EXPECT_EQ(validation.ValidationType(), vtList);
    EXPECT_EQ(validation.ValidationOperator(), vopNotBetween);
    EXPECT_EQ(validation.InputTitle + validation.ErrorTitle + validation.ErrorMsg, "InNo");
    EXPECT_EQ(CellAreaToRefStr(validation.Areas.at(0)), "D2:E3");

    ASSERT_EQ(book.Sheet().ConditionalFormats.size(), 1u);
    EXPECT_TRUE(book.Model.LeftOut.isEmpty());
    const TConditionalFormat& format = book.Sheet().ConditionalFormats.at(0);
    ASSERT_EQ(format.Conditions.size(), 3u);
    EXPECT_EQ(format.Conditions[2].FmtPattern->ColorIndex, 10);
    EXPECT_EQ(format.Conditions[2].FmtPattern->Assigned, (std::array{false, true, true}));
    EXPECT_EQ(format.Conditions[2].Formula1, Hex("1E0900"));

    const auto& filters = book.Sheet().Autofilters.Items;
    ASSERT_EQ(filters.size(), 3u);
    EXPECT_FALSE(filters[1]);
    EXPECT_EQ(filters[2]->Condition2.String, "bc");
}

TEST(XlsCharts, FontReferencesFindTheirFonts) {
    const auto record = [](TRecId id, const QByteArray& body, std::vector<TChartRecord> children = {}) {
        TChartRecord made{{id, body}};
        made.Children = std::move(children);
        return made;
    };
    const auto fontOf = [](int index) { return 100 + index; };
    TChartSubstream chart;
    chart.Root.Children = {record(TRecId::Fbi, Words({0, 0, 0, 0, 6})), record(TRecId::Fbi, Words({0, 0, 0, 0, 2})),
                           record(TRecId::Chart, {},
                                  {record(TRecId::Text, {}, {record(TRecId::FontX, Words({2}))}),
                                   record(TRecId::Text, {}, {record(TRecId::FontX, Words({5}))})})};
    chart.ResolveFonts(fontOf);
    const auto& texts = chart.Root.Children[2].Children;
    EXPECT_EQ(std::tuple(chart.Root.Children[0].Font, chart.Root.Children[1].Font), std::tuple(106, 102));
    EXPECT_EQ(std::tuple(texts[0].Children[0].Font, texts[1].Children[0].Font), std::tuple(102, 105));

    // Straight after the font bases, a reference must name one of them.
    chart.Root.Children.push_back(record(TRecId::Fbi, Words({0, 0, 0, 0, 4})));
    chart.Root.Children.push_back(record(TRecId::FontX, Words({4})));
    EXPECT_NO_THROW(chart.ResolveFonts(fontOf));
    EXPECT_EQ(chart.Root.Children.back().Font, 104);
    chart.Root.Children.back().Body = Words({9});
    EXPECT_THROW(chart.ResolveFonts(fontOf), EFormatError);
}
