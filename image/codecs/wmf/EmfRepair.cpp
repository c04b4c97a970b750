#include "image/codecs/wmf/EmfRepair.h"

#include "image/codecs/wmf/EmfRecords.h"

#include "base/ByteReader.h"
#include "base/ByteWriter.h"

#include <QRectF>
#include <QRegion>
#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace EmfRecord;

constexpr uint32_t GeometricPen = 0x10000;

enum TMapMode : uint32_t { Text = 1, LowMetric, HighMetric, LowEnglish, HighEnglish, Twips, Isotropic, Anisotropic };

struct TMapping {
    uint32_t Mode = Text;
    double WindowX = 1, WindowY = 1, ViewportX = 1, ViewportY = 1;
    double WindowOriginX = 0, WindowOriginY = 0, ViewportOriginX = 0, ViewportOriginY = 0;
    uint32_t TextAlign = 0;
    int32_t Escapement = 0;         ///< That of the selected font, in tenths of a degree.
    std::optional<QRegion> Clip;    ///< In device units; none where nothing is cut.
    bool IsClipKnown = true;        ///< False where a path cuts it.
    std::optional<QPoint> Position; ///< The current position, where it is known.
};

// Text alignment and text options.
constexpr uint32_t UpdateCurrentPosition = 1;
constexpr uint32_t HorizontalAlignment = 6;
constexpr uint32_t RightAligned = 2;
constexpr uint32_t Centred = 6;
constexpr uint32_t Opaque = 2;
constexpr uint32_t WithVerticalSpacing = 0x2000;

/// A text with character spacing as one text record a character, each at its place: the library lays out a text as
/// its font would and leaves the spacing out. Returns false where the text is drawn as it is.
bool AppendSpacedText(TBytes record, uint32_t type, const TMapping& state, QByteArray& out) {
    // The bounds, graphics mode and scales; the reference point, character count, string place, options, rectangle and
    // spacing place.
    constexpr size_t TextPosition = 36;
    constexpr size_t FixedSize = 76;
    if (record.size() < FixedSize || state.TextAlign & UpdateCurrentPosition || state.Escapement != 0)
        return false;
    TByteReader in = TByteReader(record).At(TextPosition);
    const int32_t x = in.I32();
    const int32_t y = in.I32();
    const uint32_t count = in.U32();
    const uint32_t stringPlace = in.U32();
    const uint32_t options = in.U32();
    in.Skip(16);
    const uint32_t spacingPlace = in.U32();
    const size_t charSize = type == TextW ? 2 : 1;
    const size_t step = options & WithVerticalSpacing ? 2 : 1;
    constexpr uint32_t MaxCount = 1 << 16;
    // Right-to-left text is laid out by the library in its own order.
    constexpr uint32_t RightToLeft = 0x80;
    if (count < 2 || count > MaxCount || options & RightToLeft || spacingPlace == 0 || stringPlace < FixedSize ||
        spacingPlace < FixedSize || stringPlace > record.size() || count * charSize > record.size() - stringPlace ||
        spacingPlace > record.size() || count * step * 4 > record.size() - spacingPlace)
        return false;
    std::vector<int64_t> spacing(count);
    TByteReader advances = TByteReader(record).At(spacingPlace);
    int64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        spacing[i] = advances.I32();
        advances.Skip(4 * (step - 1));
        total += spacing[i];
    }
    const uint32_t alignment = state.TextAlign & HorizontalAlignment;
    // Each character keeps the alignment, so its own point is its left edge, middle or right edge.
    int64_t left = alignment == RightAligned ? x - total : alignment == Centred ? x - total / 2 : x;
    const QByteArray head = ToByteArray(record.first(TextPosition));
    const size_t stringSize = (charSize + 3) / 4 * 4;
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t own = alignment == RightAligned ? left + spacing[i]
                            : alignment == Centred    ? left + spacing[i] / 2
                                                      : left;
        TByteWriter piece;
        piece.Bytes(head);
        piece.PatchU32(4, uint32_t(FixedSize + stringSize + 4 * step));
        piece.I32(int32_t(std::clamp<int64_t>(own, INT32_MIN, INT32_MAX))).I32(y).U32(1).U32(FixedSize);
        // The background is filled once, with the first character.
        piece.U32(i == 0 ? options : options & ~Opaque);
        piece.Bytes(record.subspan(TextPosition + 20, 16));
        piece.U32(uint32_t(FixedSize + stringSize));
        piece.Bytes(record.subspan(stringPlace + i * charSize, charSize)).Fill(stringSize - charSize);
        piece.I32(int32_t(spacing[i]));
        if (step == 2)
            piece.I32(0);
        out.append(piece.Data());
        left += spacing[i];
    }
    return true;
}

