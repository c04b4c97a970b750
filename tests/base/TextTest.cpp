#include "base/CodePages.h"
#include "base/Dates.h"
#include "base/Errors.h"
#include "base/FontFamilies.h"
#include "base/XmlTokenizer.h"
#include "tests/support/Fixtures.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

using namespace std::string_view_literals;

namespace {

/// The tokens of a document that arrives `step` bytes at a time.
std::string Tokens(std::string_view document, size_t step) {
    TXmlTokenizer xml([&](std::span<uint8_t> out) {
        const size_t count = document.copy(reinterpret_cast<char*>(out.data()), std::min(step, out.size()));
        document.remove_prefix(count);
        return count;
    });
    std::ostringstream tokens;
    for (TXmlToken token = xml.Next(); token != TXmlToken::Finished; token = xml.Next()) {
        if (token == TXmlToken::Start) {
            tokens << '(' << xml.Namespace() << ':' << xml.LocalName();
            for (const TXmlAttribute& attribute : xml.Attributes())
                tokens << ' ' << attribute.LocalName << '=' << attribute.Value;
            tokens << '|';
        } else {
            tokens << (token == TXmlToken::Text ? xml.Text() : ")");
        }
    }
    return tokens.str();
}

} // namespace

TEST(XmlTokenizer, ReadsTheSameWhereverTheInputBreaks) {
    const std::pair<std::string_view, const char*> cases[] = {
        {"<?xml version='1.0'?><!DOCTYPE a [<!ELEMENT a ANY>]><!-- <b> --><a/>", "(:a|)"},
        {"<x:a xmlns:x='u' k = \"1>2\"><b xmlns='v'/><c/></x:a>", "(u:a k=1>2|(v:b|)(:c|))"},
        {"<a k='&quot;&#65;'>&amp;lt;&#x1F600;<![CDATA[<&>]]> </a>", "(:a k=\"A|&lt;😀<&> )"},
        {"<?xml version='1.0' encoding='windows-1251'?><a>\xC4\xE0</a>", "(:a|Да)"},
        {"\xFF\xFE<\0a\0/\0>\0"sv, "(:a|)"},
    };
    for (const auto& [document, tokens] : cases)
        for (const size_t step : {1, 7, 4096})
            EXPECT_EQ(Tokens(document, step), tokens) << "by " << step;
}

