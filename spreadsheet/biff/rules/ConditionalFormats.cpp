#include "spreadsheet/biff/rules/ConditionalFormats.h"

#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

constexpr size_t MaxConditions = 3;

// [MS-XLS] 2.5.95: the bits that say which blocks follow, in the order of the blocks.
enum TBlockBit { NumberBlock = 25, FontBlock, AlignmentBlock, BorderBlock, PatternBlock, ProtectionBlock };

TCondFmtFont ReadFont(TByteReader in) {
    TCondFmtFont font;
    in.Skip(64);
    font.Height = in.I32();
    font.Options = in.U32();
    font.Weight = in.U16();
    font.Escapement = in.U16();
    font.Underline = in.U8();
    in.Skip(3);
    font.ColorIndex = in.I32();
    in.Skip(4);
    font.ModifiedFlags = in.U32();
    font.EscapementModified = in.U32();
    font.UnderlineModified = in.U32();
    return font;
}

TCondFmtData ReadCondition(TByteReader in) {
    TCondFmtData condition;
    condition.CFType = in.Enum8<TConditionType>();
    condition.Operator = in.Enum8<TConditionOperator>();
    const uint16_t size1 = in.U16();
    const uint16_t size2 = in.U16();
    const uint32_t flags = condition.Flags = in.U32();
    const bool hasUserNumberFormat = Bit(in.U16(), 0);
    const auto isAssigned = [flags](int unchangedBit) { return !Bit(flags, unchangedBit); };

    if (Bit(flags, NumberBlock))
        in.Skip(hasUserNumberFormat ? TByteReader(in).U16() : 2);
    if (Bit(flags, FontBlock))
        condition.FmtFont = ReadFont(in.Sub(118));
    if (Bit(flags, AlignmentBlock))
        in.Skip(8);
    if (Bit(flags, BorderBlock)) {
        condition.FmtBorder = {in.U16(), in.U32(), {isAssigned(10), isAssigned(12), isAssigned(11), isAssigned(13)}};
        in.Skip(2);
    }
    if (Bit(flags, PatternBlock))
        condition.FmtPattern = {in.U16(), in.U16(), {isAssigned(16), isAssigned(17), isAssigned(18)}};
    if (Bit(flags, ProtectionBlock))
        in.Skip(2);
    condition.Formula1 = ToByteArray(in.Bytes(size1));
    condition.Formula2 = ToByteArray(in.Bytes(size2));
    return condition;
}

} // namespace

std::optional<TConditionalFormat> ReadConditionalFormat(TXLSStream& stream, const TRecord& condFmt) {
    TConditionalFormat format;
    int count = 0;
    for (; const auto cf = stream.NextIf(TRecId::Cf); ++count)
        if (format.Conditions.size() < MaxConditions)
            ReadIfSound([&] { format.Conditions.push_back(ReadCondition(cf->Reader())); });
    // Some writers give the header of a colour scale or a data bar, which the format cannot hold, without its rule.
    if (count == 0)
        return std::nullopt;
    if (format.Conditions.empty())
        throw EFormatError("Bad number of CF records.");
    TByteReader areas = condFmt.Reader(12);
    format.Areas = ReadAreas(areas);
    return format;
}

} // namespace Biff
