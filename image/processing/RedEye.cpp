#include "image/processing/RedEye.h"

#include "image/processing/Rows.h"

#include <QRect>

namespace {

// The states of a pixel in the map of red patches.
enum TMark : uint8_t { Other, Red, Visited, Done };

/// From 0 to 1. A flash-lit pupil has far more red than skin has; the scale between them leaves no rim.
double Redness(TRGB color) {
    constexpr double SkinRatio = 1.7;
    constexpr double PupilRatio = 2.2;
    constexpr int DarkestRed = 50;
    const double ratio = color.r / (std::max(color.g, color.b) + 1.0);
    return color.r < DarkestRed ? 0 : std::clamp((ratio - SkinRatio) / (PupilRatio - SkinRatio), 0.0, 1.0);
}

/// Gives the pixels that join `start` and have its mark the next mark, and calls `visit` for each.
template <class TVisit> void Flood(TIEBitmap& marks, QPoint start, TVisit visit) {
    const QRect whole(0, 0, marks.Width(), marks.Height());
    const uint8_t mark = marks.ScanLine(start.y())[start.x()]++;
    for (std::vector<QPoint> pending = {start}; !pending.empty();) {
        const QPoint point = pending.back();
        pending.pop_back();
        visit(point);
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = point + step;
            if (whole.contains(next) && marks.ScanLine(next.y())[next.x()] == mark) {
                ++marks.ScanLine(next.y())[next.x()];
                pending.push_back(next);
            }
        }
    }
}

bool IsPupil(const QRect& box, int64_t area, const TIEBitmap& bitmap) {
    const bool isInside = QRect(1, 1, bitmap.Width() - 2, bitmap.Height() - 2).contains(box);
    const bool isRound = std::max(box.width(), box.height()) <= 2 * std::min(box.width(), box.height());
    return isInside && isRound && 2 * area >= int64_t(box.width()) * box.height();
}

} // namespace

void RemoveRedEyes(TIEBitmap& bitmap) {
    bitmap.SetPixelFormat(ie24RGB);
    TIEBitmap marks(bitmap.Width(), bitmap.Height(), ie8g);
    ForEachRow(bitmap.Height(), [&](int y) {
        for (int x = 0; x < bitmap.Width(); ++x)
            marks.ScanLine(y)[x] = Redness(bitmap.ScanLine<TRGB>(y)[x]) > 0 ? Red : Other;
    });
    const auto mend = [&](QPoint point) {
        TRGB& color = bitmap.ScanLine<TRGB>(point.y())[point.x()];
        color.r = uint8_t(std::lerp(color.r, (color.g + color.b) / 2.0, Redness(color)));
    };
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (marks.ScanLine(y)[x] != Red)
                continue;
            QRect box;
            int64_t area = 0;
            Flood(marks, {x, y}, [&](QPoint point) {
                box |= QRect(point, point);
                ++area;
            });
            if (IsPupil(box, area, bitmap))
                Flood(marks, {x, y}, mend);
        }
    }
}
