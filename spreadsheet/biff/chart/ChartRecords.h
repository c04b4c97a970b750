#pragma once

#include "spreadsheet/biff/drawing/EscherDrawing.h"
#include "spreadsheet/biff/records/RecordStorage.h"

namespace Biff {

/// A record of a chart, with the records between the BEGIN and END that follow it.
struct TChartRecord : TRawRecord {
    std::vector<TChartRecord> Children;

    /// Of FONTX and FBI: the font that it stands for, in the style sheet's fonts; -1 before ResolveFonts.
    int Font = -1;

    /// The last child of that kind, or null.
    const TChartRecord* Find(TRecId id) const;

    /// The body's 16-bit word of that index. Throws EFormatError.
    uint16_t Word(int index) const { return Reader(2 * index).U16(); }
};

/// A chart's substream, from its BOF to its EOF.
struct TChartSubstream {
    TChartRecord Root{{TRecId::ChartRoot}};
    TEscherDrawing Drawing; ///< The shapes drawn on the chart.

    /// Reads all that follows `bof`. `depth` counts the charts that this one lies in.
    void Read(TXLSStream& stream, const TRecord& bof, int depth = 0);

    /// The fonts, by their index in the file, that the chart scales with its size.
    std::vector<int> ScaledFonts() const;

    /// Gives each FBI and FONTX its font: a FONTX takes the font of the FBI that names its index, else the workbook
    /// font of that index. `fontOf` turns a font index of the file into one of the style sheet. Throws EFormatError
    /// for a FONTX that follows the font bases and names none of them.
    void ResolveFonts(const std::function<int(int fileIndex)>& fontOf);
};

/// ResolveFonts for each chart on a sheet's drawing.
void ResolveChartFonts(TShape& group, const std::function<int(int fileIndex)>& fontOf);

/// A chart on a worksheet.
struct TShapeOutsideMsoChart : TShapeOutsideMso {
    TChartSubstream Substream;
};

/// A chart that is a sheet of its own.
struct TSheetChart {
    QString Name = QStringLiteral("Chart");
    int SheetIndex = 0; ///< Among all the sheets of the file.
    TChartSubstream Substream;
};

} // namespace Biff
