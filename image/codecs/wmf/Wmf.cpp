#include "image/codecs/wmf/Wmf.h"

#include "base/ByteReader.h"
#include "base/CodePages.h"
#include "image/codecs/wmf/WmfCanvas.h"

#include <set>
#include <variant>

namespace {

constexpr uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr int PlaceableHeaderSize = 22;
constexpr int HeaderWords = 9;
constexpr double ScreenDpi = 96;

/// The longest side of a metafile that names no physical size.
constexpr double MaxUnplacedSide = 1024;
constexpr int64_t MaxImagePixels = 1 << 27;

// clang-format off
/// [MS-WMF] 2.1.1.1. Records that are not named here draw nothing that we show.
enum class TRecordType : uint16_t {
    End = 0, SaveDC = 0x1E, RestoreDC = 0x127, SetBkColor = 0x201, SetBkMode = 0x102, SetRop2 = 0x104, SetPolyFillMode = 0x106, SetTextColor = 0x209,
    SetTextAlign = 0x12E, SetWindowOrg = 0x20B, SetWindowExt = 0x20C, OffsetWindowOrg = 0x20F, MoveTo = 0x214,
    IntersectClipRect = 0x416, ExcludeClipRect = 0x415, OffsetClipRegion = 0x220, SelectClipRegion = 0x12C, SelectObject = 0x12D, DeleteObject = 0x1F0,
    CreatePen = 0x2FA, CreateFont = 0x2FB, CreateBrush = 0x2FC, CreatePalette = 0xF7, CreateRegion = 0x6FF,
    CreatePatternBrush = 0x1F9, CreateDibBrush = 0x142, LineTo = 0x213, Polygon = 0x324, Polyline = 0x325,
    PolyPolygon = 0x538, Rectangle = 0x41B, RoundRect = 0x61C, Ellipse = 0x418, Arc = 0x817, Pie = 0x81A,
    Chord = 0x830, SetPixel = 0x41F, PatBlt = 0x61D, TextOut = 0x521, ExtTextOut = 0xA32, DibBitBlt = 0x940,
    DibStretchBlt = 0xB41, StretchDib = 0xF43, SetDibToDev = 0xD33, Escape = 0x626,
};
// clang-format on
using enum TRecordType;

/// A region in logical units, as the rectangles that it is made of.
using TWmfRegion = QList<QRectF>;

using TObject = std::variant<std::monostate, TWmfPen, TWmfBrush, TWmfFont, TWmfRegion>;

// Records hold their parameters last first, except in lists of points.

QPointF ReadReversedPoint(TByteReader& in) {
    return QPoint{in.I16(), in.I16()}.transposed();
}

QPointF ReadPoint(TByteReader& in) {
    return QPoint{in.I16(), in.I16()};
}

QSizeF ReadSize(TByteReader& in) {
    return QSize{in.I16(), in.I16()}.transposed();
}

QRectF ReadCorners(TByteReader& in) {
    const QPointF bottomRight = ReadReversedPoint(in);
    return {ReadReversedPoint(in), bottomRight};
}

QRectF ReadArea(TByteReader& in) {
    const QSizeF size = ReadSize(in);
    return {ReadReversedPoint(in), size};
}

QList<QPointF> ReadPoints(TByteReader& in, int count) {
    QList<QPointF> points;
    while (points.size() < count)
        points.append(ReadPoint(in));
    return points;
}

TWmfFont ReadFont(TByteReader& in) {
    TWmfFont font{in.At(0).I16(), in.At(4).I16(), in.At(8).I16()};
    in.Seek(10);
    font.Italic = in.U8();
    font.Underline = in.U8();
    font.StrikeOut = in.U8();
    font.SetCharset(in.U8());
    in.Skip(4);
    font.Face = DecodeText(in.Rest(), font.CodePage).section(QChar(), 0, 0);
    return font;
}

/// [MS-WMF] 2.2.1.5: after a header, bands of rows, each with the left and right edges of the parts that it holds.
TWmfRegion ReadRegion(TByteReader& in) {
    constexpr uint64_t HeaderSize = 22;
    in.Seek(HeaderSize - 12);
    const int scans = in.U16();
    in.Skip(10);
    TWmfRegion rects;
    for (int scan = 0; scan < scans; ++scan) {
        const int count = in.U16();
        const int top = in.I16();
        const int bottom = in.I16();
        for (int edge = 0; edge + 1 < count; edge += 2) {
            const int left = in.I16();
            const int right = in.I16();
            rects.append(QRectF(QPointF(left, top), QPointF(right, bottom)));
        }
        in.Skip(2);
    }
    return rects;
}

/// Calls `play` for each record up to the one that ends the file. False where a record runs past the end of the
/// data, as in files that were cut short or whose writer got a size wrong.
bool ForEachRecord(TByteReader in, const std::function<void(TRecordType, TByteReader)>& play) {
    constexpr uint64_t LeastRecordSize = 6;
    in.Skip(2 * HeaderWords);
    while (!in.AtEnd()) {
        const uint64_t size = in.Remaining() >= 4 ? 2 * uint64_t(in.U32()) : 0;
        if (size < LeastRecordSize || size - 4 > in.Remaining())
            return false;
        TByteReader record = in.Sub(size - 4);
        const auto type = record.Enum16<TRecordType>();
        if (type == End)
            return true;
        play(type, TByteReader(record.Rest()));
    }
    return true;
}

/// Plays records onto a canvas.
class TWmfPlayer {
public:
    TWmfPlayer(QSizeF size, const QRectF& window) : FCanvas(size) {
        FState.WindowOrigin = window.topLeft();
        FState.WindowExtent = window.size();
    }

