#pragma once

#include "base/ByteReader.h"

#include <cstdint>
#include <functional>

/// The numbers of EMF+ records and objects ([MS-EMFPLUS]) that are read here, and the walk over the records that an
/// enhanced metafile's comment holds.
namespace EmfPlusRecord {

// [MS-EMFPLUS] 2.1.1.1.
enum TPlusRecord : uint16_t {
    Header = 0x4001,
    EndOfFile = 0x4002,
    Comment = 0x4003,
    GetDC = 0x4004,
    Object = 0x4008,
    Clear = 0x4009,
    FillRects = 0x400A,
    DrawRects = 0x400B,
    FillPolygon = 0x400C,
    DrawLines = 0x400D,
    FillEllipse = 0x400E,
    DrawEllipse = 0x400F,
    FillPie = 0x4010,
    DrawPie = 0x4011,
    DrawArc = 0x4012,
    FillRegion = 0x4013,
    FillPath = 0x4014,
    DrawPath = 0x4015,
    FillClosedCurve = 0x4016,
    DrawClosedCurve = 0x4017,
    DrawCurve = 0x4018,
    DrawBeziers = 0x4019,
    DrawImage = 0x401A,
    DrawImagePoints = 0x401B,
    DrawString = 0x401C,
    SaveState = 0x4025,
    RestoreState = 0x4026,
    BeginContainer = 0x4027,
    BeginContainerNoParams = 0x4028,
    EndContainer = 0x4029,
    SetWorldTransform = 0x402A,
    ResetWorldTransform = 0x402B,
    MultiplyWorldTransform = 0x402C,
    TranslateWorldTransform = 0x402D,
    ScaleWorldTransform = 0x402E,
    RotateWorldTransform = 0x402F,
    SetPageTransform = 0x4030,
    ResetClip = 0x4031,
    SetClipRect = 0x4032,
    SetClipPath = 0x4033,
    SetClipRegion = 0x4034,
    OffsetClip = 0x4035,
    DrawDriverString = 0x4036,
    StrokeFillPath = 0x4037,
};

// The flags of records and of paths.
enum : uint16_t {
    ColorBrush = 0x8000,     ///< The brush's field holds a colour.
    ShortPoints = 0x4000,    ///< Points and rectangles of 16-bit integers, else of floats.
    Appends = 0x2000,        ///< A transform applies after the world transform, else before.
    ClosesLines = 0x2000,    ///< Of DrawLines.
    FillsByWinding = 0x2000, ///< Of FillClosedCurve, else by alternate crossings.
    RelativePoints = 0x0800,
    RunLengthTypes = 0x1000,
    ContinuedObject = 0x8000,
};

/// The kinds of objects, in the second byte of an object record's flags.
enum TObjectKind : uint32_t {
    BrushObject = 1,
    PenObject,
    PathObject,
    RegionObject,
    ImageObject,
    FontObject,
    FormatObject,
    ImageAttributesObject
};

/// [MS-EMFPLUS] 2.1.1.15 and 2.1.1.17: what an image holds, and of a metafile, its kind; those of enhanced metafiles
/// follow those of Windows metafiles.
enum TImageKind : uint32_t { BitmapImage = 1, MetafileImage };
enum TMetafileKind : uint32_t { WmfMetafile = 1, PlaceableWmfMetafile, FirstEnhancedMetafile };

/// Calls `play` with the type, the flags and the data of each record, up to one whose size runs past the end.
inline void ForEachRecord(TByteReader in,
                          const std::function<void(uint16_t type, uint16_t flags, TByteReader data)>& play) {
    while (in.Remaining() >= 12) {
        const uint16_t type = in.U16();
        const uint16_t flags = in.U16();
        const uint32_t size = in.U32();
        const uint32_t dataSize = in.U32();
        if (size < 12 || size - 12 > in.Remaining() || dataSize > size - 12)
            return;
        play(type, flags, in.Sub(size - 12).Sub(dataSize));
    }
}

} // namespace EmfPlusRecord
