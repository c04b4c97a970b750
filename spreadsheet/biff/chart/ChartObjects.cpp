#include "spreadsheet/biff/chart/ChartObjects.h"

#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

constexpr uint16_t WholeSeries = 0xFFFF;
constexpr uint16_t FirstSpecialSeries = 0xF001;

enum TAxisType { CategoryAxisType, ValueAxisType, SerieAxisType };
enum TDefaultTextId { DefaultTextIdA = 2, DefaultTextIdB = 3 };

constexpr TRecId ChartKinds[] = {TRecId::Bar,   TRecId::Line, TRecId::Pie,       TRecId::Area,  TRecId::Scatter,
                                 TRecId::Radar, TRecId::Surf, TRecId::RadarArea, TRecId::BopPop};

TRecordRef Child(TRecordRef parent, TRecId id) {
    return parent ? parent->Find(id) : nullptr;
}

TRecordRef KindOf(const TChartRecord& chartFormat) {
    if (chartFormat.Children.empty())
        throw EFormatError("Chart style record is missing");
    const TChartRecord& kind = chartFormat.Children.front();
    if (std::ranges::count(ChartKinds, kind.Id) == 0)
        throw EFormatError(QString::asprintf("Unknown chart style %.4X", unsigned(kind.Id)));
    return &kind;
}

TOPT ReadGelFrame(const TChartRecord& fill) {
    const auto records = ReadMSORecords(fill.Reader());
    if (records.empty() || records[0].FBT != TFbt::Opt)
        throw EFormatError("First MSO record in Gelframe is not OPT");
    TOPT properties;
    for (const TMSORecordView& record : records)
        if (record.FBT == TFbt::Opt)
            properties.LoadFromBuffer(record);
    return properties;
}

} // namespace

TChartText::TChartText(TRecordRef text) : Record(text) {
    if (const TRecordRef font = Child(text, TRecId::FontX))
        Font = font->Word(0);
}

TPaintFrame::TPaintFrame(TRecordRef frame)
    : Record(frame), LineFormat(Child(frame, TRecId::LineFormat)), AreaFormat(Child(frame, TRecId::AreaFormat)) {
    if (const TRecordRef fill = Child(frame, TRecId::GelFrame))
        ReadIfSound([&] { GelFrame = ReadGelFrame(*fill); });
}

TDataPoint::TDataPoint(TRecordRef dataFormat)
    : Record(dataFormat), LineFormat(Child(dataFormat, TRecId::LineFormat)),
      AreaFormat(Child(dataFormat, TRecId::AreaFormat)), MarkerFormat(Child(dataFormat, TRecId::MarkerFormat)),
      PieFormat(Child(dataFormat, TRecId::PieFormat)), AttachedLabel(Child(dataFormat, TRecId::AttachedLabel)) {
    if (dataFormat && dataFormat->Children.empty())
        throw EFormatError("DATAFORMAT has no child records");
}

TXLSChartSerie::TXLSChartSerie(const TChartRecord& series) : Record(&series) {
    for (const TChartRecord& child : series.Children) {
        if (child.Id == TRecId::Ai && child.Reader().U8() < Links.size()) {
            Links[child.Reader().U8()] = &child;
        } else if (child.Id == TRecId::DataFormat && child.Word(0) == WholeSeries) {
            ReadIfSound([&] { DefDatapoint = TDataPoint(&child); });
            Geometry = child.Find(TRecId::BarShape);
        } else if (child.Id == TRecId::DataFormat) {
            ReadIfSound([&] { DataPoints.emplace_back(&child); });
        }
    }
}

TBytes TXLSChartSerie::Tokens(TLink link) const {
    const TRecordRef record = Links[size_t(link)];
    if (!record)
        return {};
    TByteReader in = record->Reader(6);
    return in.Bytes(in.U16());
}

TChartLabel::TChartLabel(const TChartRecord& text)
    : Record(&text), SeriesText(text.Find(TRecId::SeriesText)), ObjectLink(text.Find(TRecId::ObjectLink)),
      Pos(text.Find(TRecId::Pos)), Ai(text.Find(TRecId::Ai)) {}

TChartAxis::TChartAxis(TRecordRef axis, TRecId scalingId)
    : Record(axis), Tick(Child(axis, TRecId::Tick)), Scaling(Child(axis, scalingId)) {}

TChartLegend::TChartLegend(TRecordRef legend) : Record(legend), Frame(Child(legend, TRecId::Frame)) {}

TChartStyle::TChartStyle(const TChartRecord& chartFormat)
    : Record(&chartFormat), Kind(KindOf(chartFormat)), Legend(chartFormat.Find(TRecId::Legend)),
      Chart3D(chartFormat.Find(TRecId::Chart3D)) {
    for (const TChartRecord& child : chartFormat.Children)
        if (child.Id == TRecId::DataFormat && child.Word(2) >= FirstSpecialSeries)
            ReadIfSound([&] { DefDatapoint = TDataPoint(&child); });
}

TXLSChartType TChartStyle::ChartType() const {
    if (Kind->Id == TRecId::Area)
        return TXLSChartType::xctArea;
    return Kind->Id == TRecId::Bar ? TXLSChartType::xctColumn : TXLSChartType::xctNone;
}

void TChartPlotArea::Attach(const TChartRecord& axisParent) {
    Record = &axisParent;
    for (const TChartRecord& child : axisParent.Children) {
        if (child.Id == TRecId::ChartFormat)
            ChartStyle.emplace(child);
        else if (child.Id == TRecId::Frame)
            Frame = TPaintFrame(&child);
        else if (child.Id != TRecId::Axis)
            continue;
        else if (child.Word(0) == CategoryAxisType)
            CategoryAxis = TChartAxis(&child, TRecId::CatSerRange);
        else if (child.Word(0) == ValueAxisType)
            ValueAxis = TChartAxis(&child, TRecId::ValueRange);
        else if (child.Word(0) == SerieAxisType)
            SerieAxis = TChartAxis(&child, TRecId::CatSerRange);
        else
            throw EFormatError(QStringLiteral("Unknown axis type %1").arg(child.Word(0)));
    }
}

TDrwChart::TDrwChart(const QString& name, TShape& shape, const TChartRecord& root)
    : Name(name), Shape(&shape), Record(&root), RecCHART(root.Find(TRecId::Chart)) {
    const std::vector<TChartRecord>& records = (RecCHART ? RecCHART : Record)->Children;
    for (auto record = records.begin(); record != records.end(); ++record) {
        switch (record->Id) {
        case TRecId::Series:
            Series.emplace_back(*record);
            break;
        case TRecId::DefaultText: {
            const uint16_t id = record->Word(0);
            if (++record == records.end() || record->Id != TRecId::Text)
                throw EFormatError("Excpected Chart record missing: TEXT");
            if (id == DefaultTextIdA || id == DefaultTextIdB)
                (id == DefaultTextIdA ? DefaultTextA : DefaultTextB) = TChartText(&*record);
            break;
        }
        case TRecId::Text:
            Labels.emplace_back(*record);
            break;
        case TRecId::FontX:
            record += record + 1 != records.end();
            break;
        case TRecId::Frame:
            Frame = TPaintFrame(&*record);
            break;
        case TRecId::AxisParent:
            PlotArea.Attach(*record);
            break;
        case TRecId::ShtProps:
            RecSHTPROPS = &*record;
            break;
        default:
            break;
        }
    }
}

} // namespace Biff