/// Device units a logical unit along x.
double Scale(const TMapping& mapping, double pixelsPerMillimetre);

/// Device units a logical unit along y, downwards.
double ScaleY(const TMapping& mapping, double pixelsPerMillimetre) {
    if (mapping.Mode == Isotropic || mapping.Mode == Anisotropic)
        return mapping.WindowY != 0 ? mapping.ViewportY / mapping.WindowY : 1;
    return mapping.Mode == Text ? 1 : -Scale(mapping, pixelsPerMillimetre);
}

double ScaleX(const TMapping& mapping, double pixelsPerMillimetre) {
    if (mapping.Mode == Isotropic || mapping.Mode == Anisotropic)
        return mapping.WindowX != 0 ? mapping.ViewportX / mapping.WindowX : 1;
    return Scale(mapping, pixelsPerMillimetre);
}

/// Device units a logical unit along x.
double Scale(const TMapping& mapping, double pixelsPerMillimetre) {
    switch (mapping.Mode) {
    case LowMetric:
        return pixelsPerMillimetre / 10;
    case HighMetric:
        return pixelsPerMillimetre / 100;
    case LowEnglish:
        return pixelsPerMillimetre * 25.4 / 100;
    case HighEnglish:
        return pixelsPerMillimetre * 25.4 / 1000;
    case Twips:
        return pixelsPerMillimetre * 25.4 / 1440;
    case Isotropic:
    case Anisotropic:
        return mapping.WindowX != 0 ? std::abs(mapping.ViewportX / mapping.WindowX) : 1;
    default:
        return 1;
    }
}

bool IsRecordAt(TBytes emf, size_t position) {
    if (position > emf.size() || emf.size() - position < 8)
        return false;
    TByteReader in = TByteReader(emf).At(position);
    const uint32_t type = in.U32();
    const uint32_t size = in.U32();
    return type >= 1 && type <= LastRecord && size >= 8 && size % 4 == 0 && size <= emf.size() - position;
}

/// Whether records follow each other from the position on: the end of the file, or a good number of them.
bool RecordsFollowAt(TBytes emf, size_t position) {
    constexpr int EnoughRecords = 16;
    for (int count = 0; count < EnoughRecords && position != emf.size(); ++count) {
        if (!IsRecordAt(emf, position))
            return false;
        TByteReader in = TByteReader(emf).At(position);
        const uint32_t type = in.U32();
        position += in.U32();
        if (type == EndOfFile)
            return true;
    }
    return true;
}

/// Where the records go on after a comment whose end is not followed by one: some writers hold a Windows metafile in
/// a comment that is shorter than the metafile.
std::optional<size_t> RecordsAfterOverrunComment(TBytes emf, size_t end) {
    constexpr size_t SearchedSize = 1 << 16;
    for (size_t position = end + 4; position <= emf.size() && position - end <= SearchedSize; position += 4)
        if (RecordsFollowAt(emf, position))
            return position;
    return std::nullopt;
}