    void Play(TRecordType type, TByteReader in) {
        try {
            PlayState(type, in);
            PlayObject(type, in);
            PlayShape(type, in);
            PlayContent(type, in);
        } catch (const EFormatError&) {
            // As on Windows, a faulty record costs only itself.
        }
        if (FImagePixels > MaxImagePixels)
            throw EFormatError("The metafile is too complex.");
    }

    QByteArray Finish() const { return FCanvas.Finish(); }
    bool IsBlank() const { return FCanvas.IsBlank(); }

private:
    void PlayState(TRecordType type, TByteReader& in) {
        switch (type) {
        case SaveDC:
            return FSaved.push_back(FState);
        case RestoreDC:
            return Restore(in.I16());
        case SetBkColor:
        case SetTextColor:
            (type == SetBkColor ? FState.BackColor : FState.TextColor) = ColorToTRGB(in.U32());
            break;
        case SetPolyFillMode:
            FState.FillsByWinding = in.U16() == 2;
            break;
        case SetBkMode:
            FState.IsBackgroundOpaque = in.U16() == 2;
            break;
        case SetRop2:
            if (const int mix = in.U16(); mix >= 1 && mix <= 16)
                FState.RasterOperation = mix;
            break;
        case SetTextAlign:
            FState.TextAlign = in.U16();
            break;
        case SetWindowOrg:
        case OffsetWindowOrg:
            FState.WindowOrigin = ReadReversedPoint(in) + (type == SetWindowOrg ? QPointF() : FState.WindowOrigin);
            break;
        case SetWindowExt:
            if (const QSizeF extent = ReadSize(in); extent.width() * extent.height() != 0)
                FState.WindowExtent = extent;
            break;
        case MoveTo:
            FState.Position = ReadReversedPoint(in);
            break;
        case IntersectClipRect:
        case ExcludeClipRect: {
            const QRegion rect = FCanvas.ToPixelRegion(ReadCorners(in));
            const QRegion clip = FState.Clip.value_or(FCanvas.Whole());
            FState.Clip = type == IntersectClipRect ? clip & rect : clip - rect;
            break;
        }
        case OffsetClipRegion:
            if (FState.Clip) {
                const QPointF offset = FCanvas.ToPixels(ReadReversedPoint(in)) - FCanvas.ToPixels(QPointF());
                FState.Clip->translate(offset.toPoint());
            }
            break;
        case SelectClipRegion: {
            const size_t index = in.U16();
            const auto* region = index < FObjects.size() ? std::get_if<TWmfRegion>(&FObjects[index]) : nullptr;
            FState.Clip.reset();
            for (const QRectF& rect : region ? *region : TWmfRegion())
                FState.Clip = FState.Clip.value_or(QRegion()) | FCanvas.ToPixelRegion(rect);
            return;
        }
        default:
            break;
        }
    }

