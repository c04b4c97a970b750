#include "base/CodePages.h"
#include "base/Errors.h"
#include "base/MappedFile.h"
#include "spreadsheet/engine/text/CellRtf.h"
#include "spreadsheet/model/styles/StyleSheet.h"

#include <QHash>
#include <charconv>

namespace {

using enum TJust;
using enum TPGN;
using enum TSBK;

constexpr int UsualHalfPoints = 24;

enum class TRTFFault { GroupUnderflow = 1, UnmatchedBrace = 3, BadHexDigit = 4, BadColor = 6, CutShort = 7 };

[[noreturn]] void Fail(TRTFFault fault) {
    throw EFormatError(QStringLiteral("Error while reading RTF document (%1)").arg(int(fault)));
}

constexpr std::string_view SkippedDestinations[] = {
    "*",       "author",  "buptim",     "comment",  "creatim",  "doccomm", "footer",  "footerf",
    "footerl", "footerr", "footnote",   "ftncn",    "ftnsep",   "ftnsepc", "header",  "headerf",
    "headerl", "headerr", "info",       "keywords", "operator", "pict",    "printim", "private1",
    "revtim",  "rxe",     "stylesheet", "subject",  "tc",       "title",   "txe",     "xe"};

/// A row of a table of keywords.
template <typename TMeaning> struct TKeyword {
    std::string_view Word;
    TMeaning Meaning;
};

/// Null for a word that the table lacks.
template <typename TMeaning, size_t Size>
const TMeaning* Lookup(const TKeyword<TMeaning> (&table)[Size], std::string_view word) {
    const auto found = std::ranges::find(table, word, &TKeyword<TMeaning>::Word);
    return found == std::end(table) ? nullptr : &found->Meaning;
}

constexpr TKeyword<char16_t> Characters[] = {{"par", u'\n'},      {"line", u'\n'}, {"tab", u'\t'}, {"ldblquote", u'"'},
                                             {"rdblquote", u'"'}, {"{", u'{'},     {"}", u'}'},    {"\\", u'\\'}};
constexpr TKeyword<int> ColorShifts[] = {{"red", 16}, {"green", 8}, {"blue", 0}};
constexpr TKeyword<TJust> Justifications[] = {{"ql", justL}, {"qr", justR}, {"qc", justC}, {"qj", justF}};
constexpr TKeyword<TSBK> SectionBreaks[] = {
    {"sbknone", sbkNon}, {"sbkcol", sbkCol}, {"sbkeven", sbkEvn}, {"sbkodd", sbkOdd}, {"sbkpage", sbkPg}};
constexpr TKeyword<TPGN> PageNumberFormats[] = {
    {"pgndec", pgDec}, {"pgnucrm", pgURom}, {"pgnlcrm", pgLRom}, {"pgnucltr", pgULtr}, {"pgnlcltr", pgLLtr}};

/// False for a word that has nothing to do with the layout.
bool ApplyLayout(std::string_view word, std::optional<int> parameter, TRTFLayout& layout) {
    auto& [paragraph, section, document] = layout;
    struct TNumber {
        int* Field;
        int Usual; ///< Without a parameter.
    };
    const TKeyword<TNumber> numbers[] = {
        {"li", {&paragraph.xaLeft, 0}},        {"ri", {&paragraph.xaRight, 0}},
        {"fi", {&paragraph.xaFirst, 0}},       {"cols", {&section.cCols, 1}},
        {"pgnx", {&section.xaPgn, 0}},         {"pgny", {&section.yaPgn, 0}},
        {"paperw", {&document.xaPage, 12240}}, {"paperh", {&document.yaPage, 15480}},
        {"margl", {&document.xaLeft, 1800}},   {"margr", {&document.xaRight, 1800}},
        {"margt", {&document.yaTop, 1440}},    {"margb", {&document.yaBottom, 1440}},
    };
    if (const TNumber* number = Lookup(numbers, word))
        *number->Field = parameter.value_or(number->Usual);
    else if (const TJust* justification = Lookup(Justifications, word))
        paragraph.JUST = *justification;
    else if (const TSBK* sectionBreak = Lookup(SectionBreaks, word))
        section.SBK = *sectionBreak;
    else if (const TPGN* format = Lookup(PageNumberFormats, word))
        section.pgnFormat = *format;
    else if (word == "pard")
        paragraph = {};
    else if (word == "pgnstart")
        document.pgnStart = 1;
    else if (word == "facingp")
        document.fFacingp = true;
    else if (word == "landscape")
        document.fLandscape = true;
    else
        return false;
    return true;
}

} // namespace

/// One pass over a document: collects its text, and a font run wherever its look changes.
class TRTFReader::TParser {
public:
    TParser(std::string_view rtf, TRTFReader& reader) : FRtf(rtf), FReader(reader), FFonts(reader.FStyles.Fonts) {}

    void Run() {
        while (!FRtf.empty()) {
            const char c = Take(1).front();
            if (c == '{' || c == '}')
                FOutputText = false;
            if (c == '{')
                FStack.push_back(FState);
            else if (c == '}')
                EndGroup();
            else if (c == '\\')
                ReadKeyword();
            else if (c != '\r' && c != '\n')
                PutByte(c);
        }
        if (!FStack.empty())
            Fail(TRTFFault::UnmatchedBrace);
    }

private:
    enum class TDestination { Text, Skip, FontTable, ColorTable };

    /// What a group inherits, and takes with it when it ends.
    struct TState {
        TXc12Font Font;
        TRTFLayout Layout;
        TDestination Destination = TDestination::Text;
        int FallbackLength = 1; ///< The bytes after a \u that stand in for it.
    };

