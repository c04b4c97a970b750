#include "richtext/model/SymbolFonts.h"

namespace {

constexpr char16_t PrivateBase = 0xF000;
constexpr char16_t Bullet = u'•';

// The Symbol font from 0x20 and from 0xA0.
constexpr std::u16string_view SymbolLow = u" !∀#∃%&∋()∗+,−./0123456789:;<=>?≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_"
                                          u"‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼";
constexpr std::u16string_view SymbolHigh = u"€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…⏐⎯↵ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉"
                                           u"∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓◊〈®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪ 〉∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭";

// The dingbats that serve as bullets, ticks and arrows.
constexpr std::pair<uint8_t, char16_t> Dingbats[] = {
    {0x20, u' '}, {0x22, u'✂'}, {0x28, u'☎'}, {0x2A, u'✉'}, {0x46, u'☞'}, {0x4A, u'☺'}, {0x4C, u'☹'}, {0x6C, u'●'},
    {0x6D, u'○'}, {0x6E, u'■'}, {0x6F, u'□'}, {0x70, u'□'}, {0x71, u'❑'}, {0x72, u'❒'}, {0x75, u'◆'}, {0x76, u'❖'},
    {0x77, u'⬥'}, {0xA1, u'○'}, {0xA7, u'▪'}, {0xA8, u'☐'}, {0xAB, u'★'}, {0xD8, u'➢'}, {0xDF, u'←'}, {0xE0, u'→'},
    {0xE1, u'↑'}, {0xE2, u'↓'}, {0xE8, u'➔'}, {0xF0, u'⇨'}, {0xFB, u'✗'}, {0xFC, u'✓'}, {0xFD, u'☒'}, {0xFE, u'☑'}};

char16_t SymbolSign(uint8_t code) {
    const std::u16string_view table = code < 0xA0 ? SymbolLow : SymbolHigh;
    const size_t index = code - (code < 0xA0 ? 0x20 : 0xA0);
    return index < table.size() ? table[index] : Bullet;
}

char16_t DingbatSign(uint8_t code) {
    const auto found = std::ranges::find(Dingbats, code, &std::pair<uint8_t, char16_t>::first);
    return found == std::end(Dingbats) ? Bullet : found->second;
}

} // namespace

bool IsSymbolFont(const QString& font) {
    return font == u"Symbol" || font.startsWith(u"Wingdings") || font == u"Webdings";
}

QString SymbolsToUnicode(QString text, const QString& font) {
    for (QChar& c : text) {
        const int page = c.unicode() & 0xFF00;
        if ((page == 0 || page == PrivateBase) && c.cell() >= ' ')
            c = font == u"Symbol" ? SymbolSign(c.cell()) : DingbatSign(c.cell());
    }
    return text;
}
