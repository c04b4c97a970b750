#include "readers/documents/WordPerfectCharacters.h"

namespace {

constexpr std::u16string_view Shorthands = u"åÅæÆäÄáàâãÃçÇëéÉèêíñÑøØõÕöÖüÜúù";

constexpr uint8_t AsciiSet = 0;

constexpr struct {
    uint8_t Set;
    uint8_t First;
    std::u16string_view Characters;
} Ranges[] = {
    // Multinational
    {1, 23, u"ß"},
    {1, 26,
     u"ÁáÂâÄäÀàÅåÆæÇçÉéÊêËëÈèÍíÎîÏïÌìÑñÓóÔôÖöÒòÚúÛûÜüÙùŸÿÃãĐđØøÕõÝýÐðÞþ"
     u"ĂăĀāĄąĆćČčĈĉĊċĎďĚěĖėĒēĘęǴǵĞğǦǧĢģĜĝĠġĤĥĦħİiĪīĮįĨĩĲĳĴĵĶķĹĺĽľĻļĿŀŁł"
     u"ŃńŉŉŇňŅņŐőŌōŒœŔŕŘřŖŗŚśŠšŞşŜŝŤťŢţŦŧŬŭŰűŪūŲųŮůŨũŴŵŶŷŹźŽžŻżŊŋ"},
    // Typographic symbols
    {4, 0, u"●○■•*¶§¡¿«»£¥₧ƒªº½¼¢²ⁿ®©¤¾³‛'‘‟\"\"–—‹›○□†‡™℠℞●◦■▪□▫‒ﬀﬃﬄﬁﬂ…$₣₢₠₤‚„⅓⅔⅛⅜⅝⅞ⓂⓅ€℅℆‰№"},
    // Mathematics
    {6, 0, u"−±≤≥∝/∕∖÷∣〈〉∼≈≡∈∩∥∑∞¬→←↑↓↔↕▸◂▴▾⋅·∘∙Å°µ‾×∫∏∓∇∂′″"},
    // Greek
    {8, 0, u"ΑαΒβΒϐΓγΔδΕεΖζΗηΘθΙιΚκΛλΜμΝνΞξΟοΠπΡρΣσΣςΤτΥυΦφΧχΨψΩω"},
    // Cyrillic
    {10, 0, u"АаБбВвГгДдЕеЁёЖжЗзИиЙйКкЛлМмНнОоПпРрСсТтУуФфХхЦцЧчШшЩщЪъЫыЬьЭэЮюЯя"}};

} // namespace

QChar WordPerfectShorthand(uint8_t byte) {
    return Shorthands.at(byte - 1);
}

QChar WordPerfectCharacter(uint8_t set, uint8_t number) {
    if (set == AsciiSet && number >= ' ' && number <= '~')
        return QChar(number);
    for (const auto& range : Ranges)
        if (range.Set == set && size_t(number - range.First) < range.Characters.size())
            return range.Characters[number - range.First];
    return QChar::ReplacementCharacter;
}