    /// A negative level counts back from the last.
    void Restore(int level) {
        const size_t index = level < 0 ? FSaved.size() + level : level - 1;
        if (index < FSaved.size()) {
            FState = FSaved[index];
            FSaved.resize(index);
        }
    }

    void PlayObject(TRecordType type, TByteReader& in) {
        if (type == SelectObject || type == DeleteObject) {
            const size_t index = in.U16();
            if (index < FObjects.size() && type == DeleteObject)
                FFreeSlots.insert(index);
            else if (index < FObjects.size())
                FState.Select(FObjects[index]);
        } else if (type == CreatePen) {
            TObject& slot = NewObject();
            slot = TWmfPen{in.At(0).U16(), in.At(2).I16(), ColorToTRGB(in.At(6).U32())};
        } else if (type == CreateBrush) {
            TObject& slot = NewObject();
            slot = TWmfBrush{in.U16(), ColorToTRGB(in.U32())};
        } else if (type == CreateFont) {
            TObject& slot = NewObject();
            slot = ReadFont(in);
        } else if (type == CreateDibBrush) {
            // A pattern of one bit takes the colours of the device context where its style says so, by the values
            // of its bits; other patterns show the colours of their table.
            constexpr uint16_t PatternStyle = 3, RgbColors = 0;
            TObject& slot = NewObject();
            const uint16_t style = in.At(0).U16();
            const TBytes dib = in.At(4).Rest();
            const TBytes header = dib.first(std::min<size_t>(dib.size(), TByteReader(dib).U32()));
            const uint64_t tableSize = DibColorTableSize(dib, in.At(2).U16() == RgbColors);
            const std::optional<TWmfBrush> monochrome =
                style == PatternStyle && header.size() + tableSize <= dib.size()
                    ? TWmfBrush::OfMonochromeBits(header, dib.subspan(header.size() + tableSize))
                    : std::nullopt;
            slot = monochrome ? *monochrome : TWmfBrush::OfPattern(ReadDib(dib, FImagePixels), false);
        } else if (type == CreateRegion) {
            TObject& slot = NewObject();
            slot = ReadRegion(in);
        } else if (type == CreatePalette || type == CreatePatternBrush) {
            NewObject();
        }
    }

    /// An object takes the lowest free slot, even if its record then turns out to be faulty.
    TObject& NewObject() {
        if (FFreeSlots.empty())
            return FObjects.emplace_back();
        return FObjects[FFreeSlots.extract(FFreeSlots.begin()).value()] = {};
    }

    void PlayShape(TRecordType type, TByteReader& in) {
        if (type == LineTo) {
            const QPointF end = ReadReversedPoint(in);
            FCanvas.DrawPolygons({{std::exchange(FState.Position, end), end}}, false);
        } else if (type == Polygon || type == Polyline) {
            FCanvas.DrawPolygons({ReadPoints(in, in.U16())}, type == Polygon);
        } else if (type == PolyPolygon) {
            QList<QList<QPointF>> polygons;
            for (TByteReader counts = in.Sub(2 * in.U16()); !counts.AtEnd();)
                polygons.append(ReadPoints(in, counts.U16()));
            FCanvas.DrawPolygons(polygons, true);
        } else if (type == Rectangle || type == RoundRect || type == Ellipse) {
            const QSizeF corner = type == RoundRect ? ReadSize(in) : QSizeF(0, 0);
            const QRectF bounds = ReadCorners(in);
            FCanvas.DrawRectangle(bounds, type == Ellipse ? bounds.size() : corner);
        } else if (type == Arc || type == Pie || type == Chord) {
            const QPointF end = ReadReversedPoint(in);
            const QPointF start = ReadReversedPoint(in);
            FCanvas.DrawArc(ReadCorners(in), start, end,
                            type == Arc   ? TWmfArc::Open
                            : type == Pie ? TWmfArc::Pie
                                          : TWmfArc::Chord);
        } else if (type == SetPixel) {
            const TWmfBrush brush{0, ColorToTRGB(in.U32())};
            FCanvas.FillRectangle({ReadReversedPoint(in), QSizeF(1, 1)}, brush);
        }
    }

