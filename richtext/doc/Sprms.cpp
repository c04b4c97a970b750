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
