#pragma once

#include "controls/sheet/layout/SheetAxis.h"
#include "spreadsheet/model/CellAreas.h"

#include <QFont>
#include <QPalette>

/// The column letters above the cells and the row numbers beside them.
class THeadings {
public:
    explicit THeadings(const QPalette& palette = QPalette(Qt::white));

    /// The width of the row numbers up to that of `lastRow`, and the height of the letters.
    QSize Size(int lastRow) const;

    /// Fills what lies between the origin and the start of the strips. Selected lines stand out.
    void Paint(QPainter& painter, const TLineStrips& cols, const TLineStrips& rows,
               const TBaseCellAreas& selection = {}) const;

private:
    void PaintHeading(QPainter& painter, const QRect& rect, const QString& text, Qt::Orientation side,
                      float emphasis) const;

    QPalette FPalette;
    QFont FFont;
};
