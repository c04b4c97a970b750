#include "spreadsheet/formula/evaluation/Operators.h"

#include "spreadsheet/formula/maths/Decimals.h"

namespace {

constexpr size_t MaxAreas = 1 << 16;

TValue OpFloat(TXLSPtgId op, double left, double right) {
    switch (op) {
    case xptgAdd:
        return AddCancelling(left, right);
    case xptgSub:
        return AddCancelling(left, -right);
    case xptgMul:
        return left * right;
    case xptgDiv:
        return right == 0 ? TValue(errDiv0) : left / right;
    default:
        return OpPower(left, right);
    }
}

TValue OpConcat(const QString& left, const QString& right) {
    return left.size() + right.size() > MaxTextLength ? TValue(errValue) : left + right;
}

TValue Reference(TSheetAreas areas) {
    if (areas.empty())
        return errNull;
    return areas.size() == 1 ? TValue(areas[0]) : TValue(std::move(areas));
}

TValue Intersection(std::span<const TSheetArea> left, std::span<const TSheetArea> right) {
    if (left.size() * right.size() > MaxAreas)
        return errNum;
    TSheetAreas overlaps;
    for (const TSheetArea& a : left) {
        for (const TSheetArea& b : right) {
            const TSheetArea overlap{a.Sheet,
                                     std::max(a.Col1, b.Col1),
                                     std::max(a.Row1, b.Row1),
                                     std::min(a.Col2, b.Col2),
                                     std::min(a.Row2, b.Row2),
                                     a.Link};
            if (overlap.Width() > 0 && overlap.Height() > 0)
                overlaps.push_back(overlap);
        }
    }
    return Reference(std::move(overlaps));
}

TSheetArea Bounds(const TSheetAreas& areas) {
    TSheetArea bounds = areas[0];
    for (const TSheetArea& area : areas) {
        bounds.Col1 = std::min(bounds.Col1, area.Col1);
        bounds.Row1 = std::min(bounds.Row1, area.Row1);
        bounds.Col2 = std::max(bounds.Col2, area.Col2);
        bounds.Row2 = std::max(bounds.Row2, area.Row2);
    }
    return bounds;
}

} // namespace

TValue OpBinary(TXLSPtgId op, const TValue& left, const TValue& right, const TTextConventions& conventions) {
    const bool areNumbers = left.IsNumber() && right.IsNumber();
    if (areNumbers && op <= xptgPower)
        return OpFloat(op, left.Number(), right.Number());
    if (op > xptgConcat) {
        if (left.IsError() || right.IsError())
            return left.IsError() ? left : right;
        const bool lookEqual = areNumbers && SameDigits(left.Number(), right.Number());
        return ComparisonHolds(op, lookEqual ? 0 : CompareValues(left, right));
    }
    const auto convert = op == xptgConcat ? ValueAsString : ValueAsFloat;
    const TValue a = convert(left, conventions);
    const TValue b = convert(right, conventions);
    if (a.IsError() || b.IsError())
        return a.IsError() ? a : b;
    return op == xptgConcat ? OpConcat(a.Text(), b.Text()) : OpFloat(op, a.Number(), b.Number());
}

TValue OpUnary(TXLSPtgId op, const TValue& operand, const TTextConventions& conventions) {
    const TValue number = ValueAsFloat(operand, conventions);
    return number.IsError() ? number : op == xptgPercent ? number.Number() / 100 : -number.Number();
}

TValue OpArea(TXLSPtgId op, const TValue& left, const TValue& right) {
    if (left.IsError() || right.IsError())
        return left.IsError() ? left : right;
    if (!left.IsReference() || !right.IsReference())
        return errValue;
    TSheetAreas all(left.Areas().begin(), left.Areas().end());
    all.insert(all.end(), right.Areas().begin(), right.Areas().end());
    if (all.size() > MaxAreas)
        return errNum;
    if (op == xptgUnion)
        return Reference(std::move(all));
    if (!std::ranges::all_of(all, [&](const TSheetArea& area) { return area.IsOnSheetOf(all[0]); }))
        return errValue;
    return op == xptgRange ? Bounds(all) : Intersection(left.Areas(), right.Areas());
}

TValue OpPower(double base, double exponent) {
    if (base == 0 && exponent <= 0)
        return exponent == 0 ? errNum : errDiv0;
    // A negative number has no power but its whole ones: even an odd root of it is #NUM!.
    return std::pow(base, exponent);
}

bool ComparisonHolds(TXLSPtgId op, int order) {
    if (order < 0)
        return op == xptgLt || op == xptgLe || op == xptgNe;
    if (order > 0)
        return op == xptgGt || op == xptgGe || op == xptgNe;
    return op == xptgEq || op == xptgLe || op == xptgGe;
}
