#include "base/CodePages.h"
#include "base/Errors.h"
#include "spreadsheet/engine/text/CellRtf.h"
#include "spreadsheet/model/styles/StyleSheet.h"

#include <charconv>
#include <set>

namespace {

enum class TRTFFault { GroupUnderflow = 1, UnmatchedBrace = 3, BadHexDigit = 4, BadColor = 6, CutShort = 7 };

[[noreturn]] void Fail(TRTFFault fault) {
    throw EFormatError(QStringLiteral("Error while reading RTF document (%1)").arg(int(fault)));
}

const std::set<std::string_view> SkippedDestinations = {
    "*",       "author",  "buptim",     "comment",  "creatim",  "doccomm", "footer",  "footerf",
    "footerl", "footerr", "footnote",   "ftncn",    "ftnsep",   "ftnsepc", "header",  "headerf",
    "headerl", "headerr", "info",       "keywords", "operator", "pict",    "printim", "private1",
    "revtim",  "rxe",     "stylesheet", "subject",  "tc",       "title",   "txe",     "xe"};

const std::map<std::string_view, char16_t> CharacterWords = {{"par", u'\n'},      {"line", u'\n'},     {"tab", u'\t'},
                                                             {"ldblquote", u'"'}, {"rdblquote", u'"'}, {"{", u'{'},
                                                             {"}", u'}'},         {"\\", u'\\'}};

const std::map<std::string_view, int> ColorShifts = {{"red", 16}, {"green", 8}, {"blue", 0}};

/// Collects the text of a document, and a font run wherever its look changes.
class TRTFReader {
public:
    TRTFReader(std::string_view rtf, TXc12DataStyleSheet& styles) : FRtf(rtf), FStyles(styles) {}

    TXLSRichText Read() {
        while (!FRtf.empty()) {
            const char c = Take(1).front();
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
        return FResult;
    }

private:
    enum class TDestination { Text, Skip, FontTable, ColorTable };

    struct TState {
        TXc12Font Font;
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
        const std::string_view word = Take(std::max<size_t>(letters, 1));
        if (word == "'")
            return ReadHexByte();
        int parameter = 1;
        if (letters > 0) {
            Take(std::from_chars(FRtf.data(), FRtf.data() + FRtf.size(), parameter).ptr - FRtf.data());
            Take(FRtf.starts_with(' '));
        }
        if (word == "bin")
            Take(size_t(parameter));
        else if (FState.Destination != TDestination::Skip && !ApplyCharacterFormat(word, parameter))
            ApplyKeyword(word, parameter);
    }

    void ReadHexByte() {
        const std::string_view digits = Take(2);
        uint8_t byte = 0;
        if (std::from_chars(digits.data(), digits.data() + 2, byte, 16).ptr != digits.data() + 2)
            Fail(TRTFFault::BadHexDigit);
        PutByte(char(byte));
    }

    void ApplyKeyword(std::string_view word, int parameter) {
        if (SkippedDestinations.contains(word)) {
            FState.Destination = TDestination::Skip;
        } else if (word == "fonttbl" || word == "colortbl") {
            FState.Destination = word == "fonttbl" ? TDestination::FontTable : TDestination::ColorTable;
        } else if (ColorShifts.contains(word)) {
            FNextColor = MakeXc12RGBColor(FNextColor.Value | (parameter & 0xFF) << ColorShifts.at(word));
        } else if (CharacterWords.contains(word)) {
            Put(CharacterWords.at(word));
        } else if (word == "uc") {
            FState.FallbackLength = parameter;
        } else if (word == "u") {
            Put(char16_t(parameter));
            FFallbackLeft = FState.FallbackLength;
        }
    }

    bool ApplyCharacterFormat(std::string_view word, int parameter) {
        TXc12Font& font = FState.Font;
        if (word == "b" || word == "i")
            font.Style.Set(word == "b" ? xfsBold : xfsItalic, parameter != 0);
        else if (word == "ul" || word == "ulnone")
            font.Underline = word == "ul" && parameter != 0 ? xulSingle : xulNone;
        else if (word == "fs")
            font.Size = parameter / 2.0;
        else if (word == "plain")
            font = FStyles.Fonts[0];
        else if (word == "f" && FState.Destination == TDestination::FontTable)
            FFontNumber = parameter;
        else if (word == "f")
            font.Name = FFontNames.value(parameter, font.Name);
        else if (word == "cf" && parameter != 0 && size_t(parameter) >= FColors.size())
            Fail(TRTFFault::BadColor);
        else if (word == "cf")
            font.Color = FColors.empty() ? TXc12Color() : FColors[parameter];
        else
            return false;
        return true;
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
        } else if (FState.Destination == TDestination::Text) {
            if (FResult.FontRuns.empty() || FStyles.Fonts[FResult.FontRuns.back().Font] != FState.Font)
                FResult.FontRuns.push_back({int(FResult.Text.size()), FStyles.Fonts.FindOrAdd(FState.Font)});
            FResult.Text += c;
        }
    }

    std::string_view FRtf;
    TXc12DataStyleSheet& FStyles;
    TState FState{FStyles.Fonts[0]};
    std::vector<TState> FStack;
    QHash<int, QString> FFontNames;
    int FFontNumber = 0;
    std::vector<TXc12Color> FColors;
    TXc12Color FNextColor;
    int FFallbackLeft = 0;
    TXLSRichText FResult;
};

} // namespace

TXLSRichText ReadCellRTF(std::string_view rtf, TXc12DataStyleSheet& styles) {
    return TRTFReader(rtf, styles).Read();
}
