#include "spreadsheet/model/styles/StyleRecords.h"

#include <QHash>
#include <tuple>

bool TXc12Font::operator==(const TXc12Font& other) const {
    const auto traits = [](const TXc12Font& font) {
        return std::tie(font.Charset, font.Family, font.Style, font.Underline, font.SubSuperscript, font.Color,
                        font.Size, font.Scheme);
    };
    return traits(*this) == traits(other) && Name.compare(other.Name, Qt::CaseInsensitive) == 0;
}

size_t TXc12Font::CalcHash() const {
    return qHashMulti(0, Name.toCaseFolded(), Charset, Family, Style.Bits(), int(Underline), int(SubSuperscript),
                      Xc12ColorHash(Color), Size);
}

size_t TXc12Fill::CalcHash() const {
    return qHashMulti(0, int(PatternType), Xc12ColorHash(FgColor), Xc12ColorHash(BgColor));
}

size_t TXc12Border::CalcHash() const {
    size_t hash = Options.Bits();
    for (const TXc12BorderPr* side : {&Left, &Top, &Right, &Bottom, &Diagonal, &Horizontal, &Vertical})
        hash = qHashMulti(hash, int(side->Style), Xc12ColorHash(side->Color));
    return hash;
}

bool TXc12XF::operator==(const TXc12XF& other) const {
    const auto traits = [](const TXc12XF& xf) {
        return std::tie(xf.NumFmt, xf.Font, xf.Fill, xf.Border, xf.Alignment, xf.Protection, xf.QuotePrefix,
                        xf.PivotButton);
    };
    return traits(*this) == traits(other) && (XF < 0 || other.XF < 0 || XF == other.XF);
}

size_t TXc12XF::CalcHash() const {
    return qHashMulti(0, NumFmt, Font, Fill, Border, int(Alignment.HorizAlignment), int(Alignment.VertAlignment),
                      Alignment.Rotation, Alignment.Indent, Protection.Bits());
}
