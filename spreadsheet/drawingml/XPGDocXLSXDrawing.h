#pragma once

#include "spreadsheet/drawingml/sheet/Anchors.h"

class TOPCContainer;
class TXc12GraphicImages;
struct TOPCItem;

/// The drawing of one sheet, with its pictures and charts bound.
class TXPGDocXLSXDrawing {
public:
    /// Reads a drawing part. A picture or chart that is missing is left out; damaged XML throws EFormatError.
    void Load(TOPCContainer& package, const TOPCItem& part, TXc12GraphicImages& images);

    Xdr::TCT_Drawing WsDr;
    QStringList LostCharts; ///< The names of the chart parts that are missing or not well-formed XML.
};
