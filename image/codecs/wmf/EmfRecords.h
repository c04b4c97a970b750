#pragma once

#include <cstdint>

/// The types of the enhanced metafile's records ([MS-EMF] 2.1.1) that more than one reader here looks at: those that
/// make pens and fonts, draw text, set the state they are drawn in, and frame the file.
namespace EmfRecord {

enum : uint32_t {
    Header = 1,
    SetWindowExtent = 9,
    SetViewportExtent = 11,
    SetMapMode = 17,
    EndOfFile = 14,
    Comment = 70,
    LastRecord = 122,
    SetTextAlign = 22,
    SelectObject = 37,
    CreateBrush = 39,
    CreateFont = 82,
    TextA = 83,
    TextW = 84,
    SaveDC = 33,
    RestoreDC = 34,
    CreatePen = 38,
    ExtCreatePen = 95,
    DeleteObject = 40,
};

} // namespace EmfRecord