    void PlayContent(TRecordType type, TByteReader& in) {
        if (type == TextOut) {
            const uint16_t size = in.U16();
            const QString text = FState.Font.Decode(in.Bytes(size + size % 2).first(size));
            FCanvas.DrawText(ReadReversedPoint(in), text, {});
        } else if (type == ExtTextOut) {
            PlayExtendedText(in);
        } else if (type == SetDibToDev) {
            in.Skip(10);
            const QRectF area = ReadArea(in);
            FCanvas.DrawImage(area, ReadDib(in.Rest(), FImagePixels), "normal");
        } else if (type == PatBlt || type == DibBitBlt || type == DibStretchBlt || type == StretchDib) {
            PlayTransfer(type, in);
        }
    }

    void PlayExtendedText(TByteReader& in) {
        enum TOptions { Opaque = 2, Clipped = 4 };
        const QPointF position = ReadReversedPoint(in);
        const uint16_t size = in.U16();
        if (const uint16_t options = in.U16(); options & (Opaque | Clipped)) {
            const QRectF box{ReadPoint(in), ReadPoint(in)};
            if (options & Opaque)
                FCanvas.FillRectangle(box, {0, FState.BackColor});
        }
        const QString text = FState.Font.Decode(in.Bytes(size + size % 2).first(size));
        QList<int> advances;
        while (advances.size() < size && in.Remaining() >= 2)
            advances.append(in.I16());
        FCanvas.DrawText(position, text, advances);
    }

    void PlayTransfer(TRecordType type, TByteReader& in) {
        constexpr uint64_t MaxSizeWithoutImage = 22;
        const auto operation = TOperation(in.U32() >> 16);
        if (in.Size() <= MaxSizeWithoutImage) {
            in.Seek(in.Size() - 8);
            FCanvas.FillTransfer(ReadArea(in), operation);
            return;
        }
        in.Skip(type == StretchDib ? 2 : 0);
        QRectF source = type == DibBitBlt ? QRectF(ReadReversedPoint(in), QSizeF()) : ReadArea(in);
        const QRectF area = ReadArea(in);
        TIEBitmap image = ReadDib(in.Rest(), FImagePixels);
        if (type == DibBitBlt)
            source.setSize(area.size());
        if (type == StretchDib) // It counts rows from the bottom.
            source.moveBottom(image.Height() - source.y());
        if (const QRect part = source.toRect() & QRect(0, 0, image.Width(), image.Height()); !part.isEmpty())
            image = TIEBitmap(image, {part.x(), part.y(), part.width(), part.height()});
        FCanvas.DrawTransfer(area, image, operation);
    }

    TWmfCanvas FCanvas;
    TWmfState& FState = FCanvas.State;
    std::vector<TWmfState> FSaved;
    std::vector<TObject> FObjects;
    std::set<size_t> FFreeSlots;
    int64_t FImagePixels = 0;
};

/// The first window that the records set.
QRectF FirstWindow(const TByteReader& records) {
    std::optional<QPointF> origin;
    std::optional<QSizeF> extent;
    ForEachRecord(records, [&](TRecordType type, TByteReader in) {
        if (type == SetWindowOrg && !origin)
            origin = ReadReversedPoint(in);
        if (type == SetWindowExt && !extent)
            extent = ReadSize(in);
    });
    return {origin.value_or(QPointF()), extent.value_or(QSizeF(MaxUnplacedSide, MaxUnplacedSide))};
}

bool IsHeaderAt(TBytes data, uint64_t position) {
    TByteReader in(data);
    in.Seek(position);
    const uint16_t type = in.U16();
    return (type == 1 || type == 2) && in.U16() == HeaderWords;
}

/// GDI+ stores the placeable header as its structure in memory, which alignment pads to 24 bytes.
uint64_t RecordsStart(TBytes data) {
    constexpr uint64_t PaddedPlaceableHeaderSize = 24;
    if (TByteReader(data).U32() != PlaceableKey)
        return 0;
    return IsHeaderAt(data, PlaceableHeaderSize) || data.size() < PaddedPlaceableHeaderSize + 4 ||
                   !IsHeaderAt(data, PaddedPlaceableHeaderSize)
               ? PlaceableHeaderSize
               : PaddedPlaceableHeaderSize;
}

} // namespace

