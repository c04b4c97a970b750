#include "richtext/doc/Sprms.h"

namespace {

uint64_t ReadVariableSize(TSprm sprm, TByteReader& in) {
    if (sprm == TSprm::Cells)
        return in.U16() - 1;
    const uint8_t size = in.U8();
    if (sprm != TSprm::TabsWithTolerance || size != UINT8_MAX)
        return size;
    const int removed = 4 * in.PeekU8();
    return 2 + removed + 3 * in.At(in.Position() + 1 + removed).U8();
}

// The edges that the position code names, across and down, and the codes of the alignments.
constexpr TBoxPlace::TFrom AcrossFrom[] = {TBoxPlace::TFrom::Anchor, TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Page};
constexpr TBoxPlace::TFrom DownFrom[] = {TBoxPlace::TFrom::Margin, TBoxPlace::TFrom::Page, TBoxPlace::TFrom::Anchor};
constexpr int Unchanged = 3;
enum : int16_t { AcrossCentre = -4, AtRight = -8, Inside = -12, Outside = -16 };
enum : int16_t { AtTop = -4, DownCentre = -8, AtBottom = -12, DownInside = -16, DownOutside = -20 };

/// The bounds of a place that is no alignment.
constexpr int16_t Farthest = 31680;

} // namespace

int OperandSize(TSprm sprm) {
    constexpr int Sizes[] = {1, 1, 2, 4, 2, 2, 0, 3};
    return Sizes[uint16_t(sprm) >> 13];
}

void ForEachSprm(TBytes sprms, const std::function<void(TSprm sprm, TByteReader operand)>& visit) {
    try {
        for (TByteReader in(sprms); in.Remaining() > sizeof(TSprm);) {
            const auto sprm = in.Enum16<TSprm>();
            visit(sprm, in.Sub(OperandSize(sprm) > 0 ? OperandSize(sprm) : ReadVariableSize(sprm, in)));
        }
    } catch (const EFormatError&) {
        // The text keeps the formatting that came before the fault.
    }
}

QColor FromColorRef(uint32_t value) {
    return value & AutomaticColor ? QColor() : QColor(uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16));
}

uint32_t ToColorRef(const QColor& color) {
    return color.isValid() ? color.red() | color.green() << 8 | color.blue() << 16 : AutomaticColor;
}

TAlignment PhysicalAlignment(TAlignment alignment, bool isRightToLeft) {
    if (!isRightToLeft || (alignment != TAlignment::Left && alignment != TAlignment::Right))
        return alignment;
    return alignment == TAlignment::Left ? TAlignment::Right : TAlignment::Left;
}

void ApplyPositionCode(uint8_t code, TBoxPlace& place) {
    const int down = code >> 4 & 3;
    const int across = code >> 6 & 3;
    if (down != Unchanged)
        place.Down = DownFrom[down];
    if (across != Unchanged)
        place.Across = AcrossFrom[across];
}

void ApplyPlaceAcross(int16_t value, TBoxPlace& place) {
    place.Alignment &= ~Qt::AlignHorizontal_Mask;
    place.Offset.setX(0);
    if (value == AcrossCentre)
        place.Alignment |= Qt::AlignHCenter;
    else if (value == AtRight || value == Outside)
        place.Alignment |= Qt::AlignRight;
    else if (value != Inside)
        place.Offset.setX(std::clamp(value, int16_t(-Farthest), Farthest));
}

void ApplyPlaceDown(int16_t value, TBoxPlace& place) {
    place.Alignment &= ~Qt::AlignVertical_Mask;
    place.Offset.setY(0);
    if (value == DownCentre)
        place.Alignment |= Qt::AlignVCenter;
    else if (value == AtBottom || value == DownOutside)
        place.Alignment |= Qt::AlignBottom;
    else if (value != AtTop && value != DownInside)
        place.Offset.setY(std::clamp(value, int16_t(-Farthest), Farthest));
}

uint8_t PositionCode(const TBoxPlace& place) {
    const auto index = [](const auto& edges, TBoxPlace::TFrom from) {
        return uint8_t(std::ranges::find(edges, from) - std::begin(edges));
    };
    return uint8_t(index(DownFrom, place.Down) << 4 | index(AcrossFrom, place.Across) << 6);
}

namespace {

/// An offset that has the value of a code is one twip further.
int16_t OffsetCode(int offset, int farthestCode) {
    const int value = std::clamp(offset, -int(Farthest), int(Farthest));
    return int16_t(value < 0 && value >= farthestCode && value % 4 == 0 ? value - 1 : value);
}

} // namespace

int16_t PlaceAcross(const TBoxPlace& place, TFloat side) {
    if (place.Alignment & Qt::AlignHCenter)
        return AcrossCentre;
    // A table that keeps to the right of the text with no place of its own stands at the right.
    if (place.Alignment & Qt::AlignRight || (side == TFloat::Right && place.Offset.x() == 0))
        return AtRight;
    return OffsetCode(place.Offset.x(), Outside);
}

int16_t PlaceDown(const TBoxPlace& place) {
    if (place.Alignment & Qt::AlignVCenter)
        return DownCentre;
    if (place.Alignment & Qt::AlignBottom)
        return AtBottom;
    return OffsetCode(place.Offset.y(), DownOutside);
}
