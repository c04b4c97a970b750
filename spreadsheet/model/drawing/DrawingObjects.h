#pragma once

#include "spreadsheet/model/drawing/DrawingProperties.h"

#include <cmath>
#include <deque>
#include <memory>

class TXPGDocXLSXChart;

constexpr int64_t EmuPerInch = 914400;
constexpr int64_t EmuPerPoint = 12700;
constexpr int64_t EmuPerCm = 360000;
constexpr double CmPerInch = 2.54;

constexpr double EmuToCm(int64_t emu) {
    return double(emu) / EmuPerCm;
}

inline int64_t CmToEmu(double cm) {
    return std::llrint(cm * EmuPerCm);
}

/// A point on a sheet: a cell's top left corner plus an offset, in EMU (.xlsx) or as a share of the cell (.xls).
struct TXLSDrwMarker {
    int Col = 0;
    int Row = 0;
    int64_t ColOff = 0;
    int64_t RowOff = 0;
    double ColFraction = 0;
    double RowFraction = 0;
};

enum class TDrwOptImagePositioning : uint8_t { doipMoveButDoNotSize, doipMoveAndSize, doipDoNotMoveOrSize };
using enum TDrwOptImagePositioning;

/// Where an object lies: from one point to another, or from one point with a size. An absolute position is an
/// offset from A1.
struct TXLSDrwAnchor {
    TXLSDrwMarker From;
    std::optional<TXLSDrwMarker> To;
    int64_t Width = 0; ///< In EMU, without To.
    int64_t Height = 0;
    TDrwOptImagePositioning Positioning = doipMoveAndSize;
};

enum class TXLSDrawingKind : uint8_t { Image, TextBox, Shape, WordArt, Chart };

/// The formulas that give a chart's first series.
struct TXLSDrwChartSeries {
    QString Categories;
    QString Values;
};

/// One object that floats over a sheet.
struct TXLSDrawingObject {
    TXLSDrawingKind Kind = TXLSDrawingKind::Shape;
    int Id = 0;
    QString Name;
    QString Descr;
    bool Hidden = false;
    TXLSDrwAnchor Anchor;
    double Rotation = 0; ///< Clockwise.
    bool FlipH = false;
    bool FlipV = false;
    QString ShapeType = "rect"; ///< The name of a DrawingML preset geometry.

    /// An image is a rectangle with a picture fill.
    TXLSDrwFill Fill;

    std::optional<TXLSDrwLineStyle> Line;
    TXLSDrwTextBody Body;
    TXLSDrwChartSeries Series;

    /// The whole chart of an .xlsx file, which is parsed when it is asked for. It tells the series as well.
    std::shared_ptr<TXPGDocXLSXChart> Chart;
};

/// A sheet's objects from back to front.
using TXc12Drawing = std::deque<TXLSDrawingObject>;
