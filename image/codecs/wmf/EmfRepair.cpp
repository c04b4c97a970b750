#include "image/codecs/wmf/EmfRepair.h"

#include "base/ByteReader.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// The record types that make pens and set the mapping from logical to device units.
enum TRecord : uint32_t {
    Header = 1,
    SetWindowExtent = 9,
    SetViewportExtent = 11,
    SetMapMode = 17,
    EndOfFile = 14,
    Comment = 70,
    LastRecord = 122,
    SaveDC = 33,
    RestoreDC = 34,
    CreatePen = 38,
    ExtCreatePen = 95,
};

constexpr uint32_t GeometricPen = 0x10000;

enum TMapMode : uint32_t { Text = 1, LowMetric, HighMetric, LowEnglish, HighEnglish, Twips, Isotropic, Anisotropic };

struct TMapping {
    uint32_t Mode = Text;
    double WindowX = 1, WindowY = 1, ViewportX = 1, ViewportY = 1;
};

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
        switch (type) {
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
            rewriteWidth(12, 16, true);
            break;
        case ExtCreatePen:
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
        if (isIncomplete)
            *isIncomplete = position != emf.size();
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
