#pragma once

#include "spreadsheet/model/CellRefs.h"

#include <QColor>
#include <QString>
#include <vector>

class TXLSWorksheet;

/// A reference to cells of the edited sheet in a formula being typed: where it stands in the text, from Begin up to
/// End, the cells that it means, and the colour that marks both.
struct TColouredReference {
    int Begin = 0;
    int End = 0;
    TXLSCellArea Cells;
    QColor Color;

    bool operator==(const TColouredReference&) const = default;
};

/// The references of a typed text that starts with "=", positions counted from that sign. Each area has a colour of
/// its own, and keeps it wherever it is named again; references to other sheets or workbooks are left plain. Nothing
/// for a text that is no formula.
std::vector<TColouredReference> ColouredReferences(TXLSWorksheet& sheet, const QString& text);

/// The colour of a reference's text where it stands on that background: as it is on a light one, lighter on a dark one.
QColor ReferenceTextColor(const QColor& color, const QColor& background);
