#include "spreadsheet/biff/reading/StyleReader.h"

#include "spreadsheet/biff/records/Tolerance.h"

namespace Biff {

namespace {

constexpr int BoldWeight = 700;
constexpr int UnusedFontIndex = 4;
constexpr int DefaultCellXf = 15;
constexpr int EarlyColorCount = 24;
constexpr int FirstEarlyFormat = TXc12NumberFormats::BuiltInCount;

constexpr const char* EarlyFormats[] = {
    "",
    "0",
    "0.00",
    "#,##0",
    "#,##0.00",
    R"(#,##0\ _$;\-#,##0\ _$)",
    R"(#,##0\ _$;[Red]\-#,##0\ _$)",
    R"(#,##0.00\ _$;\-#,##0.00\ _$)",
    R"(#,##0.00\ _$;[Red]\-#,##0.00\ _$)",
    R"(#,##0\ "kr";\-#,##0\ "kr")",
    R"(#,##0\ "kr";[Red]\-#,##0\ "kr")",
    R"(#,##0.00\ "kr";\-#,##0.00\ "kr")",
    R"(#,##0.00\ "kr";[Red]\-#,##0.00\ "kr")",
    "0%",
    "0.00%",
    "0.00E+00",
    R"(#" "?/?)",
    R"(#" "??/??)",
    "yyyy/mm/dd",
    "dd/mmm/yy",
    "dd/mmm",
    "mmm/yy",
    R"(h:mm\ AM/PM)",
    R"(h:mm:ss\ AM/PM)",
    "hh:mm",
    "hh:mm:ss",
    R"(yyyy/mm/dd\ hh:mm)",
    "##0.0E+0",
    "mm:ss",
    "@",
    R"(_-* #,##0\ "$"_-;\-* #,##0\ "$"_-;_-* "-"\ "$"_-;_-@_-)",
    R"(_-* #,##0\ _$_-;\-* #,##0\ _$_-;_-* "-"\ _$_-;_-@_-)",
    R"(_-* #,##0.00\ "kr"_-;\-* #,##0.00\ "kr"_-;_-* "-"??\ "kr"_-;_-@_-)",
    R"(_-* #,##0.00\ _$_-;\-* #,##0.00\ _$_-;_-* "-"??\ _$_-;_-@_-)",
};

// By the two bits that stood for it before BIFF8.
constexpr int Rotations[] = {0, TXc12CellAlignment::StackedRotation, 90, 180};

/// The literal of that number, or the first where it lies beyond `last`.
template <class TEnum> TEnum Literal(int number, TEnum last) {
    return TEnum(number <= int(last) ? number : 0);
}

TXc12Underline UnderlineOf(uint8_t code) {
    constexpr std::pair<uint8_t, TXc12Underline> kinds[] = {
        {0x01, xulSingle}, {0x02, xulDouble}, {0x21, xulSingleAccount}, {0x22, xulDoubleAccount}};
    for (const auto& [known, kind] : kinds)
        if (known == code)
            return kind;
    return xulNone;
}

TXc12BorderPr Line(int style, int color) {
    return style == 0 ? TXc12BorderPr()
                      : TXc12BorderPr{Literal(style, cbsSlantedDashDot), IndexColorToXc12Color(color)};
}

TXc12Fill Fill(int pattern, int foreground, int background) {
    return {Literal(pattern, efpGray0625), IndexColorToXc12Color(foreground), IndexColorToXc12Color(background)};
}

int EarlyColor(int index) {
    return index < EarlyColorCount ? index : xcAutomatic;
}

/// The first four bits are the same in all versions.
TXc12CellAlignment BasicAlignment(uint8_t bits) {
    TXc12CellAlignment alignment{TXc12HorizAlignment(Bits(bits, 0, 3))};
    alignment.Options.Set(foWrapText, Bit(bits, 3));
    return alignment;
}

// [MS-XLS] 2.5.20
void ReadBiff8Looks(TByteReader in, TXc12CellAlignment& alignment, TXc12Border& border, TXc12Fill& fill) {
    alignment.Rotation = in.U8();
    const uint16_t layout = in.U16();
    alignment.Indent = Bits(layout, 0, 4);
    alignment.Options.Set(foShrinkToFit, Bit(layout, 4));
    const uint32_t first = in.U32();
    const uint32_t second = in.U32();
    const uint16_t colors = in.U16();
    border.Left = Line(Bits(first, 0, 4), Bits(first, 16, 7));
    border.Right = Line(Bits(first, 4, 4), Bits(first, 23, 7));
    border.Top = Line(Bits(first, 8, 4), Bits(second, 0, 7));
    border.Bottom = Line(Bits(first, 12, 4), Bits(second, 7, 7));
    border.Diagonal = Line(Bits(second, 21, 4), Bits(second, 14, 7));
    border.Options = TXc12CellBorderOptions::FromBits(Bits(first, 30, 2));
    fill = Fill(Bits(second, 26, 6), Bits(colors, 0, 7), Bits(colors, 7, 7));
}

void ReadBiff5Looks(TByteReader in, TXc12CellAlignment& alignment, TXc12Border& border, TXc12Fill& fill) {
    alignment.Rotation = Rotations[Bits(in.U8(), 0, 2)];
    const uint32_t area = in.U32();
    const uint32_t lines = in.U32();
    fill = Fill(Bits(area, 16, 6), Bits(area, 0, 7), Bits(area, 7, 7));
    border.Bottom = Line(Bits(area, 22, 3), Bits(area, 25, 7));
    border.Top = Line(Bits(lines, 0, 3), Bits(lines, 9, 7));
    border.Left = Line(Bits(lines, 3, 3), Bits(lines, 16, 7));
    border.Right = Line(Bits(lines, 6, 3), Bits(lines, 23, 7));
}

} // namespace

void TStyleReader::AddEarlyFormats() {
    int id = FirstEarlyFormat;
    for (const char* mask : EarlyFormats)
        FSheet.NumFmts.Add(mask, id++);
}

bool TStyleReader::Read(const TRecord& record) {
    switch (record.Id) {
    case TRecId::Font:
    case TRecId::Font3:
        AddFont(record.Reader());
        return true;
    case TRecId::Format:
    case TRecId::Format2:
        ReadFormat(record);
        return true;
    case TRecId::Xf:
    case TRecId::Xf3:
    case TRecId::Xf4:
        AddXf(record);
        return true;
    case TRecId::Palette:
        ReadPalette(record.Reader());
        return true;
    case TRecId::Style:
        FContext.Book.Styles.push_back(ToByteArray(record.Body));
        return true;
    default:
        return false;
    }
}

void TStyleReader::AddFont(TByteReader in) {
    TXc12Font font = FSheet.Fonts[0];
    ReadIfSound([&] { font = FContext.Book.Version < xvExcel50 ? ReadEarlyFont(in) : ReadFont(in); });
    const int fileIndex = FSheet.Fonts.Add(font) - 1;
    if (fileIndex == 0) // The standard font, which the widths of columns are measured in.
        FSheet.Fonts.Put(0, font);
    if (fileIndex + 1 == UnusedFontIndex)
        FSheet.Fonts.Add(FSheet.Fonts[0]);
}

TXc12Font TStyleReader::ReadFont(TByteReader in) const {
    TXc12Font font;
    font.Size = in.U16() / 20.0;
    const uint16_t flags = in.U16();
    font.Style.Set(xfsItalic, Bit(flags, 1));
    font.Style.Set(xfsStrikeOut, Bit(flags, 3));
    font.Color = IndexColorToXc12Color(in.U16());
    font.Style.Set(xfsBold, in.U16() >= BoldWeight);
    font.SubSuperscript = Literal(in.U16(), xssSubscript);
    font.Underline = UnderlineOf(in.U8());
    font.Family = in.U8();
    font.Charset = in.U8();
    in.Skip(1);
    font.Name = FContext.Text(in, in.U8());
    return font;
}

TXc12Font TStyleReader::ReadEarlyFont(TByteReader in) const {
    TXc12Font font;
    font.Size = in.U16() / 20.0;
    // The bits are those of our font styles, but for the underline between the second and the third.
    const uint16_t flags = in.U16();
    font.Style = TXc12FontStyles::FromBits(Bits(flags, 0, 2) | Bits(flags, 3, 5) << 2);
    font.Underline = Bit(flags, 2) ? xulSingle : xulNone;
    if (FContext.Book.Version != xvExcel21)
        font.Color = IndexColorToXc12Color(EarlyColor(in.U16()));
    font.Name = FContext.Text(in, in.U8());
    return font;
}

// Before BIFF5 the formats are numbered by their order.
void TStyleReader::ReadFormat(const TRecord& record) {
    const int id = FContext.Book.Version < xvExcel50 ? FirstEarlyFormat + FFormatCnt++ : record.Reader().U16();
    TByteReader in = record.Reader(record.Id == TRecId::Format ? 2 : 0);
    FSheet.NumFmts.Add(FContext.CountedText(in), id);
}

void TStyleReader::AddXf(const TRecord& record) {
    TXc12XF xf;
    ReadIfSound([&] { xf = record.Id == TRecId::Xf ? ReadXf(record.Reader()) : ReadEarlyXf(record); });
    if (FSheet.XFs.Add(xf) - 1 == DefaultCellXf && record.Id == TRecId::Xf)
        FSheet.XFs.Put(0, xf);
}

TXc12XF TStyleReader::ReadXf(TByteReader in) {
    TXc12XF xf;
    xf.Font = FContext.Font(in.U16());
    xf.NumFmt = in.U16();
    xf.E97XfData1 = in.U16();
    xf.Protection = TXc12CellProtections::FromBits(Bits(xf.E97XfData1, 0, 2));
    const uint8_t alignment = in.U8();
    xf.Alignment = BasicAlignment(alignment);
    xf.Alignment.VertAlignment = Literal(Bits(alignment, 4, 3), cvaDistributed);
    TXc12Border border;
    TXc12Fill fill;
    (FContext.IsBiff8() ? ReadBiff8Looks : ReadBiff5Looks)(in, xf.Alignment, border, fill);
    xf.Border = FSheet.Borders.FindOrAdd(border);
    xf.Fill = FSheet.Fills.FindOrAdd(fill);
    return xf;
}

TXc12XF TStyleReader::ReadEarlyXf(const TRecord& record) {
    TByteReader in = record.Reader();
    TXc12XF xf;
    xf.Font = FContext.Font(in.U8());
    xf.NumFmt = FirstEarlyFormat + in.U8();
    xf.Protection = TXc12CellProtections::FromBits(Bits(in.U16(), 0, 2));
    const uint16_t alignment = in.U16();
    xf.Alignment = BasicAlignment(uint8_t(alignment));
    if (record.Id == TRecId::Xf4) {
        xf.Alignment.VertAlignment = TXc12VertAlignment(Bits(alignment, 4, 2));
        xf.Alignment.Rotation = Rotations[Bits(alignment, 6, 2)];
    }
    const uint16_t area = in.U16();
    xf.Fill =
        FSheet.Fills.FindOrAdd(Fill(Bits(area, 0, 6), EarlyColor(Bits(area, 6, 5)), EarlyColor(Bits(area, 11, 5))));
    TXc12Border border;
    for (TXc12BorderPr* side : {&border.Top, &border.Left, &border.Bottom, &border.Right}) {
        const uint8_t bits = in.U8();
        *side = Line(Bits(bits, 0, 3), EarlyColor(Bits(bits, 3, 5)));
    }
    xf.Border = FSheet.Borders.FindOrAdd(border);
    return xf;
}

void TStyleReader::ReadPalette(TByteReader in) {
    const int end = std::min<int>(FirstCustomColor + in.U16(), xcAutomatic);
    for (int index = FirstCustomColor; index < end; ++index)
        FSheet.Palette.Indexed[index] = SwapRedBlue(in.U32());
}

} // namespace Biff
