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
            // Several delimiters, found in turn from either end.
            {"TEXTAFTER(\"x--y-z\",{\"-\",\"--\"},2)", "z"},
            {"TEXTBEFORE(\"a-b_c-d_e\",{\"-\",\"_\"},-2)", "a-b_c"},
            {"TEXTAFTER(\"a-b_c-d_e\",{\"_\",\"-\"},3)", "d_e"},
            {"TEXTBEFORE(\"a-b_c-d_e\",{\"_\",\"-\"},-4,,1)", "a"},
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
    EXPECT_EQ(Array("E1:G2", "TEXTSPLIT(\"a,b|c;d|e,f\",{\",\",\"|\"},\";\")"), "a,b,c|d,e,f");
    EXPECT_EQ(Array("E1:E3", "TEXTSPLIT(\"a;;b\",\",\",\";\",TRUE)"), "a|b|#N/A");
    Expect({{"TEXTSPLIT(\"abc\",\"\")", "#VALUE!"},
            {"TEXTSPLIT(\",,\",\",\",,TRUE)", "#CALC!"},
            {"TEXTSPLIT(\"a b\",\" \",,,3)", "#VALUE!"}});
}

} // namespace
