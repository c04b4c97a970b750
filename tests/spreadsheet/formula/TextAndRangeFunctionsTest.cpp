#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits.

namespace {

class TextAndRangeFunctions : public testing::Test, public TTestBook {
protected:
    TextAndRangeFunctions() { Fill("A1", "1,2,3|4,5,6|7,8,9|10,11,12"); }

    std::string Array(const QString& area, const QString& formula) {
        SetArray(area, formula);
        Formulas.Calculate();
        return Get(area);
    }
};

TEST_F(TextAndRangeFunctions, RegularExpressionsTestExtractAndReplace) {
    Expect({{"REGEXTEST(\"alpha\",\"a.p\")", "TRUE"},
            {"REGEXTEST(\"ALPHA\",\"alp\")", "FALSE"},
            {"REGEXTEST(\"ALPHA\",\"alp\",1)", "TRUE"},
            {"REGEXTEST(\"x\",\"(\")", "#VALUE!"},
            {"REGEXTEST(\"x\",\"x\",2)", "#VALUE!"},
            {"REGEXTEST(123,\"^\\d+$\")", "TRUE"},
            {"REGEXEXTRACT(\"DylanWilliams\",\"[A-Z][a-z]+\")", "Dylan"},
            {"REGEXEXTRACT(\"abc\",\"\\d\")", "#N/A"},
            {"REGEXEXTRACT(\"abc\",\"b\",3)", "#VALUE!"},
            {"REGEXREPLACE(\"Sonia Rees\",\"(\\w+) (\\w+)\",\"$2, $1\")", "Rees, Sonia"},
            {"REGEXREPLACE(\"Sonia Rees\",\"(?<first>\\w+) (\\w+)\",\"${2}$$${first}\")", "Rees$Sonia"},
            {"REGEXREPLACE(\"a1b2c3\",\"\\d\",\"#\")", "a#b#c#"},
            {"REGEXREPLACE(\"a1b2c3\",\"\\d\",\"#\",2)", "a1b#c3"},
            {"REGEXREPLACE(\"a1b2c3\",\"\\d\",\"#\",-1)", "a1b2c#"},
            {"REGEXREPLACE(\"a1b2c3\",\"\\d\",\"#\",5)", "a1b2c3"},
            {"REGEXREPLACE(\"aBc\",\"b\",\"-\",,1)", "a-c"}});
    EXPECT_EQ(Array("E1:E3", "REGEXEXTRACT(\"DylanWilliams\",\"[A-Z][a-z]+\",1)"), "Dylan|Williams|#N/A");
    EXPECT_EQ(Array("E1:F1", "REGEXEXTRACT(\"Phone: 555-1234\",\"(\\d+)-(\\d+)\",2)"), "555,1234");
}

TEST_F(TextAndRangeFunctions, AscAndDbcsChangeTheWidthOfCharacters) {
    Expect({{"ASC(\"ＡＢＣ　１２３！\")", "ABC 123!"},
            {"ASC(\"ガッコウ゛\")", "ｶﾞｯｺｳﾞ"},
            {"ASC(\"パ漢字abc\")", "ﾊﾟ漢字abc"},
            {"DBCS(\"EXCEL 1\")", "ＥＸＣＥＬ　１"},
            {"JIS(\"ｶﾞｯｺｳ\")", "ガッコウ"},
            {"JIS(\"ﾊﾟﾟ\")", "パ゜"},
            {"DBCS(\"漢字\")", "漢字"},
            {"ASC(1/0)", "#DIV/0!"}});
}

TEST_F(TextAndRangeFunctions, BahtTextReadsAnAmountInThaiWords) {
    Expect({{"BAHTTEXT(1234)", "หนึ่งพันสองร้อยสามสิบสี่บาทถ้วน"},
            {"BAHTTEXT(21.25)", "ยี่สิบเอ็ดบาทยี่สิบห้าสตางค์"},
            {"BAHTTEXT(0)", "ศูนย์บาทถ้วน"},
            {"BAHTTEXT(0.5)", "ห้าสิบสตางค์"},
            {"BAHTTEXT(-11)", "ลบสิบเอ็ดบาทถ้วน"},
            {"BAHTTEXT(101)", "หนึ่งร้อยเอ็ดบาทถ้วน"},
            {"BAHTTEXT(1)", "หนึ่งบาทถ้วน"},
            {"BAHTTEXT(2000000)", "สองล้านบาทถ้วน"},
            {"BAHTTEXT(10^12)", "หนึ่งล้านล้านบาทถ้วน"},
            {"BAHTTEXT(\"x\")", "#VALUE!"}});
}

TEST_F(TextAndRangeFunctions, TrimRangeCutsBlankEdgesOffAReference) {
    Fill("B7", "1,,|,,2");
    Set("D9", "=\"\"");
    Expect({{"ADDRESS(ROW(TRIMRANGE(A6:F10)),COLUMN(TRIMRANGE(A6:F10)))", "$B$7"},
            {"ROWS(TRIMRANGE(A6:F10))&COLUMNS(TRIMRANGE(A6:F10))", "33"},
            {"ROWS(TRIMRANGE(A6:F10,2))&COLUMNS(TRIMRANGE(A6:F10,1,0))", "46"},
            {"ROWS(TRIMRANGE(A6:F10,0,2))&COLUMNS(TRIMRANGE(A6:F10,0,2))", "54"},
            {"SUM(TRIMRANGE(A:Y))", "81"},
            {"TRIMRANGE(G1:H5)", "#REF!"},
            {"TRIMRANGE({1,2})", "#VALUE!"},
            {"TRIMRANGE(A6:F10,4)", "#VALUE!"}});
}

TEST_F(TextAndRangeFunctions, EuroConvertUsesTheFixedRates) {
    Expect({{"EUROCONVERT(1.2,\"DEM\",\"EUR\")", "0.61"},
            {"EUROCONVERT(1,\"FRF\",\"DEM\",TRUE,3)", "0.29728616"},
            {"EUROCONVERT(1,\"FRF\",\"DEM\",FALSE,3)", "0.3"},
            {"EUROCONVERT(1,\"FRF\",\"EUR\")", "0.15"},
            {"EUROCONVERT(1,\"frf\",\"EUR\",TRUE)", "0.1524490172"},
            {"EUROCONVERT(100,\"EUR\",\"ITL\")", "193627"},
            {"EUROCONVERT(1,\"FRF\",\"DEM\",TRUE,2)", "#VALUE!"},
            {"EUROCONVERT(1,\"USD\",\"EUR\")", "#VALUE!"}});
}

} // namespace

