#include "controls/sheet/printing/HeaderFooter.h"

namespace {

constexpr QStringView SectionCodes = u"LCR";
constexpr qsizetype ColorLength = 6;
constexpr qsizetype SizeLength = 3;

QStringView Take(QStringView& codes, qsizetype count) {
    const QStringView taken = codes.left(count);
    codes = codes.sliced(taken.size());
    return taken;
}

QStringView TakeUpTo(QStringView& codes, QChar end) {
    const qsizetype at = codes.indexOf(end);
    return Take(codes, at < 0 ? codes.size() : at);
}

/// "Arial,Bold Italic"; the name "-" keeps the present one.
void ChooseFont(QStringView choice, TXc12Font& font) {
    if (const QStringView name = TakeUpTo(choice, u','); name != u"-")
        font.Name = name.toString();
    font.Style.Set(xfsBold, choice.contains(u"Bold", Qt::CaseInsensitive));
    font.Style.Set(xfsItalic, choice.contains(u"Italic", Qt::CaseInsensitive));
}

/// Takes one code, without its "&". One that we do not know is dropped.
void TakeFontCode(QStringView& codes, TXc12Font& font) {
    qsizetype digits = 0;
    while (digits < std::min(codes.size(), SizeLength) && codes[digits].isDigit())
        ++digits;
    if (digits > 0) {
        font.Size = Take(codes, digits).toInt();
        return;
    }
    const QChar code = Take(codes, 1).front();
    if (code == u'"') {
        ChooseFont(TakeUpTo(codes, u'"'), font);
        Take(codes, 1);
    } else if (code == u'B' || code == u'I' || code == u'S') {
        const TXc12FontStyle style = code == u'B' ? xfsBold : code == u'I' ? xfsItalic : xfsStrikeOut;
        font.Style.Set(style, !font.Style.Has(style));
    } else if (code == u'U' || code == u'E') {
        font.Underline = font.Underline == xulNone ? xulSingle : xulNone;
    } else if (code == u'X' || code == u'Y') {
        font.SubSuperscript = font.SubSuperscript != xssNone ? xssNone : code == u'X' ? xssSuperscript : xssSubscript;
    } else if (code == u'K') {
        font.Color = MakeXc12RGBColor(Take(codes, ColorLength).toUInt(nullptr, 16));
    }
}

} // namespace

std::array<TStyledText, 3> ParseHeaderFooter(QStringView codes, const THeaderFields& fields, const TXc12Font& font,
                                             const TCellLooks& looks) {
    std::array<TStyledText, 3> sections;
    TStyledText* section = &sections[1];
    TXc12Font present = font;
    while (!codes.isEmpty()) {
        section->Append(TakeUpTo(codes, u'&').toString(), looks.CharFormat(present));
        Take(codes, 1);
        if (codes.isEmpty())
            break;
        const QChar code = codes.front();
        if (SectionCodes.contains(code)) {
            section = &sections[SectionCodes.indexOf(Take(codes, 1))];
            present = font;
        } else if (code == u'&' || fields.contains(code)) {
            section->Append(fields.value(code, Take(codes, 1).toString()), looks.CharFormat(present));
        } else {
            TakeFontCode(codes, present);
        }
    }
    return sections;
}
