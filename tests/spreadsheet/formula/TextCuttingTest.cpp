#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits.

namespace {

class TextCutting : public testing::Test, public TTestBook {
protected:
    TextCutting() {
        Set("A1", "Little Red Riding Hood's red hood");
        Set("A2", "1,2,3;4,5");
    }

    std::string Array(const QString& area, const QString& formula) {
        SetArray(area, formula);
        Formulas.Calculate();
        return Get(area);
    }
};

TEST_F(TextCutting, TextBeforeAndAfterCountOccurrencesFromEitherEnd) {
    Expect({{"TEXTBEFORE(A1,\"Red\")", "Little "},
            {"TEXTBEFORE(A1,\"red\",2)", "#N/A"},
            {"TEXTBEFORE(A1,\"red\",2,1)", "Little Red Riding Hood's "},
            {"TEXTBEFORE(A1,\"red\",-2,1)", "Little "},
            {"TEXTBEFORE(A1,\"RED\",2,1)", "Little Red Riding Hood's "},
            {"TEXTBEFORE(A1,\"red\",3)", "#N/A"},
            {"TEXTBEFORE(A1,\"red\",2,,1)", "Little Red Riding Hood's red hood"},
            {"TEXTAFTER(A1,\"red\",-2,,1)", "Little Red Riding Hood's red hood"},
            {"TEXTBEFORE(A1,\"x\",,,,\"none\")", "none"},
            {"TEXTBEFORE(A1,\"red\",0)", "#VALUE!"},
            {"TEXTBEFORE(\"abc\",\"b\",4)", "#VALUE!"},
            {"TEXTBEFORE(A1,\"red\",,2)", "#VALUE!"},
            {"TEXTBEFORE(\"a,b;c\",{\",\",\";\"},2)", "a,b"},
            {"TEXTBEFORE(\"abc\",\"\")", ""},
            {"TEXTBEFORE(\"abc\",\"\",-1)", "abc"},
            {"TEXTAFTER(A1,\"Red\")", " Riding Hood's red hood"},
            {"TEXTAFTER(A1,\"basket\")", "#N/A"},
            {"TEXTAFTER(A1,\"red\",-1)", " hood"},
            {"TEXTAFTER(A1,\"HOOD\",1,1)", "'s red hood"},
            {"TEXTAFTER(\"abc\",\"\")", "abc"},
            {"TEXTAFTER(\"abc\",\"\",-1)", ""},
            {"TEXTAFTER(\"a-b\",\"-\",-2,,1)", "a-b"},
            {"TEXTAFTER(\"aaa\",\"aa\",2)", "#N/A"},
            {"TEXTAFTER(1/0,\"a\")", "#DIV/0!"}});
}

TEST_F(TextCutting, TextSplitCutsRowsAndColumns) {
    EXPECT_EQ(Array("E1:G1", "TEXTSPLIT(\"Dakota Lennox Ethan\",\" \")"), "Dakota,Lennox,Ethan");
    EXPECT_EQ(Array("E1:G2", "TEXTSPLIT(A2,\",\",\";\")"), "1,2,3|4,5,#N/A");
    EXPECT_EQ(Array("E1:G2", "TEXTSPLIT(A2,\",\",\";\",,,\"-\")"), "1,2,3|4,5,-");
    EXPECT_EQ(Array("E1:E2", "TEXTSPLIT(A2,,\";\")"), "1,2,3|4,5");
    EXPECT_EQ(Array("E1:G1", "TEXTSPLIT(\"a,,b\",\",\")"), "a,,b");
    EXPECT_EQ(Array("E1:F1", "TEXTSPLIT(\"a,,b\",\",\",,TRUE)"), "a,b");
    EXPECT_EQ(Array("E1:G1", "TEXTSPLIT(\"aXb.c\",{\"x\",\".\"},,,1)"), "a,b,c");
    EXPECT_EQ(Array("E1:E3", "TEXTSPLIT(\"a;;b\",\",\",\";\",TRUE)"), "a|b|#N/A");
    Expect({{"TEXTSPLIT(\"abc\",\"\")", "#VALUE!"},
            {"TEXTSPLIT(\",,\",\",\",,TRUE)", "#CALC!"},
            {"TEXTSPLIT(\"a b\",\" \",,,3)", "#VALUE!"}});
}

TEST_F(TextCutting, RegularExpressionsTestExtractAndReplace) {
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

TEST_F(TextCutting, AscAndDbcsChangeTheWidthOfCharacters) {
    Expect({{"ASC(\"ＡＢＣ　１２３！\")", "ABC 123!"},
            {"ASC(\"ガッコウ゛\")", "ｶﾞｯｺｳﾞ"},
            {"ASC(\"パ漢字abc\")", "ﾊﾟ漢字abc"},
            {"DBCS(\"EXCEL 1\")", "ＥＸＣＥＬ　１"},
            {"JIS(\"ｶﾞｯｺｳ\")", "ガッコウ"},
            {"JIS(\"ﾊﾟﾟ\")", "パ゜"},
            {"DBCS(\"漢字\")", "漢字"},
            {"ASC(1/0)", "#DIV/0!"}});
}

TEST_F(TextCutting, BahtTextReadsAnAmountInThaiWords) {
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

} // namespace