namespace {

TEST_F(TextAndRangeFunctions, XmlIsFilteredByPaths) {
    Set("D1", "'<t><s>a</s><s>2</s><s>c</s></t>");
    Set("D2", "'<r><i id=\"1\" n=\"x\"/><i id=\"2\" n=\"y\"><!--note--></i></r>");
    Set("D3", "'<x:a xmlns:x=\"urn:x\"><x:b>1</x:b><x:b> <![CDATA[p<q]]> &amp; r</x:b></x:a>");
    Expect({{"FILTERXML(D1,\"//s[2]\")", "2"},
            {"FILTERXML(D1,\"//s[2]\")+1", "3"},
            {"FILTERXML(D1,\"/t/s[last()]\")", "c"},
            {"FILTERXML(D1,\"//s[position()<3][last()]\")", "2"},
            {"FILTERXML(D1,\"//s[.='a']/following-sibling::s[2]\")", "c"},
            {"FILTERXML(D1,\"//s[3]/preceding-sibling::*[1]\")", "2"},
            {"FILTERXML(D1,\"(//s)[1]/..\")", "a2c"},
            {"FILTERXML(D1,\"//s[contains(.,'c') or . > 5]\")", "c"},
            {"FILTERXML(D1,\"//s[string-length(.)=1 and not(.='a')][1]\")", "2"},
            {"FILTERXML(D1,\"//*[local-name()='s'][3]/text()\")", "c"},
            {"FILTERXML(D1,\"//s[translate(., 'abc', 'ABC') = 'C']\")", "c"},
            {"FILTERXML(D1,\"/t[sum(s[number(.) = number(.)]) * 2 div 4 mod 3 = 1]/s[1]\")", "a"},
            {"FILTERXML(D1,\"//s[-(-2)]/ancestor::t/descendant::s[1 + 2]\")", "c"},
            {"FILTERXML(D1,\"//s[concat(substring-after('xa','x'),'') = .]\")", "a"},
            {"FILTERXML(D2,\"//i[@id=2]/@n\")", "y"},
            {"FILTERXML(D2,\"//i[comment()]/attribute::id\")", "2"},
            {"FILTERXML(D2,\"//comment()\")", "note"},
            {"FILTERXML(D2,\"//@*[name()='n'][../@id='1']\")", "x"},
            {"FILTERXML(D3,\"//x:b[1]\")", "1"},
            {"FILTERXML(D3,\"normalize-space(//x:b[2])\")", "#VALUE!"},
            {"FILTERXML(D3,\"//x:b[normalize-space()='p<q & r']/text()\")", " p<q & r"},
            {"FILTERXML(D1,\"count(//s)\")", "#VALUE!"},
            {"FILTERXML(D1,\"//q\")", "#VALUE!"},
            {"FILTERXML(D1,\"//s[\")", "#VALUE!"},
            {"FILTERXML(D1,\"//s[$v]\")", "#VALUE!"},
            {"FILTERXML(D1,\"//s[unknown()]\")", "#VALUE!"},
            {"FILTERXML(D1,\"bogus::s\")", "#VALUE!"},
            {"FILTERXML(\"<a><b></a>\",\"//b\")", "#VALUE!"},
            {"FILTERXML(\"\",\"/\")", "#VALUE!"},
            {"FILTERXML(D1,REPT(\"-\",300)&\"1\")", "#VALUE!"},
            {"FILTERXML(D1,\"//s[1]\"&REPT(\"|//s\",300))", "#VALUE!"},
            {"SUM(FILTERXML(\"<t><s>\"&SUBSTITUTE(\"10,20,30\",\",\",\"</s><s>\")&\"</s></t>\",\"//s\"))", "60"},
            // Nested descendant steps over a deep document cost more than a formula may spend.
            {"FILTERXML(\"<a>\"&REPT(\"<b>\",4000)&REPT(\"</b>\",4000)&\"</a>\",\"//b//b//b\")", "#NUM!"}});
    EXPECT_EQ(Array("E1:E4", "FILTERXML(D1,\"//s\")"), "a|2|c|#N/A");
    EXPECT_EQ(Array("F1:F2", "FILTERXML(D1,\"/t/s[3] | /t/s[1]\")"), "a|c");
}

} // namespace
