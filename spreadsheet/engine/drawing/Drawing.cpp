#include "spreadsheet/engine/drawing/Drawing.h"

#include "base/AtomicFile.h"
#include "base/Rounding.h"
#include "spreadsheet/engine/Workbook.h"
#include "spreadsheet/engine/drawing/ColorEditor.h"
#include "spreadsheet/engine/drawing/Pictures.h"
#include "spreadsheet/model/Lookup.h"

#include <QFileInfo>

namespace {

using enum TXLSDrawingKind;

constexpr int FirstShapeId = 1001;
constexpr int LargestPixels = 1 << 20;
constexpr int TextBoxLineShade = 50000;

/// Moves on over rows or columns until the offset lies within one.
void Walk(int& line, int& offset, int lastLine, const std::function<int(int)>& pixelsOf) {
    for (int pixels = 0; line < lastLine && offset > 0 && offset >= (pixels = pixelsOf(line)); ++line)
        offset -= pixels;
}

} // namespace

TXc12Drawing& TXLSDrawing::Objects() const {
    return FSheet.Xc12Sheet().Drawing;
}

std::vector<TXLSDrawingObject*> TXLSDrawing::Objects(TXLSDrawingKind kind) const {
    std::vector<TXLSDrawingObject*> objects;
    for (TXLSDrawingObject& object : Objects())
        if (object.Kind == kind)
            objects.push_back(&object);
    return objects;
}

TXLSDrawingObject* TXLSDrawing::Find(TXLSDrawingKind kind, int col, int row) const {
    for (TXLSDrawingObject* object : Objects(kind))
        if (Place(*object).Cells.Contains(col, row))
            return object;
    return nullptr;
}

TXLSDrawingObject* TXLSDrawing::Find(TXLSDrawingKind kind, QStringView name) const {
    for (TXLSDrawingObject* object : Objects(kind))
        if (SameText(object->Name, name))
            return object;
    return nullptr;
}

TXLSDrawingObject* TXLSDrawing::FindTopLeft(TXLSDrawingKind kind, int col, int row) const {
    for (TXLSDrawingObject* object : Objects(kind))
        if (const TXLSCellArea cells = Place(*object).Cells; cells.Col1 == col && cells.Row1 == row)
            return object;
    return nullptr;
}

TXLSDrawingPlace TXLSDrawing::Place(const TXLSDrawingObject& object) const {
    const TXLSDrwAnchor& anchor = object.Anchor;
    const TPoint from = Resolve(anchor.From, anchor.To.has_value());
    TPoint to =
        anchor.To ? Resolve(*anchor.To, true) : Advance(from, {EMUToPixels(anchor.Width), EMUToPixels(anchor.Height)});
    if (std::pair(to.Cell.Col, to.Offset.x()) < std::pair(from.Cell.Col, from.Offset.x()))
        to = {{from.Cell.Col, to.Cell.Row}, {from.Offset.x(), to.Offset.y()}};
    if (std::pair(to.Cell.Row, to.Offset.y()) < std::pair(from.Cell.Row, from.Offset.y()))
        to = {{to.Cell.Col, from.Cell.Row}, {to.Offset.x(), from.Offset.y()}};
    return {{from.Cell.Col, from.Cell.Row, to.Cell.Col, to.Cell.Row}, from.Offset, to.Offset};
}

QSize TXLSDrawing::GetShapePixelSize(const TXLSDrawingObject& object) const {
    const auto [cells, from, to] = Place(object);
    return {FSheet.Columns().PixelsBetween(cells.Col1, cells.Col2) - from.x() + to.x(),
            FSheet.Rows().PixelsBetween(cells.Row1, cells.Row2) - from.y() + to.y()};
}

void TXLSDrawing::SetPixelSize(TXLSDrawingObject& object, QSize size) const {
    TXLSDrwAnchor& anchor = object.Anchor;
    anchor.Width = PixelsToEMU(size.width());
    anchor.Height = PixelsToEMU(size.height());
    if (anchor.To) {
        const TPoint to = Advance(Resolve(anchor.From, true), {EMUToPixels(anchor.Width), EMUToPixels(anchor.Height)});
        anchor.To = {to.Cell.Col, to.Cell.Row, PixelsToEMU(to.Offset.x()), PixelsToEMU(to.Offset.y())};
    }
}

QPointF TXLSDrawing::Offsets(const TXLSDrwMarker& marker) const {
    const auto [cell, offset] = Resolve(marker, true);
    const auto share = [](int pixels, int whole) { return whole > 0 ? double(pixels) / whole : 0; };
    return {share(offset.x(), FSheet.Columns()[cell.Col].PixelWidth()),
            share(offset.y(), FSheet.Rows()[cell.Row].PixelHeight())};
}

const TXc12GraphicImage* TXLSDrawing::PictureOf(const TXLSDrawingObject& object) const {
    return object.Fill.FillType == xdftPicture ? FSheet.Workbook().Manager().Images.Find(object.Fill.Picture.Image)
                                               : nullptr;
}

QImage TXLSDrawing::CreateBitmap(const TXLSDrawingObject& object) const {
    const TXc12GraphicImage* picture = PictureOf(object);
    const QByteArray bytes = picture ? picture->Image() : QByteArray();
    QImage bitmap;
    // By content, since names in packages often lie; and never a format that could refer to other files.
    for (const char* format : {"PNG", "JPEG", "GIF", "BMP"})
        if (bitmap.loadFromData(bytes, format))
            break;
    return bitmap;
}

