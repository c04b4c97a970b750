#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits. An array result is shown through an array
// formula over a target of its size, or one larger so that what lies beyond shows as #N/A.

namespace {

class ArrayFunctions : public testing::Test, public TTestBook {
protected:
    ArrayFunctions() { Fill("A1", "1,2,3|4,5,6|7,8,9|10,11,12"); }

    std::string Array(const QString& area, const QString& formula) {
        SetArray(area, formula);
        Formulas.Calculate();
        return Get(area);
    }
};

TEST_F(ArrayFunctions, TakeAndDropCountFromEitherEnd) {
    EXPECT_EQ(Array("E1:G2", "TAKE(A1:C4,2)"), "1,2,3|4,5,6");
    EXPECT_EQ(Array("E1:F2", "TAKE(A1:C4,-2,-2)"), "8,9|11,12");
    EXPECT_EQ(Array("E1:E4", "TAKE(A1:C4,,1)"), "1|4|7|10");
    EXPECT_EQ(Array("E1:G2", "TAKE(A1:C2,9)"), "1,2,3|4,5,6");
    EXPECT_EQ(Array("E1:G1", "DROP(A1:C4,3)"), "10,11,12");
    EXPECT_EQ(Array("E1:F2", "DROP(A1:C2,0,1)"), "2,3|5,6");
    EXPECT_EQ(Array("E1:E2", "DROP(A1:C2,,-2)"), "1|4");
    EXPECT_EQ(Array("E1:F1", "TAKE(A1:C4*2,1,2)"), "2,4");
    Expect({{"TAKE(A1:C4,0)", "#CALC!"},
            {"TAKE(A1:C4,1,0)", "#CALC!"},
            {"DROP(A1:C4,4)", "#CALC!"},
            {"DROP(A1:C4,-9)", "#CALC!"},
            {"SUM(TAKE(A1:C4,-1))", "33"},
            {"TAKE(A1:C4,\"x\")", "#VALUE!"},
            {"TAKE(A1:C4,NA())", "#N/A"},
            {"TAKE(5,1)", "5"}});
}

TEST_F(ArrayFunctions, ChooseRowsAndColumnsByNumberOrArray) {
    EXPECT_EQ(Array("E1:G3", "CHOOSEROWS(A1:C4,{1,3},-1)"), "1,2,3|7,8,9|10,11,12");
    EXPECT_EQ(Array("E1:F2", "CHOOSECOLS(A1:C2,3,3)"), "3,3|6,6");
    EXPECT_EQ(Array("E1:F1", "CHOOSECOLS({1,2,3},-1,1)"), "3,1");
    Expect({{"CHOOSEROWS(A1:C4,5)", "#VALUE!"},
            {"CHOOSEROWS(A1:C4,0)", "#VALUE!"},
            {"CHOOSEROWS(A1:C4,-5)", "#VALUE!"},
            {"CHOOSECOLS(A1:C4,4)", "#VALUE!"},
            {"CHOOSECOLS(A1:C4,\"a\")", "#VALUE!"},
            {"CHOOSEROWS(A1:C4,1/0)", "#DIV/0!"},
            {"SUM(CHOOSEROWS(A1:C4,2.9))", "15"}});
}

TEST_F(ArrayFunctions, StacksFillTheNarrowerPartsWithNA) {
    EXPECT_EQ(Array("E1:G4", "VSTACK(A1:C1,{\"a\",\"b\"},A4:C4)"), "1,2,3|a,b,#N/A|10,11,12|#N/A,#N/A,#N/A");
    EXPECT_EQ(Array("E1:H2", "HSTACK(A1:A2,{7;8},B1:C1)"), "1,7,2,3|4,8,#N/A,#N/A");
    EXPECT_EQ(Array("E1:E3", "VSTACK(1/0,Z9,\"x\")"), "#DIV/0!|0|x");
}

TEST_F(ArrayFunctions, ToRowAndToColumnLeaveOutBlanksAndErrorsOnRequest) {
    Fill("A5", "'a,,=1/0");
    EXPECT_EQ(Array("E1:J1", "TOROW(A1:C2)"), "1,2,3,4,5,6");
    EXPECT_EQ(Array("E1:J1", "TOROW(A1:C2,0,TRUE)"), "1,4,2,5,3,6");
    EXPECT_EQ(Array("E1:E3", "TOCOL(A5:C5)"), "a|0|#DIV/0!");
    EXPECT_EQ(Array("E1:E2", "TOCOL(A5:C5,1)"), "a|#DIV/0!");
    EXPECT_EQ(Array("E1:E2", "TOCOL(A5:C5,2)"), "a|0");
    EXPECT_EQ(Array("E1:E4", "TOCOL(A4:C5,3,TRUE)"), "10|a|11|12");
    Expect({{"TOCOL(B5,1)", "#CALC!"}, {"TOROW(A1:C2,4)", "#VALUE!"}, {"TOROW(A1:C2,-1)", "#VALUE!"}});
}

TEST_F(ArrayFunctions, WrapCutsAVectorIntoRowsOrColumns) {
    EXPECT_EQ(Array("E1:G2", "WRAPROWS({\"a\",\"b\",\"c\",\"d\",\"e\"},3)"), "a,b,c|d,e,#N/A");
    EXPECT_EQ(Array("E1:G2", "WRAPROWS(A1:A4,3,\"-\")"), "1,4,7|10,-,-");
    EXPECT_EQ(Array("E1:F3", "WRAPCOLS({1;2;3;4;5},3,0)"), "1,4|2,5|3,0");
    EXPECT_EQ(Array("E1:H1", "WRAPROWS({1,2},4)"), "1,2,#N/A,#N/A");
    Expect({{"WRAPROWS(A1:C4,2)", "#VALUE!"}, {"WRAPCOLS({1,2},0)", "#NUM!"}, {"WRAPROWS({1,2},\"x\")", "#VALUE!"}});
}

TEST_F(ArrayFunctions, ExpandPadsToTheGivenSize) {
    EXPECT_EQ(Array("E1:G3", "EXPAND(A1:B2,3,3)"), "1,2,#N/A|4,5,#N/A|#N/A,#N/A,#N/A");
    EXPECT_EQ(Array("E1:G2", "EXPAND(A1:B2,,3,\"\")"), "1,2,|4,5,");
    EXPECT_EQ(Array("E1:E3", "EXPAND(7,3,,0)"), "7|0|0");
    Expect({{"EXPAND(A1:B2,1)", "#VALUE!"}, {"EXPAND(A1:B2,2,1)", "#VALUE!"}, {"EXPAND(A1:B2,2^20,2^20)", "#NUM!"}});
}

} // namespace
