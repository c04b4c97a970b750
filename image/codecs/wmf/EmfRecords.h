#pragma once

#include <cstdint>

/// The types of the enhanced metafile's records ([MS-EMF] 2.1.1) that are read here; others draw nothing that we show.
namespace EmfRecord {

// clang-format off
enum : uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6, PolyPolyline = 7,
    PolyPolygon = 8, SetWindowExt = 9, SetWindowOrg = 10, SetViewportExt = 11, SetViewportOrg = 12, EndOfFile = 14,
    SetPixel = 15, SetPolyFillMode = 19, SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25, OffsetClip = 26,
    MoveTo = 27, ExcludeClip = 29, IntersectClip = 30, ScaleViewportExt = 31, ScaleWindowExt = 32, SaveDC = 33,
    RestoreDC = 34, SetWorldTransform = 35, ModifyWorldTransform = 36, SelectObject = 37, CreatePen = 38,
    CreateBrush = 39, DeleteObject = 40, AngleArc = 41, Ellipse = 42, Rectangle = 43, RoundRect = 44, Arc = 45,
    Chord = 46, Pie = 47, CreatePalette = 49, LineTo = 54, ArcTo = 55, PolyDraw = 56, SetArcDirection = 57,
    BeginPath = 59, EndPath = 60, CloseFigure = 61, FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64,
    SelectClipPath = 67, AbortPath = 68, FillRegion = 71, PaintRegion = 74, SelectClipRegion = 75, BitBlt = 76,
    StretchBlt = 77, MaskBlt = 78, SetDibToDevice = 80, StretchDib = 81, CreateFont = 82, TextA = 83, TextW = 84,
    PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89,
    PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93, CreateDibBrush = 94,
    ExtCreatePen = 95, AlphaBlend = 114, SetMapMode = 17, Comment = 70, SetBkMode = 18, SetRop2 = 20,
    FrameRegion = 72, InvertRegion = 73, PlgBlt = 79, PolyTextA = 96, PolyTextW = 97, TransparentBlt = 116,
    GradientFill = 118, LastRecord = 122,
};
// clang-format on

} // namespace EmfRecord
