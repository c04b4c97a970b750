#include "base/AtomicFile.h"
#include "base/Rounding.h"
#include "spreadsheet/engine/text/CellRtf.h"
#include "spreadsheet/model/styles/StyleSheet.h"

namespace {

QString Escaped(QString text) {
    QString rtf;
    for (QChar c : text.replace("\r\n", "\n")) {
        if (c == u'\t')
            rtf += "\\tab ";
        else if (c == u'\n' || c == u'\r')
            rtf += "\\par ";
        else if (c == u'\\' || c == u'{' || c == u'}')
            rtf += QString(u'\\') + c;
        else if (c.unicode() < 0x80)
            rtf += c;
        else if (c.unicode() >= 0xA0 && c.unicode() <= 0xFF)
            rtf += QString::asprintf("\\'%.2x", c.unicode());
        else
            rtf += QString::asprintf("\\u%d_", int16_t(c.unicode()));
    }
    return rtf;
}

} // namespace

QByteArray TXLSRTFWriter::RTF() const {
    QString fonts, colors, body;
    for (int i = 0; i < int(FText.size()); ++i) {
        const TXc12Font& font = FStyles.Fonts[FText[i].Font];
        const uint32_t rgb = FStyles.Palette.Xc12ColorToRRGGBB(font.Color);
        fonts += QString::asprintf("{\\f%d\\fnil ", i) + Escaped(font.Name) + ";}";
        colors += QString::asprintf("\\red%u\\green%u\\blue%u;", rgb >> 16, rgb >> 8 & 0xFF, rgb & 0xFF);
        body +=
            QString::asprintf("\\f%d\\fs%d\\b%d\\i%d\\ul%d\\cf%d ", i, Round(font.Size * 2), font.Style.Has(xfsBold),
                              font.Style.Has(xfsItalic), font.Underline != xulNone, rgb == 0 ? 0 : i + 1) +
            Escaped(FText[i].NewLine ? FText[i].Text + u'\n' : FText[i].Text);
    }
    return (R"({\rtf1\ansi\ansicpg1252{\fonttbl)" + fonts + R"(}{\colortbl\red0\green0\blue0;)" + colors +
            R"(}{\info}\plain )" + body + u'}')
        .toLatin1();
}

void TXLSRTFWriter::SaveToFile(const QString& filename) const {
    SaveFile(filename, RTF());
}
