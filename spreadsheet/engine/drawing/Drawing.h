#pragma once

#include "spreadsheet/model/CellRefs.h"
#include "spreadsheet/model/drawing/DrawingObjects.h"

#include <QImage>

namespace Biff {
struct TDrawingObjects;
}
class TXLSDrawingEditorChart;
class TXLSDrawingEditorImage;
class TXLSDrwShapeProperies;
class TXLSWorksheet;
struct TXc12GraphicImage;

/// The cells under an object's corners, and the pixels from those cells' top left to the corners.
struct TXLSDrawingPlace {
    TXLSCellArea Cells;
    QPoint FromOffset;
    QPoint ToOffset;
};

/// The objects that float over a sheet, measured by its columns and rows. They stay where they are when cells move.
class TXLSDrawing {
public:
    explicit TXLSDrawing(const TXLSWorksheet& sheet) : FSheet(sheet) {}

    /// From back to front.
    TXc12Drawing& Objects() const;
    std::vector<TXLSDrawingObject*> Objects(TXLSDrawingKind kind) const;

    /// The sheet's objects in an .xls workbook, which are not among those above; null in any other workbook.
    Biff::TDrawingObjects* BIFFDrawing() const;

    // The text of a text box: in an .xls workbook, of one that the file had. An index outside the list throws.
    QString TextBoxPlainText(int index) const;
    void SetTextBoxPlainText(int index, const QString& text) const;

    // The first that fits, or null.
    TXLSDrawingObject* Find(TXLSDrawingKind kind, int col, int row) const;
    TXLSDrawingObject* Find(TXLSDrawingKind kind, QStringView name) const;
    TXLSDrawingObject* FindTopLeft(TXLSDrawingKind kind, int col, int row) const;

    int EMUToPixels(int64_t emu) const;
    int64_t PixelsToEMU(int pixels) const;

    TXLSDrawingPlace Place(const TXLSDrawingObject& object) const;
    QSize GetShapePixelSize(const TXLSDrawingObject& object) const;

    /// Keeps the top left corner.
    void SetPixelSize(TXLSDrawingObject& object, QSize size) const;

    /// How far into its cell a point lies, as shares of the cell's width and height; 0 in a hidden one.
    QPointF Offsets(const TXLSDrwMarker& marker) const;

    /// The picture that fills the object, or null.
    const TXc12GraphicImage* PictureOf(const TXLSDrawingObject& object) const;

    /// A null image when there is no picture, or it is a metafile or damaged.
    QImage CreateBitmap(const TXLSDrawingObject& object) const;

    /// Writes the picture's file. A name without an extension gets the picture's.
    void SaveToFile(const TXLSDrawingObject& image, const QString& filename) const;

    // A picture or a chart is no shape: these two report an error for it, and give nothing.
    std::optional<TXLSDrwShapeProperies> EditShape(TXLSDrawingObject& shape) const;
    TXLSDrwTextBody* EditTextBox(TXLSDrawingObject& textBox) const;

    TXLSDrawingEditorImage EditImage(TXLSDrawingObject& image) const;
    static TXLSDrawingEditorChart EditChart(TXLSDrawingObject& chart);

    // A picture that cannot be read gives a warning and null.
    TXLSDrawingObject* InsertImage(const QString& filename, const TXLSDrwMarker& from, double scale = 1) const;
    TXLSDrawingObject* InsertImage(const QString& name, const QByteArray& bytes, const TXLSDrwMarker& from,
                                   double scale = 1) const;

    TXLSDrawingObject& InsertShape(const QString& shapeType, const TXLSDrwMarker& from, const TXLSDrwMarker& to) const;

    /// It reaches up to the top left of the area's last cell.
    TXLSDrawingObject& InsertTextBox(const QString& text, const TXLSCellArea& area) const;

private:
    /// A cell, and the pixels from its top left.
    struct TPoint {
        TXLSCellRef Cell;
        QPoint Offset;
    };

    TXLSDrawingObject* AddImageAnchor(int picture, const TXLSDrwMarker& from, double scale) const;

    /// Gives an .xls workbook its own copy of a new picture.
    void AddPicture97(const TXLSDrawingObject& object) const;

    TPoint Resolve(const TXLSDrwMarker& marker, bool staysInCell) const;
    TPoint Advance(TPoint point, QPoint distance) const;
    TXLSDrawingObject& Append(TXLSDrawingKind kind, const QString& name) const;

    const TXLSWorksheet& FSheet;
};
