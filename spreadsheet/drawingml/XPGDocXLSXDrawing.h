#pragma once

#include "spreadsheet/drawingml/sheet/Anchors.h"

class TOPCContainer;
struct TOPCItem;

/// The drawing of one sheet, with its pictures and charts bound.
class TXPGDocXLSXDrawing {
public:
    /// Gives the workbook's picture for an image part.
    using TImageSource = std::function<const TXc12GraphicImage*(const TOPCItem& image)>;

    /// Reads a drawing part. A picture or chart that is missing is left out; damaged XML throws EFormatError.
    void Load(TOPCContainer& package, const TOPCItem& part, const TImageSource& imageOf);

    Xdr::TCT_Drawing WsDr;
};
