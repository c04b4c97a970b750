#include "spreadsheet/engine/sheet/Columns.h"

#include "base/Rounding.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/Outline.h"

namespace {

constexpr int UnitsPerDigit = 256;
constexpr double LargestWidth = 256;

/// What a sheet's base width grows by: eight digits make a column of 9.140625.
constexpr double Padding = 1.140625;

} // namespace

void TXLSColumn::StoreXF(int xf) {
    Change([&](TXc12Column& column) { column.Style = xf; });
}

double TXLSColumn::CharWidth() const {
    const double width = Record().Width;
    return width >= 0 ? std::min(width, LargestWidth) : FSheet.Columns().DefaultCharWidth();
}

void TXLSColumn::SetCharWidth(double width) {
    FSheet.Columns().SetColWidth(FIndex, FIndex, width);
}

int TXLSColumn::Width() const {
    return Round(CharWidth() * UnitsPerDigit);
}

void TXLSColumn::SetWidth(int width) {
    SetCharWidth(double(width) / UnitsPerDigit);
}

// ECMA-376 part 1, 18.3.1.13.
int TXLSColumn::PixelWidth() const {
    const int digit = FSheet.Workbook().StdFontWidth();
    return Hidden() ? 0 : (Width() + UnitsPerDigit / 2 / digit) * digit / UnitsPerDigit;
}

void TXLSColumn::SetPixelWidth(int pixels) {
    SetCharWidth(double(pixels) / FSheet.Workbook().StdFontWidth());
}

void TXLSColumn::SetHidden(bool hidden) {
    Change([&](TXc12Column& column) { column.Options.Set(xcoHidden, hidden); });
}

void TXLSColumn::SetCollapsedOutline(bool collapsed) {
    Change([&](TXc12Column& column) { column.Options.Set(xcoCollapsed, collapsed); });
}

void TXLSColumn::SetOutlineLevel(int level) {
    Change([&](TXc12Column& column) { column.OutlineLevel = level; });
}

TXc12Column TXLSColumn::Record() const {
    const TXc12Column* record = FSheet.Xc12Sheet().Columns.Find(FIndex);
    return record ? *record : TXc12Column();
}

void TXLSColumn::Change(const std::function<void(TXc12Column&)>& change) {
    FSheet.Xc12Sheet().Columns.Change(FIndex, FIndex, change);
}

double TXLSColumns::DefaultCharWidth() const {
    const TXc12SheetFormatPr& format = FSheet.Xc12Sheet().SheetFormatPr;
    return std::clamp(format.DefaultColWidth > 0 ? format.DefaultColWidth : format.BaseColWidth + Padding, 0.0,
                      LargestWidth);
}

void TXLSColumns::SetColWidth(int col1, int col2, double width) const {
    const bool custom = width != DefaultCharWidth();
    FSheet.Xc12Sheet().Columns.Change(col1, col2, [&](TXc12Column& column) {
        column.Width = custom ? std::max(width, 0.0) : TXc12Column::SheetDefaultWidth;
        column.Options.Set(xcoCustomWidth, custom);
    });
}

int TXLSColumns::PixelsBetween(int first, int end) const {
    int64_t pixels = 0;
    for (int col = first; col < end; ++col)
        pixels += (*this)[col].PixelWidth();
    return int(std::min<int64_t>(pixels, INT_MAX));
}

void TXLSColumns::ToggleGrouped(int col) const {
    if (ValidCellRef(col, 0))
        ToggleOutlineGroup(*this, col);
}

void TXLSColumns::ToggleGroupedAll(int level) const {
    for (int col = XLSMaxCol; col >= 0; --col)
        ShowOutlineLine(*this, col, XLSMaxCol, level);
}

void TXLSColumns::GroupColumns(int col1, int col2, bool collapsed) const {
    GroupOutlineLines(*this, col1, col2, collapsed, "Column grouping level more than 7.");
}
