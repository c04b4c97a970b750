#include "spreadsheet/biff/chart/ChartRecords.h"

#include "base/Errors.h"
#include "base/Limits.h"
#include "spreadsheet/biff/records/Tolerance.h"

#include <ranges>

namespace Biff {

namespace {

// A chart's drawing that is no larger than this holds no shape.
constexpr size_t EmptyDrawingSize = 80;

constexpr int FbiFontOffset = 8;

QByteArray JoinedGelFrame(TXLSStream& stream, const TRecord& first) {
    QByteArray body;
    for (std::optional record = first; record; record = stream.NextIf(TRecId::GelFrame))
        body += stream.Continued(*record).Rest();
    return body;
}

} // namespace

const TChartRecord* TChartRecord::Find(TRecId id) const {
    for (const TChartRecord& child : Children | std::views::reverse)
        if (child.Id == id)
            return &child;
    return nullptr;
}

void TChartSubstream::Read(TXLSStream& stream, const TRecord& bof, int depth) {
    if (depth > Limits::MaxNesting)
        return stream.SkipSubstream();
    Root.Children.push_back({{bof.Id, ToByteArray(bof.Body)}});
    // A BEGIN that has no record before it, or lies too deep, opens its own level again.
    std::vector<TChartRecord*> open = {&Root};
    bool hasDrawing = false;
    while (const auto record = stream.Next()) {
        std::vector<TChartRecord>& level = open.back()->Children;
        hasDrawing |= record->Id == TRecId::MsoDrawing && record->Body.size() > EmptyDrawingSize;
        if (record->Id == TRecId::Eof) {
            Root.Children.push_back({{TRecId::Eof}});
            return;
        }
        if (record->Id == TRecId::Begin) {
            open.push_back(level.empty() || open.size() > Limits::MaxNesting ? open.back() : &level.back());
        } else if (record->Id == TRecId::End) {
            open.resize(std::max<size_t>(open.size() - 1, 1));
        } else if (IsBof(record->Id)) {
            stream.SkipSubstream();
        } else if (TEscherDrawing::IsDrawingRecord(record->Id)) {
            if (hasDrawing)
                Drawing.Collect(stream, *record, depth);
        } else {
            const bool isFill = record->Id == TRecId::GelFrame;
            level.push_back({{record->Id, isFill ? JoinedGelFrame(stream, *record) : ToByteArray(record->Body)}});
        }
    }
}

std::vector<int> TChartSubstream::ScaledFonts() const {
    std::vector<int> fonts;
    for (const TChartRecord& record : Root.Children)
        if (record.Id == TRecId::Fbi && record.Body.size() >= FbiFontOffset + 2)
            fonts.push_back(record.Reader(FbiFontOffset).U16());
    return fonts;
}

namespace {

struct TFontResolver {
    const std::function<int(int)>& FontOf;
    std::vector<const TChartRecord*> Bases; ///< The FBIs among the root's records so far.

    // [MS-XLS] 2.4.118: a FONTX names a font by its index in the file, and the chart's FBI for that font, if any,
    // scales it with the chart.
    void Resolve(TChartRecord& record, bool followsBase) {
        if (record.Id == TRecId::FontX && record.Body.size() >= 2) {
            const int index = record.Word(0);
            const auto base = std::ranges::find_if(
                Bases, [&](const TChartRecord* fbi) { return fbi->Reader(FbiFontOffset).U16() == index; });
            if (base != Bases.end())
                record.Font = (*base)->Font;
            else if (followsBase)
                throw EFormatError("Can not find FBI");
            else
                record.Font = FontOf(index);
        }
        for (TChartRecord& child : record.Children)
            Resolve(child, false);
    }
};

} // namespace

void TChartSubstream::ResolveFonts(const std::function<int(int fileIndex)>& fontOf) {
    TFontResolver resolver{fontOf, {}};
    bool followsBase = false;
    for (TChartRecord& record : Root.Children) {
        if (record.Id == TRecId::Fbi && record.Body.size() >= FbiFontOffset + 2) {
            // The style sheet keeps every font of a file, so a font that only a chart uses stays too.
            record.Font = fontOf(record.Reader(FbiFontOffset).U16());
            resolver.Bases.push_back(&record);
        }
        resolver.Resolve(record, followsBase);
        followsBase = record.Id == TRecId::Fbi;
    }
}

void ResolveChartFonts(TShape& group, const std::function<int(int fileIndex)>& fontOf) {
    if (auto* chart = group.As<TShapeOutsideMsoChart>())
        ReadIfSound([&] { chart->Substream.ResolveFonts(fontOf); });
    for (TShape& member : group.List)
        ResolveChartFonts(member, fontOf);
}

} // namespace Biff