TEST(XmlTokenizer, RefusesMalformedDocuments) {
    const std::string deep = QByteArray("<a>").repeated(100'000).toStdString();
    for (const std::string_view document : {""sv, "<a>"sv, "<a></b>"sv, "<a k=1/>"sv, "<a k='1"sv, {deep}})
        EXPECT_THROW(Tokens(document, 4096), EFormatError) << document.substr(0, 20);
}

TEST(CodePages, DecodeAndEncode) {
    const struct {
        const char* Charset;
        const char* Bytes;
        const char* Text;
    } cases[] = {
        {"ISO-8859-1", "\x80\xE4", "€ä"},
        {"windows-1251", "\xC4\xE0", "Да"},
        {"Shift_JIS", "\x93\xFA\x96\x7B", "日本"},
        {"Big5", "\xA4\xA4", "中"},
        {"cp437", "\x81", "ü"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeText(AsBytes(c.Bytes), CodePageOfCharset(c.Charset)), c.Text);
        EXPECT_EQ(EncodeText(QString(c.Text), CodePageOfCharset(c.Charset)), c.Bytes);
    }
    for (const std::string_view file : {"ä"sv, "\xE4"sv, "\xEF\xBB\xBFä"sv, "\xFF\xFE\xE4\0"sv, "\xFE\xFF\0\xE4"sv})
        EXPECT_EQ(DecodeTextFile(AsBytes(file)), "ä");
}

TEST(Dates, ConvertFromTheFormsInFiles) {
    const QDateTime noon({2024, 3, 15}, {12, 0}, Qt::UTC);
    EXPECT_EQ(DateTimeToSerial(noon), 45366.5);
    EXPECT_EQ(SerialToDateTime(45366.5), noon);
    EXPECT_EQ(FileTimeToDateTime(133549776000000000), noon);
    EXPECT_FALSE(SerialToDateTime(1e300).isValid());
    EXPECT_FALSE(FileTimeToDateTime(UINT64_MAX).isValid());
}

TEST(FontFamilies, StandInForAMissingFontWithTheInstalledOneOfItsMeasures) {
    const struct {
        const char* named;
        const char* standIn;
    } cases[] = {
        {"Calibri", "Carlito"},
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Bitstream Vera Sans", "DejaVu Sans"},
        {"Bitstream Vera Serif", "DejaVu Serif"},
        {"Bitstream Vera Sans Mono", "DejaVu Sans Mono"},
        {"Menlo-Regular", "DejaVu Sans Mono"},
        {"Verdana", "DejaVu Sans"},
        {"Tahoma", "Liberation Sans"},
        {"Traditional Arabic", "Liberation Serif"},
        // No installed face is nearer to the widths of these than the one of Times New Roman's.
        {"Cambria", "Liberation Serif"},
        {"Century", "Liberation Serif"},
        {"Monotype Corsiva", "Liberation Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFamilies(c.named), QStringList({c.named, c.standIn})) << c.named;
}

TEST(FontFamilies, PutAnInstalledCloneOfTheLetterWidthsBeforeTheUsualStandIn) {
    const struct {
        const char* named;
        const char* clone;
        const char* standIn;
    } cases[] = {
        {"Palatino Linotype", "P052", "Liberation Serif"},
        {"Book Antiqua", "P052", "Liberation Serif"},
        {"Palatino", "P052", "Liberation Serif"},
        {"Century Schoolbook", "C059", "Liberation Serif"},
        {"New Century Schoolbook", "C059", "Liberation Serif"},
        {"Bookman Old Style", "URW Bookman", "Liberation Serif"},
        {"ITC Bookman", "URW Bookman", "Liberation Serif"},
        {"Century Gothic", "URW Gothic", "Liberation Sans"},
        {"ITC Avant Garde Gothic", "URW Gothic", "Liberation Sans"},
        {"ITC Zapf Chancery", "Z003", "Liberation Sans"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontFamilies(c.named), QStringList({c.named, c.clone, c.standIn})) << c.named;
    // Without the clone the next family of the list is the one used, as it was before there were clones.
    for (const auto& c : cases) {
        const QStringList families = FontFamilies(c.named);
        QFont withoutClone(QStringList({families[0], "Lumiscope No Such Face", families[2]}));
        EXPECT_EQ(QFontInfo(withoutClone).family(), c.standIn) << c.named;
        if (QFontDatabase::hasFamily(c.clone)) {
            // Qt names the maker beside a family that two makers' files hold (the URW faces come as OpenType and Type
            // 1).
            EXPECT_EQ(QFontInfo(QFont(families)).family().section(" [", 0, 0), c.clone) << c.named;
        }
    }
    if (!QFontDatabase::hasFamily("P052"))
        GTEST_SKIP() << "the URW faces are not installed";
}

TEST(FontFamilies, StandInForAFontOfNoStandInByTheDocumentsAlternativeThenByItsKind) {
    using enum TFontFamily;
    const struct {
        const char* named;
        TFontFallback fallback;
        QStringList families;
        const char* face; ///< The one that Qt takes.
    } cases[] = {
        {"inherit",
         {"Times New Roman", Roman},
         {"inherit", "Times New Roman", "Liberation Serif", "Liberation Sans"},
         "Liberation Serif"},
        {"Nobody Sans", {{}, Roman}, {"Nobody Sans", "Liberation Sans"}, "Liberation Sans"}, // Its name says.
        {"Nobody",
         {{}, Roman},
         {"Nobody", "Times New Roman", "Liberation Serif", "Liberation Sans"},
         "Liberation Serif"},
        {"Nobody", {{}, Swiss}, {"Nobody", "Arial", "Liberation Sans"}, "Liberation Sans"},
        {"Nobody", {{}, Modern}, {"Nobody", "Courier New", "Liberation Mono", "Liberation Sans"}, "Liberation Mono"},
        {"Nobody",
         {{}, Roman, true},
         {"Nobody", "Courier New", "Liberation Mono", "Liberation Sans"},
         "Liberation Mono"},
        // An alternative of no stand-in may be installed; else the kind stands in.
        {"Nobody",
         {"Elsewhere", Roman},
         {"Nobody", "Elsewhere", "Times New Roman", "Liberation Serif", "Liberation Sans"},
         "Liberation Serif"},
        {"Nobody",
         {"DejaVu Serif", Swiss},
         {"Nobody", "DejaVu Serif", "Liberation Serif", "Arial", "Liberation Sans"},
         "DejaVu Serif"},
        {"Nobody", {{}, Decorative}, {"Nobody", "Liberation Sans"}, "Liberation Sans"},
        // A font of a stand-in of its own keeps it.
        {"Georgia", {"Arial", Swiss}, {"Georgia", "Liberation Serif"}, "Liberation Serif"},
    };
    for (const auto& c : cases) {
        const QStringList families = FontFamilies(c.named, c.fallback);
        EXPECT_EQ(families, c.families) << c.named << ' ' << c.fallback.Alternative.toStdString();
        EXPECT_EQ(QFontInfo(QFont(families)).family(), c.face) << c.named;
    }
}
