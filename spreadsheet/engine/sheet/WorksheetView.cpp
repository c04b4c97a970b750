// The worksheet's view and protection.

#include "base/CodePages.h"
#include "spreadsheet/engine/sheet/Worksheet.h"

namespace {

constexpr int SmallestZoom = 10;
constexpr int LargestZoom = 400;
constexpr double TwipsPerPoint = 20;

// [MS-OFFCRYPTO] 2.3.7.1.
uint16_t PasswordVerifier(const QString& password) {
    constexpr int LongestPassword = 15;
    QByteArray bytes = EncodeText(password, CodePage::Ansi).left(LongestPassword);
    bytes.prepend(char(bytes.size()));
    uint16_t verifier = 0;
    for (auto byte = bytes.crbegin(); byte != bytes.crend(); ++byte)
        verifier = ((verifier >> 14 & 1) | (verifier << 1 & 0x7FFF)) ^ uint8_t(*byte);
    return verifier ^ 0xCE4B;
}

} // namespace

TXLSCellRef TXLSWorksheet::TopLeftCell() const {
    const TXLSCellArea& cell = View().TopLeftCell;
    return ValidCellRef(cell.Col1, cell.Row1) ? TXLSCellRef{cell.Col1, cell.Row1} : TXLSCellRef();
}

int TXLSWorksheet::Zoom() const {
    return View().ZoomScale > 0 ? std::clamp(View().ZoomScale, SmallestZoom, LargestZoom) : 100;
}

TXLSCellRef TXLSWorksheet::FrozenPanes() const {
    const TXc12Pane& pane = View().Pane;
    const auto count = [](double split, int limit) { return split > 0 ? int(std::min<double>(split, limit)) : 0; };
    return pane.IsFrozen() ? TXLSCellRef{count(pane.XSplit, XLSMaxCol), count(pane.YSplit, XLSMaxRow)} : TXLSCellRef();
}

void TXLSWorksheet::FreezePanes(int columns, int rows) {
    View().Pane = {double(columns), double(rows), TXLSCellArea::OfCell(columns, rows), x12pBottomLeft, x12psFrozen};
}

void TXLSWorksheet::SplitPanes(double widthPoints, double heightPoints) {
    View().Pane = {widthPoints * TwipsPerPoint, heightPoints * TwipsPerPoint, TXLSCellArea::OfCell(0, 0)};
}

void TXLSWorksheet::SetPassword(const QString& password) {
    TXc12SheetProtection& protection = FSheet.SheetProtection;
    protection.Password = password.isEmpty() ? 0 : PasswordVerifier(password);
    if (!password.isEmpty())
        protection.Sheet = protection.Objects = protection.Scenarios = true;
}

bool TXLSWorksheet::IsCellLocked(int col, int row) const {
    return FSheet.SheetProtection.Sheet && FSheet.SheetProtection.Password != 0 &&
           Styles().XFs[InheritedStyle(col, row)].Protection.Has(cpLocked);
}