// The clipping records, and those that move the current position.
enum TClipRecord : uint32_t {
    PolyBezierTo = 5,
    PolylineTo = 6,
    SetWindowOrigin = 10,
    SetViewportOrigin = 12,
    OffsetClip = 26,
    MoveTo = 27,
    ExcludeClip = 29,
    IntersectClip = 30,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    LineTo = 54,
    ArcTo = 55,
    PolyDraw = 56,
    BeginPath = 59,
    EndPath = 60,
    StrokePath = 64,
    AbortPath = 68,
    SelectClipPath = 67,
    SelectClipRegion = 75,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    PolyDraw16 = 92,
};

/// Far beyond any picture, in device units.
constexpr int32_t DeviceLimit = 1 << 24;

enum TRegionMode : uint32_t { And = 1, Or, Xor, Diff, Copy };

/// Turns the clipping region into what the library can draw: it takes a clipping rectangle as the whole region and
/// leaves regions, exclusions and intersections out, but cuts by a path.
class TClipWriter {
public:
    TClipWriter(QByteArray& out, double pixelsPerMillimetre, QRect everywhere)
        : Everywhere(everywhere), FOut(out), FPixelsPerMillimetre(pixelsPerMillimetre) {}

    /// Where nothing is cut: more than the picture, not so much more that the drawing library loses its precision.
    const QRect Everywhere;

    QRect ToDevice(const TMapping& m, int32_t left, int32_t top, int32_t right, int32_t bottom) const {
        // A rectangle beyond any device is cut at the device's farthest points, which whole numbers can hold.
        constexpr double Farthest = 1 << 30;
        const QRectF farthest(-Farthest, -Farthest, 2 * Farthest, 2 * Farthest);
        const QRectF rect = QRectF(Device(m, left, top), Device(m, right, bottom)).normalized();
        return rect.isValid() ? rect.intersected(farthest).toRect() : QRect();
    }

    /// Writes the region as records; false where it cannot be written.
    bool Write(const TMapping& m) {
        if (!m.Clip) {
            WriteRectangle(m, IntersectClip, Everywhere);
            return true;
        }
        if (m.Clip->rectCount() <= 1) {
            WriteRectangle(m, IntersectClip, m.Clip->boundingRect());
            return true;
        }
        if (!m.Position)
            return false;
        Record(BeginPath, {});
        for (const QRect& rect : *m.Clip) {
            const QPoint a = Logical(m, rect.topLeft());
            const QPoint b = Logical(m, rect.topLeft() + QPoint(rect.width(), rect.height()));
            Record(3, {0, 0, 0, 0, 4, a.x(), a.y(), b.x(), a.y(), b.x(), b.y(), a.x(), b.y()});
        }
        Record(EndPath, {});
        Record(SelectClipPath, {int32_t(Copy)});
        // The library moves the current position with the figures.
        Record(MoveTo, {m.Position->x(), m.Position->y()});
        return true;
    }

private:
    QPointF Device(const TMapping& m, double x, double y) const {
        const auto clamped = [](double v) { return std::clamp(v, double(-DeviceLimit), double(DeviceLimit)); };
        return {clamped((x - m.WindowOriginX) * ScaleX(m, FPixelsPerMillimetre) + m.ViewportOriginX),
                clamped((y - m.WindowOriginY) * ScaleY(m, FPixelsPerMillimetre) + m.ViewportOriginY)};
    }

    QPoint Logical(const TMapping& m, QPoint device) const {
        const double sx = ScaleX(m, FPixelsPerMillimetre);
        const double sy = ScaleY(m, FPixelsPerMillimetre);
        const auto clamped = [](double v) {
            return int(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
        };
        return {clamped(sx != 0 ? (device.x() - m.ViewportOriginX) / sx + m.WindowOriginX : 0),
                clamped(sy != 0 ? (device.y() - m.ViewportOriginY) / sy + m.WindowOriginY : 0)};
    }

    void WriteRectangle(const TMapping& m, uint32_t type, QRect rect) {
        const QPoint a = Logical(m, rect.topLeft());
        const QPoint b = Logical(m, rect.topLeft() + QPoint(rect.width(), rect.height()));
        Record(type, {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())});
    }