    std::string_view Take(size_t count) {
        if (count > FRtf.size())
            Fail(TRTFFault::CutShort);
        return std::exchange(FRtf, FRtf.substr(count)).substr(0, count);
    }

    void EndGroup() {
        if (FStack.empty())
            Fail(TRTFFault::GroupUnderflow);
        FState = FStack.back();
        FStack.pop_back();
        FFallbackLeft = 0;
    }

    void ReadKeyword() {
        const size_t letters =
            std::ranges::find_if_not(FRtf, [](char c) { return std::isalpha(uint8_t(c)); }) - FRtf.begin();
        std::string word(Take(std::max<size_t>(letters, 1)));
        std::ranges::transform(word, word.begin(), [](char c) { return char(std::tolower(uint8_t(c))); });
        const std::optional<int> parameter = letters > 0 ? TakeParameter() : std::nullopt;
        if (word == "'")
            ReadHexByte();
        else if (word == "bin")
            Take(size_t(parameter.value_or(0)));
        else if (FState.Destination != TDestination::Skip && !ApplyCharacterFormat(word, parameter) &&
                 !ApplyLayout(word, parameter, FState.Layout))
            ApplyKeyword(word, parameter.value_or(0));
    }

    /// Also takes the blank that ends a keyword.
    std::optional<int> TakeParameter() {
        int value = 0;
        const size_t digits = std::from_chars(FRtf.data(), FRtf.data() + FRtf.size(), value).ptr - FRtf.data();
        Take(digits);
        Take(FRtf.starts_with(' '));
        return digits > 0 ? std::optional(value) : std::nullopt;
    }

    void ReadHexByte() {
        const std::string_view digits = Take(2);
        uint8_t byte = 0;
        if (std::from_chars(digits.data(), digits.data() + 2, byte, 16).ptr != digits.data() + 2)
            Fail(TRTFFault::BadHexDigit);
        PutByte(char(byte));
    }

    void ApplyKeyword(std::string_view word, int parameter) {
        if (std::ranges::count(SkippedDestinations, word)) {
            FState.Destination = TDestination::Skip;
        } else if (word == "fonttbl" || word == "colortbl") {
            FState.Destination = word == "fonttbl" ? TDestination::FontTable : TDestination::ColorTable;
        } else if (word == "f" && FState.Destination == TDestination::FontTable) {
            FFontNumber = parameter;
        } else if (word == "f") {
            FState.Font.Name = FFontNames.value(parameter, FState.Font.Name);
            FOutputText = true;
        } else if (const int* shift = Lookup(ColorShifts, word)) {
            FNextColor = MakeXc12RGBColor(FNextColor.Value | (parameter & 0xFF) << *shift);
        } else if (const char16_t* character = Lookup(Characters, word)) {
            FOutputText = true;
            Put(*character);
        } else if (word == "uc") {
            FState.FallbackLength = parameter;
        } else if (word == "u") {
            Put(char16_t(parameter));
            FFallbackLeft = FState.FallbackLength;
        }
    }

    bool ApplyCharacterFormat(std::string_view word, std::optional<int> parameter) {
        TXc12Font& font = FState.Font;
        if (word == "b" || word == "i")
            font.Style.Set(word == "b" ? xfsBold : xfsItalic, parameter != 0);
        else if (word == "ul" || word == "ulnone")
            font.Underline = word == "ul" && parameter != 0 ? xulSingle : xulNone;
        else if (word == "fs")
            font.Size = parameter.value_or(UsualHalfPoints) / 2.0;
        else if (word == "plain")
            font = FFonts[0];
        else if (word == "cf")
            font.Color = ColorAt(parameter.value_or(0));
        else
            return false;
        return true;
    }

    /// Colour 0 needs no table.
    TXc12Color ColorAt(int index) const {
        if (index != 0 && size_t(index) >= FColors.size())
            Fail(TRTFFault::BadColor);
        return FColors.empty() ? TXc12Color() : FColors[index];
    }

    void PutByte(char c) {
        if (FFallbackLeft > 0)
            --FFallbackLeft;
        else
            Put(DecodeText(AsBytes(std::string_view(&c, 1)), CodePage::Ansi).front());
    }

    void Put(QChar c) {
        if (FState.Destination == TDestination::ColorTable && c == u';') {
            FColors.push_back(std::exchange(FNextColor, {}));
        } else if (FState.Destination == TDestination::FontTable && c != u';') {
            FFontNames[FFontNumber] += c;
        } else if (FState.Destination == TDestination::Text && (FOutputText || FReader.IncludeAllText)) {
            TXc12FontRuns& runs = FReader.FontRuns;
            if (runs.empty() || FFonts[runs.back().Font] != FState.Font)
                runs.push_back({int(FReader.Text.size()), FFonts.FindOrAdd(FState.Font)});
            FReader.Text += c;
            FReader.Layout = FState.Layout;
        }
    }

    std::string_view FRtf;
    TRTFReader& FReader;
    TXLSStyleObjectList<TXc12Font>& FFonts;
    TState FState{FFonts[0]};
    std::vector<TState> FStack;
    bool FOutputText = false;
    QHash<int, QString> FFontNames;
    int FFontNumber = 0;
    std::vector<TXc12Color> FColors;
    TXc12Color FNextColor;
    int FFallbackLeft = 0;
};

void TRTFReader::LoadFromStream(std::string_view rtf) {
    Text.clear();
    FontRuns.clear();
    Layout = {};
    TParser(rtf, *this).Run();
}

void TRTFReader::LoadFromFile(const QString& filename) {
    LoadFromStream(AsText(TMappedFile(filename).Bytes()));
}
