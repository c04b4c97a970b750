#pragma once

#include "spreadsheet/drawingml/main/Shapes.h"
#include "spreadsheet/drawingml/main/Text.h"
#include "spreadsheet/model/drawing/DrawingProperties.h"

// From DrawingML to the looks that the model knows. What a shape does not say comes from its style.

namespace Xlsx {

TXLSDrwFill ConvertPictureFill(const Dml::TCT_BlipFillProperties& fill);

TXLSDrwFill ConvertFill(const Dml::TEG_FillProperties& fill, const Dml::TCT_ShapeStyle& style,
                        const TXc12Palette& palette);

/// Nothing for a shape without an outline.
std::optional<TXLSDrwLineStyle> ConvertLine(const Dml::TCT_LineProperties& line, const Dml::TCT_ShapeStyle& style,
                                            const TXc12Palette& palette);

TXLSDrwTextBody ConvertTextBody(const Dml::TCT_TextBody& body, const Dml::TCT_ShapeStyle& style,
                                const TXc12Palette& palette);

} // namespace Xlsx
