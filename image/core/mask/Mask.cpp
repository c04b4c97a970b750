#include "image/core/mask/Mask.h"

#include "image/core/bitmap/Resample.h"

TIEMask::TIEMask(const TIEBitmap& image) : FBits(image.Converted(image.PixelFormat() == ie1g ? ie1g : ie8g)) {
    FBits.RemoveAlphaChannel();
    SyncRect();
}

void TIEMask::AllocateBits(int width, int height, int bitsPerPixel) {
    FBits.Allocate(width, height, bitsPerPixel == 1 ? ie1g : ie8g);
    FBox = {};
}

void TIEMask::Resize(int width, int height) {
    if (!FBits.IsEmpty())
        FBits.Resize(width, height);
    FBox &= Bounds();
}

TIEMask TIEMask::CreateResampledMask(int width, int height) const {
    return FBits.IsEmpty() ? TIEMask() : TIEMask(Resampled(FBits, width, height, rfNone));
}

void TIEMask::SyncRect() {
    FBox = {};
    for (int y = 0; y < Height(); ++y) {
        int left = 0;
        int right = Width() - 1;
        while (left <= right && !IsPointInside(left, y))
            ++left;
        while (left < right && !IsPointInside(right, y))
            --right;
        if (left <= right)
            FBox |= QRect(QPoint(left, y), QPoint(right, y));
    }
}

uint8_t TIEMask::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    const uint8_t* row = FBits.ScanLine(y);
    return BitsPerPixel() == 8 ? row[x] : GetBit(row, x) ? 255 : 0;
}

void TIEMask::Store(int x, int y, uint8_t alpha) {
    if (BitsPerPixel() == 8)
        FBits.ScanLine(y)[x] = alpha;
    else
        SetBit(FBits.ScanLine(y), x, alpha != 0);
}

void TIEMask::SetRectangle(const QRect& rect, uint8_t alpha) {
    const QRect inside = rect.isEmpty() ? QRect() : rect & Bounds();
    if (inside.isEmpty())
        return;
    FBits.FillRect(inside.left(), inside.top(), inside.right(), inside.bottom(), alpha);
    if (alpha != 0)
        FBox |= inside;
}

void TIEMask::SetEllipse(int centerX, int centerY, int width, int height, uint8_t alpha) {
    // A pixel belongs to it when its centre lies within half a pixel of the semi-axes.
    const int a = width / 2;
    const int b = height / 2;
    for (int y = std::max(centerY - b, 0); y <= std::min(centerY + b, Height() - 1); ++y) {
        const double rise = (y - centerY) / (b + 0.5);
        const int half = std::min(a, int((a + 0.5) * std::sqrt(1 - rise * rise)));
        SetRectangle(QRect(centerX - half, y, 2 * half + 1, 1), alpha);
    }
}

void TIEMask::Fill(uint8_t alpha) {
    FBox = {};
    SetRectangle(Bounds(), alpha);
}

void TIEMask::DrawPolygon(uint8_t alpha, const QPolygon& points) {
    for (std::span<const QPoint> rest(points.constData(), size_t(points.size())); !rest.empty();) {
        const auto count = size_t(std::ranges::find(rest, PolygonSeparatorX, &QPoint::x) - rest.begin());
        FillPolygon(alpha, rest.first(count));
        rest = rest.subspan(std::min(count + 1, rest.size()));
    }
}

void TIEMask::FillPolygon(uint8_t alpha, std::span<const QPoint> corners) {
    if (corners.empty())
        return;
    const auto [top, bottom] = std::ranges::minmax(corners, {}, &QPoint::y);
    std::vector<int> crossings;
    for (int y = std::max(top.y(), 0); y < std::min(bottom.y(), Height()); ++y) {
        crossings.clear();
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto [upper, lower] =
                std::ranges::minmax(corners[i], corners[(i + 1) % corners.size()], {}, &QPoint::y);
            if (upper.y() <= y && y < lower.y())
                crossings.push_back(
                    upper.x() +
                    int(std::floor(double(y - upper.y()) * (lower.x() - upper.x()) / (lower.y() - upper.y()) + 0.5)));
        }
        std::ranges::sort(crossings);
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            SetRectangle(QRect(crossings[i], y, crossings[i + 1] - crossings[i], 1), alpha);
    }
}

void TIEMask::Negative(uint8_t maxValue) {
    if (IsEmpty())
        return;
    for (int y = 0; y < Height(); ++y)
        for (int x = 0; x < Width(); ++x)
            Store(x, y, IsPointInside(x, y) ? 0 : maxValue);
    SyncRect();
}

void TIEMask::Intersect(const QRect& rect) {
    SetRectangle(QRect(0, 0, Width(), rect.top()), 0);
    SetRectangle(QRect(0, rect.bottom() + 1, Width(), Height() - rect.bottom()), 0);
    SetRectangle(QRect(0, 0, rect.left(), Height()), 0);
    SetRectangle(QRect(rect.right() + 1, 0, Width() - rect.right(), Height()), 0);
    SyncRect();
}

QPoint TIEMask::TranslateBitmap(QPoint offset, bool cutSelection) {
    if (IsEmpty())
        return {};
    if (!cutSelection)
        offset = {std::clamp(offset.x(), -FBox.left(), Width() - 1 - FBox.right()),
                  std::clamp(offset.y(), -FBox.top(), Height() - 1 - FBox.bottom())};
    const QRect moved = FBox.translated(offset);
    FBits.MoveRegion(FBox.left(), FBox.top(), FBox.right(), FBox.bottom(), moved.left(), moved.top(), 0, true);
    FBox = moved & Bounds();
    return offset;
}

void TIEMask::CombineWithAlpha(const TIEBitmap& alpha, QPoint offset, bool syncRect) {
    if (alpha.BitCount() != 8)
        return;
    const QRect area = QRect(offset, QSize(alpha.Width(), alpha.Height())) & FBox;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            Store(x, y, std::min(GetPixel(x, y), alpha.ScanLine(y - offset.y())[x - offset.x()]));
    if (syncRect)
        SyncRect();
}
