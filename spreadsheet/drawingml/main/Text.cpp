#include "spreadsheet/drawingml/main/Text.h"

namespace Dml {

void TCT_TextCharacterProperties::AssignFont(const TCT_TextCharacterProperties& source) {
    Sz = source.Sz;
    B = source.B;
    I = source.I;
    U = source.U;
    Strike = source.Strike;
    Kern = source.Kern;
    Cap = source.Cap;
    Spc = source.Spc;
    NormalizeH = source.NormalizeH;
    Baseline = source.Baseline;
    if (!source.Latin->Typeface.isEmpty())
        Latin.Create().Typeface = source.Latin->Typeface;
}

void TEG_TextRun::ConvertToBreak() {
    if (Br)
        return;
    TXpgChild<TCT_TextCharacterProperties> properties = std::move(Run.Create().RPr);
    CreateChoice(*this, Br).RPr = std::move(properties);
}

void TEG_TextRun::ConvertToRun() {
    if (Run)
        return;
    TXpgChild<TCT_TextCharacterProperties> properties = std::move(Br.Create().RPr);
    CreateChoice(*this, Run).RPr = std::move(properties);
}

double TCT_TextBody::MaxFontHeight() const {
    constexpr int Implausible = 100'000;
    int largest = 0;
    for (const TCT_TextParagraph& paragraph : Paras)
        for (const TEG_TextRun& piece : paragraph.TextRuns)
            if (const int size = piece.Run->RPr->Sz.value_or(0); size < Implausible)
                largest = std::max(largest, size);
    return largest / 100.0;
}

QString TCT_TextBody::AsPlainText() const {
    QString text;
    for (const TCT_TextParagraph& paragraph : Paras)
        for (const TEG_TextRun& piece : paragraph.TextRuns)
            text += piece.Run->T;
    return text;
}

} // namespace Dml
