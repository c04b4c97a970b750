#include "spreadsheet/engine/sheet/Rows.h"

#include "base/Rounding.h"
#include "spreadsheet/engine/Fonts.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/sheet/Outline.h"

namespace {

constexpr int TwipsPerPoint = 20;
constexpr int LargestHeight = 8190;

double TwipsPerPixel(const TXLSWorksheet& sheet) {
    return TwipsPerPoint * PointsPerInch / sheet.Workbook().PixelsPerInch();
}

} // namespace

void TXLSRow::StoreXF(int xf) {
    Change([&](TXLSMMURowHeader& header) { header.Style = uint16_t(xf); });
}

int TXLSRow::Height() const {
    return HasOwnHeight() ? std::min<int>(Header().Height, LargestHeight) : FSheet.Rows().DefaultHeight();
}

void TXLSRow::SetHeight(int height) {
    if (height == Height())
        return;
    Change([&](TXLSMMURowHeader& header) {
        header.Height = uint16_t(std::clamp(height, 0, LargestHeight));
        header.Options.Set(xroCustomHeight);
    });
}

double TXLSRow::HeightPt() const {
    return double(Height()) / TwipsPerPoint;
}

void TXLSRow::SetHeightPt(double points) {
    SetHeight(Round(points * TwipsPerPoint));
}

int TXLSRow::PixelHeight() const {
    return Hidden() ? 0 : Round(Height() / TwipsPerPixel(FSheet));
}

void TXLSRow::SetPixelHeight(int pixels) {
    SetHeight(Round(pixels * TwipsPerPixel(FSheet)));
}

bool TXLSRow::Hidden() const {
    const auto header = FSheet.MMUCells().FindRow(FIndex);
    return header ? header->Options.Has(xroHidden) : FSheet.Xc12Sheet().SheetFormatPr.ZeroHeight;
}

void TXLSRow::SetHidden(bool hidden) {
    if (hidden != Hidden())
        FSheet.MMUCells().ChangeRow(FIndex, [&](TXLSMMURowHeader& header) { header.Options.Set(xroHidden, hidden); });
}

void TXLSRow::SetCollapsedOutline(bool collapsed) {
    Change([&](TXLSMMURowHeader& header) { header.Options.Set(xroCollapsed, collapsed); });
}

void TXLSRow::SetOutlineLevel(int level) {
    Change([&](TXLSMMURowHeader& header) { header.OutlineLevel = uint8_t(level); });
}

TXLSMMURowHeader TXLSRow::Header() const {
    const auto header = FSheet.MMUCells().FindRow(FIndex);
    return header ? *header : TXLSMMURowHeader();
}

void TXLSRow::Change(const std::function<void(TXLSMMURowHeader&)>& change) {
    TXLSMMURowHeader header = Header();
    change(header);
    if (header != Header())
        FSheet.MMUCells().SetRow(FIndex, header);
}

int TXLSRows::DefaultHeight() const {
    const int height = Round(FSheet.Xc12Sheet().SheetFormatPr.DefaultRowHeight * TwipsPerPoint);
    return height > 0 ? std::min(height, LargestHeight) : TXLSRow::UsualHeight;
}

int TXLSRows::DefaultPixelHeight() const {
    return FSheet.Xc12Sheet().SheetFormatPr.ZeroHeight ? 0 : Round(DefaultHeight() / TwipsPerPixel(FSheet));
}

int TXLSRows::PixelsBetween(int first, int end) const {
    const TXLSCellMMU& cells = FSheet.MMUCells();
    const int usual = DefaultPixelHeight();
    int64_t pixels = int64_t(std::max(end - first, 0)) * usual;
    for (int row = cells.NextRow(first); row >= 0 && row < end; row = cells.NextRow(row + 1))
        pixels += (*this)[row].PixelHeight() - usual;
    return int(std::min<int64_t>(pixels, INT_MAX));
}

void TXLSRows::ToggleGrouped(int row) const {
    if (ValidCellRef(0, row))
        ToggleOutlineGroup(*this, row);
}

void TXLSRows::ToggleGroupedAll(int level) const {
    const TXLSCellMMU& cells = FSheet.MMUCells();
    for (int row = cells.PreviousRow(XLSMaxRow); row >= 0; row = cells.PreviousRow(row - 1))
        ShowOutlineLine(*this, row, XLSMaxRow, level);
}

void TXLSRows::GroupRows(int row1, int row2, bool collapsed) const {
    GroupOutlineLines(*this, row1, row2, collapsed, "Row grouping level more than 7.");
}
