#pragma once

#include "spreadsheet/drawingml/main/Shapes.h"

namespace DmlChart {

using TCT_UnsignedInt = TXpgVal<int64_t>;
using TCT_Double = TXpgVal<std::optional<double>>;
using TCT_GapAmount = TXpgVal<int, 150>;
using TCT_RelId = TXpgRelId;

/// A setting that is on or off.
struct TCT_Boolean {
    std::optional<bool> Val;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_Boolean::Val, TXpgSwitch>("val")};
};

/// A number format, and whether the source cells' format takes its place.
struct TCT_NumFmt {
    QString FormatCode;
    std::optional<bool> SourceLinked;

    static constexpr TXpgField Fields[] = {Attr<&TCT_NumFmt::FormatCode>("formatCode"),
                                           Attr<&TCT_NumFmt::SourceLinked>("sourceLinked")};
};

using TCT_Extension = Dml::TCT_OfficeArtExtension;

/// The extensions of a piece of a chart.
struct TCT_ExtensionList {
    TXpgList<TCT_Extension> ExtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_ExtensionList::ExtXpgList>("c:ext")};
};

/// A piece of a chart that has nothing but its look: gridlines, drop lines, leader lines.
struct TCT_ChartLines {
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_ChartLines::SpPr>("c:spPr")};
};

} // namespace DmlChart
