#pragma once

#include "spreadsheet/engine/drawing/ColorEditor.h"
#include "spreadsheet/model/Manager.h"

/// Edits a fill as the kind that it is.
class TXLSDrwFillChoice {
public:
    TXLSDrwFillChoice(TXLSDrwFill& fill, TXc12Manager& manager) : FFill(fill), FManager(manager) {}

    TXLSDrwFillType FillType() const { return FFill.FillType; }

    /// A fill of another kind starts afresh.
    void SetFillType(TXLSDrwFillType type) const;

    // These throw for a fill of another kind.

    TXLSDrwColorEditor AsSolid() const;
    TXLSDrwFillPicture& AsPicture() const;

    /// One with fewer than two stops first gets three shades of the first accent.
    TXLSDrwFillGradient& AsGradient() const;

    /// Takes the workbook's picture with that file id, or else loads the file. False when that is no picture.
    bool LoadPicture(const QString& name) const;

private:
    void Require(TXLSDrwFillType type, const char* typeName) const;

    TXLSDrwFill& FFill;
    TXc12Manager& FManager;
};

/// Edits the fill and the outline of a shape.
class TXLSDrwShapeProperies {
public:
    TXLSDrwShapeProperies(TXLSDrawingObject& shape, TXc12Manager& manager) : FShape(shape), FManager(manager) {}

    TXLSDrwFillChoice Fill() const { return {FShape.Fill, FManager}; }

    /// Null when the shape has no outline.
    TXLSDrwLineStyle* Line() const { return FShape.Line ? &*FShape.Line : nullptr; }
    void SetHasLine(bool has) const;

    /// Only a line or a connector has ends.
    bool CanHaveArrows() const;

    // These throw when it has none.
    void SetHasBeginArrow(bool has) const { SetHasArrow(&TXLSDrwLineStyle::BeginArrow, has); }
    void SetHasEndArrow(bool has) const { SetHasArrow(&TXLSDrwLineStyle::EndArrow, has); }

private:
    void SetHasArrow(std::optional<TXLSDrwLineEndStyle> TXLSDrwLineStyle::*end, bool has) const;

    TXLSDrawingObject& FShape;
    TXc12Manager& FManager;
};
