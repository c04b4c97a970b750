// Where a sheet's drawing meets that of an .xls workbook.

#include "spreadsheet/biff/BIFF5.h"
#include "spreadsheet/engine/Workbook.h"

namespace {

// [MS-XLS] 2.5.193: the parts of a cell that an anchor's offsets count.
constexpr int ColumnParts = 1024;
constexpr int RowParts = 256;

uint16_t Share(int offset, int pixels, int parts) {
    return uint16_t(pixels > 0 ? std::min<int64_t>(int64_t(offset) * parts / pixels, parts - 1) : 0);
}

Biff::TMSOObjCLIENTANCHOR ClientAnchor(const TXLSWorksheet& sheet, const TXLSDrawingPlace& place) {
    const auto across = [&](int col, QPoint at) {
        return Share(at.x(), sheet.Columns()[col].PixelWidth(), ColumnParts);
    };
    const auto down = [&](int row, QPoint at) { return Share(at.y(), sheet.Rows()[row].PixelHeight(), RowParts); };
    const TXLSCellArea& cells = place.Cells;
    return {
        .Col1 = uint16_t(std::min(cells.Col1, XLSMaxCol97)),
        .Col1Offset = across(cells.Col1, place.FromOffset),
        .Row1 = uint16_t(std::min(cells.Row1, XLSMaxRow97)),
        .Row1Offset = down(cells.Row1, place.FromOffset),
        .Col2 = uint16_t(std::min(cells.Col2, XLSMaxCol97)),
        .Col2Offset = across(cells.Col2, place.ToOffset),
        .Row2 = uint16_t(std::min(cells.Row2, XLSMaxRow97)),
        .Row2Offset = down(cells.Row2, place.ToOffset),
    };
}

} // namespace

Biff::TDrawingObjects* TXLSDrawing::BIFFDrawing() const {
    const Biff::TBIFF5* book = FSheet.Workbook().BIFF();
    return book ? &book->GetSheet(FSheet.Index()).DrawingObjects : nullptr;
}

QString TXLSDrawing::TextBoxPlainText(int index) const {
    if (const Biff::TDrawingObjects* objects = BIFFDrawing())
        return objects->Texts.at(index).Text();
    return Objects(TXLSDrawingKind::TextBox).at(index)->Body.PlainText();
}

void TXLSDrawing::SetTextBoxPlainText(int index, const QString& text) const {
    if (Biff::TDrawingObjects* objects = BIFFDrawing())
        objects->Texts.at(index).SetText(text);
    else
        Objects(TXLSDrawingKind::TextBox).at(index)->Body.SetPlainText(text);
}

void TXLSDrawing::AddPicture97(const TXLSDrawingObject& object) const {
    Biff::TBIFF5* book = FSheet.Workbook().BIFF();
    if (!book)
        return;
    const TXc12GraphicImage& image = *PictureOf(object);
    // In the order of TXc12ImageType.
    using enum Biff::TMSOBlipType;
    constexpr Biff::TMSOBlipType Types[] = {msoblipJPEG, msoblipPNG, msoblipEMF, msoblipWMF, msoblipUNKNOWN};
    const auto type = Types[size_t(image.ImageType)];
    book->AddPicture(FSheet.Index(), {.BlipName = image.Descr, .PictType = type, .Stored = image.Image()},
                     ClientAnchor(FSheet, Place(object)));
}