    void Record(uint32_t type, std::initializer_list<int32_t> fields) {
        TByteWriter record;
        record.U32(type).U32(uint32_t(8 + 4 * fields.size()));
        for (const int32_t field : fields)
            record.I32(field);
        FOut.append(record.Data());
    }

    QByteArray& FOut;
    double FPixelsPerMillimetre;
};

/// A path's figures, while it is made and after it is ended.
struct TPath {
    size_t Start = 0; ///< Where its first record lies in the output.
    size_t End = 0;   ///< Where the record that ends it lies.
    bool IsOfLines = true;
    bool IsLastClosed = false;

    void Note(uint32_t type) {
        constexpr uint32_t Lines[] = {2, 4, 5, 6, 27, 54, 85, 87, 88, 89};
        constexpr uint32_t CloseFigure = 61;
        if (type == CloseFigure)
            IsLastClosed = true;
        else if (std::find(std::begin(Lines), std::end(Lines), type) != std::end(Lines))
            IsLastClosed = false;
        else
            IsOfLines = false;
    }
};

/// Whether the record makes, chooses or deletes a pen or a brush, or sets how they draw.
bool IsPenOrBrushRecord(uint32_t type) {
    constexpr uint32_t Records[] = {18, 20, 37, 38, 39, 40, 95};
    return std::find(std::begin(Records), std::end(Records), type) != std::end(Records);
}

/// The rectangles of a region record's data, in device units; none for a region of very many.
std::optional<QRegion> RegionOf(TBytes record) {
    // The data's size and the mode; then the region's header of 32 bytes with its count of rectangles.
    constexpr size_t HeaderPosition = 16;
    constexpr size_t RectanglesPosition = HeaderPosition + 32;
    QRegion region;
    if (record.size() < RectanglesPosition)
        return region;
    const uint32_t count = TByteReader(record).At(HeaderPosition + 8).U32();
    TByteReader in = TByteReader(record).At(RectanglesPosition);
    constexpr uint32_t MaxRectangles = 1000;
    if (count > MaxRectangles)
        return std::nullopt;
    for (uint32_t i = 0; i < count && in.Remaining() >= 16; ++i) {
        int32_t sides[4];
        for (int32_t& side : sides)
            side = std::clamp(in.I32(), -DeviceLimit, DeviceLimit);
        if (sides[2] > sides[0] && sides[3] > sides[1])
            region += QRect(QPoint(sides[0], sides[1]), QPoint(sides[2] - 1, sides[3] - 1));
    }
    return region;
}

/// The last point of a record that draws from the current position.
std::optional<QPoint> LastPoint(TBytes record, bool isShort) {
    constexpr size_t CountPosition = 24;
    if (record.size() < CountPosition + 4)
        return std::nullopt;
    const uint32_t count = TByteReader(record).At(CountPosition).U32();
    const size_t pointSize = isShort ? 4 : 8;
    if (count == 0 || count > (record.size() - CountPosition - 4) / pointSize)
        return std::nullopt;
    TByteReader in = TByteReader(record).At(CountPosition + 4 + (count - 1) * pointSize);
    return isShort ? QPoint(int16_t(in.U16()), int16_t(in.U16())) : QPoint(in.I32(), in.I32());
}

bool IsIdentity(TByteReader in) {
    constexpr float Identity[] = {1, 0, 0, 1, 0, 0};
    for (const float value : Identity) {
        const uint32_t bits = in.U32();
        float read;
        std::memcpy(&read, &bits, sizeof read);
        if (read != value)
            return false;
    }
    return true;
}

} // namespace