namespace {

/// The window that the records draw in, and the picture's size in pixels.
std::pair<QRectF, QSizeF> Frame(TBytes data) {
    if (!WMFProbe(data))
        throw EFormatError("The file is not a Windows metafile.");
    TByteReader in(data);
    const bool isPlaceable = in.U32() == PlaceableKey;
    const TByteReader records = in.At(RecordsStart(data));
    in.Skip(2);
    const QRectF window = isPlaceable ? QRectF{ReadPoint(in), ReadPoint(in)} : FirstWindow(records);
    const QSizeF extent = window.normalized().size();
    if (extent.isEmpty())
        throw EFormatError("The metafile has no size.");
    const int unitsPerInch = isPlaceable ? in.U16() : 0;
    const double scale = unitsPerInch ? ScreenDpi / unitsPerInch
                                      : std::min(MaxUnplacedSide / std::max(extent.width(), extent.height()), 1.0);
    return {window, extent * scale};
}

} // namespace

QSizeF WmfSize(TBytes data) {
    return Frame(data).second;
}

QByteArray WmfToSvg(TBytes data, bool* isIncomplete, const std::function<void(size_t played)>& onRecords) {
    const auto [window, size] = Frame(data);
    const TByteReader records = TByteReader(data).At(RecordsStart(data));
    TWmfPlayer player(size, window);
    constexpr int RecordsPerReport = 32;
    int played = 0;
    const bool isWhole = ForEachRecord(records, [&](TRecordType type, TByteReader record) {
        player.Play(type, record);
        if (onRecords && ++played % RecordsPerReport == 0)
            onRecords(size_t(record.Rest().data() - data.data()));
    });
    if (!isWhole && player.IsBlank())
        throw EFormatError("The file is damaged: its data ends too early.");
    if (isIncomplete)
        *isIncomplete = !isWhole;
    return player.Finish();
}

std::optional<QByteArray> EnhancedMetafileInEscapes(TBytes data) {
    if (!WMFProbe(data))
        return std::nullopt;
    // [MS-WMF] 2.3.6.1: a comment escape of the kind "WMFC" holds a piece of an enhanced metafile.
    constexpr uint16_t CommentEscape = 0xF;
    constexpr uint32_t EnhancedMetafileComment = 0x43464D57;
    QByteArray emf;
    uint32_t wholeSize = 0;
    bool isFaulty = false;
    ForEachRecord(TByteReader(data).At(RecordsStart(data)), [&](TRecordType type, TByteReader in) {
        if (type != Escape || isFaulty || in.Remaining() < 34 || in.U16() != CommentEscape)
            return;
        in.Skip(2); // The count of bytes.
        if (in.U32() != EnhancedMetafileComment || in.U32() != 1)
            return;
        in.Skip(4 + 2 + 4 + 4); // The version, checksum, flags and count of records.
        const uint32_t pieceSize = in.U32();
        in.Skip(4); // The bytes that remain.
        const uint32_t size = in.U32();
        isFaulty = (wholeSize != 0 && size != wholeSize) || pieceSize > in.Remaining() ||
                   uint64_t(emf.size()) + pieceSize > size;
        wholeSize = size;
        if (!isFaulty)
            emf.append(ToByteArray(in.Bytes(pieceSize)));
    });
    if (isFaulty || emf.isEmpty() || uint32_t(emf.size()) != wholeSize)
        return std::nullopt;
    return emf;
}

bool WMFProbe(TBytes data) {
    return IsHeaderAt(data, RecordsStart(data));
}
