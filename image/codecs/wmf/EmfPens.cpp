#include "image/codecs/wmf/EmfPens.h"

#include "base/ByteReader.h"

#include <QtEndian>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// The record types that make pens and set the mapping from logical to device units.
enum TRecord : uint32_t {
    Header = 1,
    SetWindowExtent = 9,
    SetViewportExtent = 11,
    SetMapMode = 17,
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

} // namespace

QByteArray WithPensInDeviceUnits(TBytes emf) {
    QByteArray out = ToByteArray(emf);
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
    while (emf.size() - position >= 8) {
        TByteReader in = TByteReader(emf).At(position);
        const uint32_t type = in.U32();
        const uint32_t size = in.U32();
        if (size < 8 || size % 4 != 0 || size > emf.size() - position)
            break;
        // A geometric pen's width is in logical units; a cosmetic one is a pixel wide.
        const auto rewriteWidth = [&](size_t styleOffset, size_t widthOffset, bool isLogicalPen) {
            if (widthOffset + 4 > size)
                return;
            char* style = out.data() + position + styleOffset;
            char* width = out.data() + position + widthOffset;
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
    }
    return out;
}
