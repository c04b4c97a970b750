#include "base/SymbolFonts.h"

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

// Zapf's dingbats, which Monotype Sorts copies, follow the order of Unicode's block, but for these.
constexpr std::pair<uint8_t, char16_t> ZapfExceptions[] = {
    {0x20, u' '}, {0x25, u'☎'}, {0x2A, u'☛'}, {0x2B, u'☞'}, {0x48, u'★'},  {0x6C, u'●'}, {0x6E, u'■'},
    {0x73, u'▲'}, {0x74, u'▼'}, {0x75, u'◆'}, {0x77, u'◗'}, {0xA8, u'♣'},  {0xA9, u'♦'}, {0xAA, u'♥'},
    {0xAB, u'♠'}, {0xD5, u'→'}, {0xD6, u'↔'}, {0xD7, u'↕'}, {0xF0, Bullet}};

bool IsZapfFont(QString font) {
    return font == u"Monotype Sorts" || font.remove(u' ').endsWith(u"ZapfDingbats");
}

char16_t ZapfSign(uint8_t code) {
    constexpr uint8_t CircledDigits = 0xAC;
    constexpr uint8_t DingbatDigits = 0xB6;
    const auto found = std::ranges::find(ZapfExceptions, code, &std::pair<uint8_t, char16_t>::first);
    if (found != std::end(ZapfExceptions))
        return found->second;
    if (code > 0x20 && code < 0x7F)
        return char16_t(0x2700 + code - 0x20);
    if (code < 0xA1)
        return Bullet;
    if (code < CircledDigits)
        return char16_t(0x2761 + code - 0xA1);
    if (code < DingbatDigits)
        return char16_t(u'①' + code - CircledDigits);
    return code < 0xFF ? char16_t(0x2776 + code - DingbatDigits) : Bullet;
}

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
    return font == u"Symbol" || font.startsWith(u"Wingdings") || font == u"Webdings" || IsZapfFont(font);
}

QString SymbolsToUnicode(QString text, const QString& font) {
    const auto sign = font == u"Symbol" ? SymbolSign : IsZapfFont(font) ? ZapfSign : DingbatSign;
    for (QChar& c : text) {
        const int page = c.unicode() & 0xFF00;
        if ((page == 0 || page == PrivateBase) && c.cell() >= ' ')
            c = sign(c.cell());
    }
    return text;
}
