#include "richtext/rtf/RtfOutput.h"

// The tables at the head of an RTF document: its fonts, its colours, its style sheet and the authors of its changes.

/// Each font that the text names; one of the document's font table as the table says it.
void TRtfOutput::WriteFonts(const std::map<QString, TFontFacts>& table) {
    FOut += "{\\fonttbl";
    static const char* const families[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
    for (int number = 0; const QString& font : FFonts.Items()) {
        const TFontFallback& fallback = FFallbacks[font];
        const auto said = table.find(font);
        const TFontFacts facts = said != table.end()
                                     ? said->second
                                     : TFontFacts{fallback.Alternative, fallback.Family,
                                                  fallback.IsFixedPitch ? TFontPitch::Fixed : TFontPitch::Default};
        FOut += "{\\f" + QByteArray::number(number++) + '\\' + families[int(facts.Family)] + "\\fcharset" +
                QByteArray::number(std::max(facts.Charset, 0));
        if (facts.Pitch != TFontPitch::Default)
            FOut += facts.Pitch == TFontPitch::Fixed ? "\\fprq1" : "\\fprq2";
        if (!facts.Panose.isEmpty())
            FOut += "{\\*\\panose " + facts.Panose.toHex() + '}';
        FOut += ' ';
        Text(QString(font).remove(u';'));
        if (!facts.Alternative.isEmpty()) {
            FOut += "{\\*\\falt ";
            Text(QString(facts.Alternative).remove(u';'));
            FOut += '}';
        }
        FOut += ";}";
    }
    FOut += "}\n";
}

/// The Normal style, with the font and size that most paragraphs of the body have from their style, else the
/// default look, which sizes a paragraph of spaces only: each run names its own.
QByteArray TRtfOutput::StyleSheet() {
    return "{\\stylesheet{\\f" + QByteArray::number(FFonts.Number(FNormalLook.Font)) + "\\fs" +
           QByteArray::number(FNormalLook.HalfPoints) + " Normal;}}\n";
}

/// Of the tracked changes, which name them by their place in this table.
void TRtfOutput::WriteAuthors(const std::vector<QString>& authors) {
    if (authors.empty())
        return;
    FOut += "{\\*\\revtbl";
    for (const QString& author : authors) {
        FOut += '{';
        Text(author);
        FOut += ";}";
    }
    FOut += "}\n";
}

void TRtfOutput::WriteColors() {
    FOut += "{\\colortbl;";
    for (const QColor& color : FColors.Items())
        FOut += QString::asprintf("\\red%d\\green%d\\blue%d;", color.red(), color.green(), color.blue()).toLatin1();
    FOut += "}\n";
}