void TXLSDrawing::SaveToFile(const TXLSDrawingObject& image, const QString& filename) const {
    const TXc12GraphicImage* picture = PictureOf(image);
    const QByteArray bytes = picture ? picture->Image() : QByteArray();
    if (bytes.isEmpty())
        throw EFormatError(XLSMessageText(TXLSMessage::ImageError));
    SaveFile(QFileInfo(filename).fileName().contains(u'.') ? filename : filename + u'.' + picture->TypeExt(), bytes);
}

TXLSDrawingObject* TXLSDrawing::InsertImage(const QString& filename, const TXLSDrwMarker& from, double scale) const {
    return AddImageAnchor(LoadPictureFromFile(FSheet.Workbook().Manager(), filename), from, scale);
}

TXLSDrawingObject* TXLSDrawing::InsertImage(const QString& name, const QByteArray& bytes, const TXLSDrwMarker& from,
                                            double scale) const {
    return AddImageAnchor(LoadPictureFromStream(FSheet.Workbook().Manager(), bytes, name), from, scale);
}

TXLSDrawingObject* TXLSDrawing::AddImageAnchor(int picture, const TXLSDrwMarker& from, double scale) const {
    const TXc12GraphicImage* image = FSheet.Workbook().Manager().Images.Find(picture);
    if (!image)
        return nullptr;
    TXLSDrawingObject& object = Append(Image, QStringLiteral("Picture %1").arg(picture + 1));
    object.Descr = image->Descr;
    object.Anchor = {from, from};
    object.Fill = {.FillType = xdftPicture, .Picture = {picture}};
    SetPixelSize(object, GetImageSize(image->Image(), image->ImageType) * scale);
    AddPicture97(object);
    return &object;
}

TXLSDrawingObject& TXLSDrawing::InsertShape(const QString& shapeType, const TXLSDrwMarker& from,
                                            const TXLSDrwMarker& to) const {
    TXLSDrawingObject& object = Append(Shape, "Shape");
    object.ShapeType = shapeType;
    object.Anchor = {from, to};
    object.Line.emplace();
    return object;
}

TXLSDrawingObject& TXLSDrawing::InsertTextBox(const QString& text, const TXLSCellArea& area) const {
    TXLSDrawingObject& object = Append(TextBox, QStringLiteral("TextBox %1").arg(Objects(TextBox).size() + 1));
    object.Anchor = {{area.Col1, area.Row1}, TXLSDrwMarker{area.Col2, area.Row2}};
    const TXc12Palette& palette = FSheet.Styles().Palette;
    constexpr auto Light = Dml::TST_SchemeColorVal::stscvLt1;
    object.Fill = {xdftSolid, MakeSchemeColor(Light, {}, palette)};
    object.Line = {MakeSchemeColor(Light, {{u"shade", TextBoxLineShade}}, palette)};
    object.Body.SetPlainText(text);
    return object;
}

TXLSDrawing::TPoint TXLSDrawing::Resolve(const TXLSDrwMarker& marker, bool staysInCell) const {
    const TXLSCellRef cell{std::clamp(marker.Col, 0, XLSMaxCol), std::clamp(marker.Row, 0, XLSMaxRow)};
    const int width = FSheet.Columns()[cell.Col].PixelWidth();
    const int height = FSheet.Rows()[cell.Row].PixelHeight();
    const QPoint offset(EMUToPixels(marker.ColOff) + std::clamp(Round(marker.ColFraction * width), 0, width),
                        EMUToPixels(marker.RowOff) + std::clamp(Round(marker.RowFraction * height), 0, height));
    if (staysInCell)
        return {cell, {std::min(offset.x(), width), std::min(offset.y(), height)}};
    return Advance({cell}, offset);
}

TXLSDrawing::TPoint TXLSDrawing::Advance(TPoint point, QPoint distance) const {
    point.Offset += distance;
    Walk(point.Cell.Col, point.Offset.rx(), XLSMaxCol, [&](int col) { return FSheet.Columns()[col].PixelWidth(); });
    // Where rows are hidden by default, there is nothing to walk over after the last stored one.
    const int lastRow = FSheet.Rows().DefaultPixelHeight() > 0 ? XLSMaxRow : FSheet.MMUCells().PreviousRow(XLSMaxRow);
    Walk(point.Cell.Row, point.Offset.ry(), lastRow, [&](int row) { return FSheet.Rows()[row].PixelHeight(); });
    return point;
}

int TXLSDrawing::EMUToPixels(int64_t emu) const {
    return std::clamp(Round(double(emu) * FSheet.Workbook().PixelsPerInch() / EmuPerInch), 0, LargestPixels);
}

int64_t TXLSDrawing::PixelsToEMU(int pixels) const {
    return pixels * EmuPerInch / FSheet.Workbook().PixelsPerInch();
}

TXLSDrawingObject& TXLSDrawing::Append(TXLSDrawingKind kind, const QString& name) const {
    int id = FirstShapeId;
    for (const TXLSDrawingObject& object : Objects())
        id = std::max(id, object.Id + (object.Id < INT_MAX));
    return Objects().emplace_back(TXLSDrawingObject{kind, id, name});
}
