#pragma once

#include "spreadsheet/drawingml/sheet/Anchors.h"

class TOPCContainer;
class TOPCWriter;
class TXc12GraphicImages;
struct TOPCItem;

/// The drawing of one sheet, with its pictures and charts bound.
class TXPGDocXLSXDrawing {
public:
    /// Reads a drawing part. A picture or chart that is missing is left out; damaged XML throws EFormatError.
    void Load(TOPCContainer& package, const TOPCItem& part, TXc12GraphicImages& images);

    /// Adds the drawing to the package as the part `name`. Each chart goes into a new chart part, with its style and
    /// colour parts, and the drawing refers to it by a new relationship; a chart that could not be read is left out.
    /// Each picture of `images` that it shows goes into a new image part, once for the drawing, which refers to it by
    /// a new relationship; a picture whose bytes are lost, or that lies outside the package, is left out of the
    /// fill, which keeps its other settings. Hyperlinks keep all but their address.
    void Save(TOPCWriter& package, const QString& name, const TXc12GraphicImages& images);

    Xdr::TCT_Drawing WsDr;
    QStringList LostCharts;   ///< The names of the chart parts that are missing or not well-formed XML.
    QStringList LostPictures; ///< The names of the image parts that are missing.
};