QByteArray RepairedEnhancedMetafile(TBytes emf, bool* isIncomplete) {
    QByteArray out;
    out.reserve(qsizetype(emf.size()));
    // The header gives the reference device in pixels at 72 and in millimetres at 80.
    constexpr size_t DevicePosition = 72;
    double pixelsPerMillimetre = 96 / 25.4;
    if (emf.size() >= DevicePosition + 16) {
        TByteReader device = TByteReader(emf).At(DevicePosition);
        const int32_t pixels = device.I32();
        device.Skip(4);
        const int32_t millimetres = device.I32();
        if (pixels > 0 && millimetres > 0)
            pixelsPerMillimetre = double(pixels) / millimetres;
    }
    TMapping mapping;
    std::vector<TMapping> saved;
    std::map<uint32_t, int32_t> fontEscapements; ///< By object number.
    // The header gives the picture's bounds in device units at 8.
    QRect bounds(0, 0, 1, 1);
    if (emf.size() >= 24) {
        TByteReader header = TByteReader(emf).At(8);
        const int32_t left = header.I32(), top = header.I32(), right = header.I32(), bottom = header.I32();
        constexpr int32_t Limit = 1 << 20;
        if (left < right && top < bottom && left > -Limit && top > -Limit && right < Limit && bottom < Limit)
            bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    }
    const int margin = std::max(bounds.width(), bounds.height()) + 16;
    TClipWriter clipWriter(out, pixelsPerMillimetre, bounds.adjusted(-margin, -margin, margin, margin));
    bool isTransformed = false;
    bool isInPath = false;
    TPath path;               ///< The latest path, in the output.
    bool isPathReady = false; ///< Whether it was ended, and only pens and brushes were chosen since.
    mapping.Position = QPoint(0, 0);
    size_t position = 0;
    bool hasEnd = false;
    while (emf.size() - position >= 8) {
        TByteReader in = TByteReader(emf).At(position);
        const uint32_t type = in.U32();
        const uint32_t size = in.U32();
        if (size < 8 || size % 4 != 0 || size > emf.size() - position)
            break;
        const size_t start = size_t(out.size());
        out.append(ToByteArray(emf.subspan(position, size)));
        // What a comment overran is left out, and the records after it are read.
        if (type == Comment && !RecordsFollowAt(emf, position + size)) {
            if (const std::optional<size_t> next = RecordsAfterOverrunComment(emf, position + size)) {
                position = *next;
                continue;
            }
        }
        // A geometric pen's width is in logical units; a cosmetic one is a pixel wide.
        const auto rewriteWidth = [&](size_t styleOffset, size_t widthOffset, bool isLogicalPen) {
            if (widthOffset + 4 > size)
                return;
            char* style = out.data() + start + styleOffset;
            char* width = out.data() + start + widthOffset;
            const uint32_t penStyle = qFromLittleEndian<uint32_t>(style);
            const int32_t logical = qFromLittleEndian<int32_t>(width);
            if (logical <= 0 || !(isLogicalPen || penStyle & GeometricPen))
                return;
            const double device = std::round(logical * Scale(mapping, pixelsPerMillimetre));
            // The library draws a logical pen a pixel wide whatever it says, unless it is marked geometric.
            if (isLogicalPen && device <= 1)
                return;
            qToLittleEndian<uint32_t>(penStyle | GeometricPen, style);
            qToLittleEndian<int32_t>(int32_t(std::clamp(device, 1.0, double(INT32_MAX))), width);
        };
        const TBytes record = emf.subspan(position, size);
        if (isInPath && type != EndPath)
            path.Note(type);
        if (isPathReady && type != StrokePath && !IsPenOrBrushRecord(type))
            isPathReady = false;
        // A clipping record is written again as the region it leaves.
        const auto clip = [&](const std::function<QRegion(const QRegion&)>& change) {
            if (isTransformed || isInPath || !mapping.IsClipKnown) {
                mapping.IsClipKnown = false;
                return;
            }
            TMapping changed = mapping;
            changed.Clip = change(mapping.Clip ? *mapping.Clip : QRegion(clipWriter.Everywhere));
            if (changed.Clip->boundingRect() == clipWriter.Everywhere && changed.Clip->rectCount() == 1)
                changed.Clip.reset();
            out.truncate(qsizetype(start));
            // A region of very many pieces is left to the library, as it stands.
            constexpr int MaxPieces = 1000;
            if ((changed.Clip && changed.Clip->rectCount() > MaxPieces) || !clipWriter.Write(changed)) {
                out.truncate(qsizetype(start));
                out.append(ToByteArray(record));
                mapping.IsClipKnown = false;
                return;
            }
            mapping.Clip = changed.Clip;
        };
        switch (type) {
        case SetWindowOrigin:
            if (size >= 16) {
                mapping.WindowOriginX = in.I32();
                mapping.WindowOriginY = in.I32();
            }
            break;
        case SetViewportOrigin:
            if (size >= 16) {
                mapping.ViewportOriginX = in.I32();
                mapping.ViewportOriginY = in.I32();
            }
            break;
        case SetWorldTransform:
            isTransformed = size < 32 || !IsIdentity(in);
            break;
        case ModifyWorldTransform:
            if (size >= 36) {
                const bool isIdentity = IsIdentity(in);
                const uint32_t mode = in.U32();
                constexpr uint32_t ResetMode = 1;
                constexpr uint32_t SetMode = 4;
                isTransformed = mode == ResetMode ? false
                                : mode == SetMode ? !isIdentity
                                                  : isTransformed || !isIdentity;
            }
            break;
        case BeginPath:
            isInPath = true;
            path = {.Start = start};
            break;
        case EndPath:
            isInPath = false;
            path.End = start;
            isPathReady = true;
            break;
        case AbortPath:
            isInPath = false;
            break;
        case StrokePath:
            // The library closes the path's last figure as it strokes it; the figures are drawn as lines and curves of
            // their own, which stay open.
            if (isPathReady && path.IsOfLines && !path.IsLastClosed) {
                const QByteArray figures = out.mid(qsizetype(path.Start + 8), qsizetype(path.End - path.Start - 8));
                const QByteArray between = out.mid(qsizetype(path.End + 8), qsizetype(start - path.End - 8));
                out.truncate(qsizetype(path.Start));
                out.append(between).append(figures);
            }
            isPathReady = false;
            break;
        case MoveTo:
        case LineTo:
            if (size >= 16)
                mapping.Position = QPoint(in.I32(), in.I32());
            break;
        case PolylineTo:
        case PolyBezierTo:
            mapping.Position = LastPoint(record, false);
            break;
        case PolylineTo16:
        case PolyBezierTo16:
            mapping.Position = LastPoint(record, true);
            break;
        case ArcTo:
        case PolyDraw:
        case PolyDraw16:
            mapping.Position.reset();
            break;
        case IntersectClip:
        case ExcludeClip:
            if (size >= 24) {
                const int32_t left = in.I32(), top = in.I32(), right = in.I32(), bottom = in.I32();
                const QRect rect = clipWriter.ToDevice(mapping, left, top, right, bottom);
                clip([&](const QRegion& now) { return type == IntersectClip ? now & rect : now - rect; });
            }
            break;
        case OffsetClip:
            if (size >= 16) {
                // An offset beyond any device is held at the device's farthest point.
                const auto device = [](double offset) {
                    constexpr double Farthest = 1 << 30;
                    return std::isfinite(offset) ? int(std::round(std::clamp(offset, -Farthest, Farthest))) : 0;
                };
                const QPoint by(device(in.I32() * ScaleX(mapping, pixelsPerMillimetre)),
                                device(in.I32() * ScaleY(mapping, pixelsPerMillimetre)));
                if (!mapping.Clip)
                    break;
                clip([&](const QRegion& now) { return now.translated(by); });
            }
            break;
        case SelectClipRegion:
            if (size >= 16) {
                const uint32_t dataSize = in.U32();
                const uint32_t mode = in.U32();
                if (mode == Copy)
                    mapping.IsClipKnown = true;
                const std::optional<QRegion> region =
                    dataSize == 0 && mode == Copy ? QRegion(clipWriter.Everywhere) : RegionOf(record);
                if (!region) {
                    mapping.IsClipKnown = false;
                    break;
                }
                clip([&](const QRegion& now) {
                    switch (mode) {
                    case And:
                        return now & *region;
                    case Or:
                        return now | *region;
                    case Xor:
                        return now ^ *region;
                    case Diff:
                        return now - *region;
                    default:
                        return *region;
                    }
                });
            }
            break;
        case SelectClipPath:
            mapping.IsClipKnown = false;
            break;
        case SetMapMode:
            if (size >= 12)
                mapping.Mode = in.U32();
            break;
        case SetWindowExtent:
            if (size >= 16) {
                mapping.WindowX = in.I32();
                mapping.WindowY = in.I32();
            }
            break;
        case SetViewportExtent:
            if (size >= 16) {
                mapping.ViewportX = in.I32();
                mapping.ViewportY = in.I32();
            }
            break;
        case SetTextAlign:
            if (size >= 12)
                mapping.TextAlign = in.U32();
            break;
        case CreateFont:
            // The object number, the height, the width and the escapement.
            if (size >= 24) {
                const uint32_t number = in.U32();
                in.Skip(8);
                fontEscapements[number] = in.I32();
            }
            break;
        case SelectObject:
            if (size >= 12) {
                const uint32_t number = in.U32();
                // The stock fonts lie at 10 to 17.
                constexpr uint32_t StockObject = 0x80000000;
                if (const auto font = fontEscapements.find(number); font != fontEscapements.end())
                    mapping.Escapement = font->second;
                else if (number >= (StockObject | 10) && number <= (StockObject | 17))
                    mapping.Escapement = 0;
            }
            break;
        case TextA:
        case TextW:
            out.truncate(qsizetype(start));
            // The characters apart take a few times the room; beyond that, texts are drawn as they stand.
            if (out.size() > qsizetype(4 * emf.size() + (1 << 20)) ||
                !AppendSpacedText(emf.subspan(position, size), type, mapping, out))
                out.append(ToByteArray(emf.subspan(position, size)));
            if (mapping.TextAlign & UpdateCurrentPosition)
                mapping.Position.reset();
            break;
        case SaveDC:
            saved.push_back(mapping);
            break;
        case RestoreDC:
            if (size >= 12) {
                // A negative number counts back from the latest saved state.
                const int32_t which = in.I32();
                const size_t keep = which < 0 ? saved.size() - std::min(saved.size(), size_t(-int64_t(which)))
                                              : std::min(saved.size(), size_t(std::max(which, 1) - 1));
                if (keep < saved.size()) {
                    mapping = saved[keep];
                    saved.resize(keep);
                }
            }
            break;
        // The width of a logical pen follows its style; that of an extended pen its number, the bitmap's place and
        // size, the bits' place and size and its style.
        case CreatePen:
            fontEscapements.erase(in.U32());
            rewriteWidth(12, 16, true);
            break;
        case CreateBrush:
            fontEscapements.erase(in.U32());
            break;
        case ExtCreatePen:
            fontEscapements.erase(in.U32());
            rewriteWidth(28, 32, false);
            break;
        default:
            break;
        }
        position += size;
        if (type == EndOfFile) {
            hasEnd = true;
            break;
        }
    }
    if (hasEnd) {
        out.append(ToByteArray(emf.subspan(position)));
    } else {
        // The records that were read are drawn: the library draws nothing without the end record.
        // Where the record that is cut short would delete an object or end the file, nothing of the picture is lost.
        const uint32_t cutType = emf.size() - position >= 4 ? TByteReader(emf).At(position).U32() : 0;
        if (isIncomplete)
            *isIncomplete = position != emf.size() && cutType != DeleteObject && cutType != EndOfFile;
        constexpr int32_t EndFields[] = {0, 16, 20};
        out.append(char(EndOfFile)).append(3, '\0').append(char(20)).append(3, '\0');
        for (const int32_t field : EndFields)
            out.append(char(field)).append(3, '\0');
    }
    // The header's count of bytes, where records were left out.
    constexpr qsizetype SizePosition = 48;
    if (out.size() != qsizetype(emf.size()) && out.size() >= SizePosition + 4)
        qToLittleEndian<uint32_t>(uint32_t(out.size()), out.data() + SizePosition);
    return out;
}
