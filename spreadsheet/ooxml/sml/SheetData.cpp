#include "spreadsheet/ooxml/sml/SheetData.h"

#include "base/Rounding.h"
#include "base/XmlTokenizer.h"

namespace Sml {

namespace {

constexpr int MaxOutlineLevel = 7;
constexpr double MaxColumnWidth = 255;
constexpr int TwipsPerPoint = 20;
constexpr int MaxRowTwips = 8192;

template <class T> TXLSCellValue ValueOrText(const std::optional<T>& value, std::string_view text) {
    return value ? TXLSCellValue(*value) : XpgDecodeString(text);
}

} // namespace

bool XpgAssign(TST_CellType& member, TXpgText text) {
    const int ordinal = XpgLiterals<TST_CellType>().Find(text.Bytes);
    member = ordinal < 0 ? TST_CellType::stctN : TST_CellType(ordinal);
    return true;
}

TXLSCellValue CellValueOf(TST_CellType type, std::string_view text) {
    using enum TST_CellType;
    if (type == stctStr || type == stctInlineStr)
        return XpgDecodeString(text);
    if (type == stctS || text.empty())
        return {};
    if (type == stctB)
        return ValueOrText(XpgTryStrToBool(text), text);
    if (type == stctE) {
        const TXc12CellError error = ErrorTextToCellError(FromUtf8(text));
        return ValueOrText(error == errUnknown ? std::nullopt : std::optional(error), text);
    }
    return ValueOrText(type == stctD ? TryXmlStrToDateTime(text) : XpgTryStrToFloat(text), text);
}

std::pair<TST_CellType, std::string> CellTextOf(const TXLSCellValue& value) {
    using enum TST_CellType;
    if (const bool* boolean = std::get_if<bool>(&value))
        return {stctB, *boolean ? "1" : "0"};
    if (const TXc12CellError* error = std::get_if<TXc12CellError>(&value))
        return {stctE, CellErrorToText(*error).toStdString()};
    if (const double* number = std::get_if<double>(&value))
        return {stctN, XpgFloatToStr(*number).toStdString()};
    if (const QString* text = std::get_if<QString>(&value))
        return {stctStr, XpgEncodeString(*text).toStdString()};
    return {stctN, {}};
}

TXLSMMURowHeader TCT_Row::Header() const {
    TXLSMMURowHeader header;
    header.Options.Set(xroHidden, Hidden);
    header.Options.Set(xroCollapsed, Collapsed);
    header.Options.Set(xroCustomHeight, CustomHeight);
    header.Options.Set(xroPhonetic, Ph);
    header.Options.Set(xroThickTop, ThickTop);
    header.Options.Set(xroThickBottom, ThickBot);
    header.Style = std::in_range<uint16_t>(S) ? uint16_t(S) : 0;
    if (Ht > 0)
        header.Height = uint16_t(std::min(Round(Ht * TwipsPerPoint), MaxRowTwips));
    header.OutlineLevel = uint8_t(std::clamp(OutlineLevel, 0, MaxOutlineLevel));
    return header;
}

TCT_Col TCT_Col::From(const TXc12Column& column) {
    TCT_Col read;
    static_cast<TXc12Column&>(read) = column;
    read.Min = column.Min + 1;
    read.Max = column.Max + 1;
    read.Hidden = column.Options.Has(xcoHidden);
    read.BestFit = column.Options.Has(xcoBestFit);
    read.CustomWidth = column.Options.Has(xcoCustomWidth);
    read.Phonetic = column.Options.Has(xcoPhonetic);
    read.Collapsed = column.Options.Has(xcoCollapsed);
    return read;
}

TXc12Column TCT_Col::Result() {
    Min = std::max(Min, 0) - 1;
    Max = std::max(Max, 0) - 1;
    Width = Width < 0 ? SheetDefaultWidth : std::min(Width, MaxColumnWidth);
    OutlineLevel = std::clamp(OutlineLevel, 0, MaxOutlineLevel);
    Options.Set(xcoHidden, Hidden);
    Options.Set(xcoBestFit, BestFit);
    Options.Set(xcoCustomWidth, CustomWidth);
    Options.Set(xcoPhonetic, Phonetic);
    Options.Set(xcoCollapsed, Collapsed);
    return *this;
}

} // namespace Sml
