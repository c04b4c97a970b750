#include "spreadsheet/model/masks/ExcelMask.h"

#include "base/Errors.h"
#include "tests/support/Fixtures.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

const TXLSLocale American;

struct TCase {
    QString Mask;
    double Value;
    QString Shown;
};

void ExpectShown(std::initializer_list<TCase> cases, const TXLSLocale& locale = American, bool date1904 = false) {
    for (const TCase& c : cases)
        EXPECT_EQ(TExcelMask(c.Mask, locale, date1904).FormatNumber(c.Value).Text, c.Shown) << c.Mask << " " << c.Value;
}

} // namespace

TEST(ExcelMask, ShowsNumbers) {
    ExpectShown({
        {"0", 2.5, "3"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 99.999, "100.00"},
        {"0.00", -0.001, "0.00"},
        {"0000", -5, "-0005"},
        {"#,##0.00", -1234567.5, "-1,234,567.50"},
        {"0,000", 5, "0,005"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"??0.0??", 1.25, "  1.25 "},
        {"#,##0,", 1234567, "1,235"},
        {"0.0,,\"M\"", 12200000, "12.2M"},
        {"0 kg", 3, "3 kg"},
        {"0%", 0.256, "26%"},
        {"000-00-0000", 12345678, "012-34-5678"},
        {"[$€-407] #,##0", 1200, "€ 1,200"},
        {"$0.00", -3, "-$3.00"},
        {"0", 1e20, "100000000000000000000"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E+00", 0.00099999, "1.00E-03"},
        {"0.0E-0", 120, "1.2E2"},
        {"##0.0E+0", 12345, "12.3E+3"},
        {"0.00E+00", 0, "0.00E+00"},
        {"#,##0.0E+0", 0, "0,000.0E+0"},
        {"?.?E-?", 0, "0. E0"},
        {"#,E+#", 123456.789, "1E+5"},
        {"#%E-#", 123456.789, "1%E5"},
        {"#.#E-|#", -1.23456789e-5, "-1.2E|-5"},
        {"# ?/?", 1.75, "1 3/4"},
        {R"(# ??/??)", 3.14159, "3 14/99"},
        {R"(# ??/??)", -1.03, "-1  2/67"},
        {R"(# ??/??)", -0.99, "- 98/99"},
        {"# ?/?", -0.94, "- 8/9"},
        {"# ?/?", 2, "2    "},
        {"# ?/?", 0.999, "1    "},
        {"?/8", 1.25, "10/8"},
        {"# ?/10", -0.31, "- 3/10"},
    });
}

TEST(ExcelMask, FitsGeneralNumbersToTheWidth) {
    ExpectShown({
        {"", 0, "0"},
        {"General", 1.0 / 3, "0.333333333"},
        {"General", -1234.5678901234, "-1234.56789"},
        {"General", 12345678901, "12345678901"},
        {"General", 123456789012, "1.23457E+11"},
        {"General", 0.00001, "0.00001"},
        {"General", 1e-13, "1E-13"},
        {"General\" kg\"", 2.5, "2.5 kg"},
        {"@", 7, "7"},
    });
    EXPECT_EQ(TExcelMask({}, American).FormatNumber(0.1 + 0.2, TExcelMask::FullWidth).Text, "0.3");
    EXPECT_EQ(TExcelMask({}, American).FormatNumber(9.996, 4).Text, "10");
}

TEST(ExcelMask, ChoosesTheSection) {
    ExpectShown({
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;-0.00;0.00", 0, "0.00"},
        {"0;;0", -3, ""},
        {"0;-0;\"a;b\"", 0, "a;b"},
        {"0\\;0", 12, "1;2"},
        {"0.0;@", -2, "-2.0"},
        {"[>=1000]0.0,\"k\";0", 1500, "1.5k"},
        {"[>=1000]0.0,\"k\";0", -15, "-15"},
        {"[<10]0\" few\"", 11.5, "11.5"},
        {"[<0]\"minus \"0;[<10]\"few\";\"many\"", -2, "minus 2"},
        {"[<0]\"minus \"0;[<10]\"few\";\"many\"", 20, "many"},
    });
    const TExcelMask accounts(uR"mask([Cyan]_($* #,##0_);[Color3]_($* (#,##0);_($* "-"??_);[Blue]"<"@">")mask",
                              American);
    const TMaskedText positive = accounts.FormatNumber(1200);
    EXPECT_EQ(positive.Text, " $1,200 ");
    EXPECT_EQ(positive.FillAt, 2);
    EXPECT_EQ(TXc12Palette().Xc12ColorToRRGGBB(positive.Color), 0x00FFFFu);
    EXPECT_EQ(TXc12Palette().Xc12ColorToRRGGBB(accounts.FormatNumber(-1).Color), 0xFF0000u);
    EXPECT_EQ(accounts.FormatNumber(0).Text, " $-   ");
    EXPECT_EQ(accounts.FormatText(QStringLiteral("x")).Text, "<x>");
}

TEST(ExcelMask, TellsAColourWithoutFormatting) {
    const TXLSLocale locale;
    const TExcelMask mask(u"0;[Color3]0", locale);
    EXPECT_EQ(mask.ValueColor(-1), IndexColorToXc12Color(xcRed));
    EXPECT_TRUE(mask.ValueColor(1).IsAutomatic());
}

TEST(ExcelMask, ShowsDatesAndTimes) {
    ExpectShown({
        {"dd.mm.yyyy", 45366, "15.03.2024"},
        {"ddd, mmmm d, yy", 45366, "Fri, March 15, 24"},
        {"[$-411]ggge\"年\"m\"月\"", 45366, "2024年3月"},
        {"mmmmm", 45366, "M"},
        {"[$-F800]m/d", 45366, "Friday, March 15, 2024"},
        {"yyyy-mm-dd", 60, "1900-02-29"},
        {"yyyy-mm-dd", 1, "1900-01-01"},
        {"hh:mm AM/PM", 12.5 / 24, "12:30 PM"},
        {"h:mm a/p", 5.0 / 1440, "12:05 a"},
        {"mm:ss.00", 61.256 / 86400, "01:01.26"},
        {"d h:mm:ss", 1.9999999, "2 0:00:00"},
        {"[h]:mm", 1.99, "47:45"},
        {"[mm]:ss", 0.05, "72:00"},
        {"s:m\" @ hour \"[hh]", 3.14159, "53:23 @ hour 75"},
    });
    ExpectShown({{"yyyy-mm-dd ddd", 0, "1904-01-01 Fri"}, {"h:mm", -0.25, "-6:00"}}, American, true);
    for (double value : {-1.0, 3e6, 1e300})
        EXPECT_TRUE(TExcelMask(u"m/d/yy", American).FormatNumber(value).Unshowable) << value;
    EXPECT_TRUE(TExcelMask(u"[h]", American).IsDateTime());
    EXPECT_FALSE(TExcelMask(u"[Red]0\"d\"", American).IsDateTime());
}

TEST(ExcelMask, FollowsTheRegion) {
    const TXLSLocale german = TXLSLocale::From(QLocale(QLocale::German));
    ExpectShown({{"#,##0.0", 1234.5, "1.234,5"},
                 {"d/m/yy mmmm", 45366, "15.3.24 März"},
                 {"[$-409]mmmm", 45366, "March"},
                 {german.ShortDateFormat, 45366, "15.03.2024"}},
                german);
}

TEST(ExcelMask, SurvivesNonsense) {
    for (const char* mask : {"\"",
                             "[",
                             "[]",
                             "\\",
                             "_",
                             "*",
                             "/",
                             "0/",
                             "?/0",
                             "E+",
                             "0E+",
                             ".",
                             ",",
                             ";;;;;",
                             "[>",
                             "[$",
                             "#/#/#",
                             "0.0.0E-.0",
                             "[Color999]",
                             "s.0000000000000000000000",
                             "%%%%%%%%?/?????????????"})
        for (double value : {0.0, -1.5, 5e-324, 1.7e308, std::nan("")})
            TExcelMask(QString(mask), American).FormatNumber(value);
    EXPECT_THROW(TExcelMask(QString(256, u'0'), American), EFormatError);
}
