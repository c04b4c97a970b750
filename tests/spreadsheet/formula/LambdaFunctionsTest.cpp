#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits. Files write the names of parameters with the
// mark "_xlpm." and a function passed by name with "_xleta."; both forms are tried.

namespace {

class LambdaFunctions : public testing::Test, public TTestBook {
protected:
    LambdaFunctions() { Fill("A1", "1,2,3|4,5,6|7,8,9"); }};

TEST_F(LambdaFunctions, LetNamesValuesInOrder) {
    AddName("Rate", "0.5");
    AddName("UsesX", "x*2");
    Expect({{"LET(x,5,SUM(x,1))", "6"},
            {"LET(x,2,y,x+1,x*y)", "6"},
            {"_xlfn.LET(_xlpm.x,A1:A3,SUM(_xlpm.x))", "12"},
            {"LET(rate,2,rate*3)", "6"},
            {"LET(x,1,LET(x,2,x)+x)", "3"},
            {"LET(x,5,UsesX)", "#NAME?"},
            {"LET(x,1/0,y,2,y)", "2"},
            {"LET(x,1/0,x)", "#DIV/0!"},
            {"LET(x,1,y,2)", "#VALUE!"},
            {"LET(1,2,3)", "#VALUE!"},
            {"IF(TRUE,1,LET(x,2,x))+LET(x,3,x)", "4"}});
}

TEST_F(LambdaFunctions, LambdaIsCalledDirectlyByNameOrThroughLet) {
    AddName("Hyp", "LAMBDA(a,b,SQRT(a^2+b^2))");
    AddName("Fact", "LAMBDA(n,IF(n<=1,1,n*Fact(n-1)))");
    AddName("Down", "_xlfn.LAMBDA(_xlpm.n,IF(_xlpm.n=0,0,Down(_xlpm.n-1)))");
    Expect({{"LAMBDA(x,x+1)(5)", "6"},
            {"_xlfn.LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x*_xlpm.y)(3,4)", "12"},
            {"LAMBDA(x,x)(1,2)", "#VALUE!"},
            {"LAMBDA(x,x)", "#CALC!"},
            {"LAMBDA(x,x)+1", "#CALC!"},
            {"SUM(LAMBDA(x,x))", "#CALC!"},
            {"LAMBDA(x,x,x)(1,2)", "#VALUE!"},
            {"Hyp(3,4)", "5"},
            {"Fact(5)", "120"},
            {"Down(200)", "0"},
            {"Down(1000)", "#NUM!"},
            {"LET(f,LAMBDA(x,x*2),f(3))", "6"},
            {"_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2),_xlpm.f(3))", "6"},
            {"LET(k,10,f,LAMBDA(x,x+k),LET(k,100,f(1)))", "11"},
            {"LET(f,5,f(1))", "#VALUE!"},
            {"IF(FALSE,LAMBDA(x,-x),LAMBDA(x,x*x))(3)", "9"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1,)", "no b"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1)", "no b"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1,2)", "3"},
            {"ISOMITTED(1)", "FALSE"}});
    Set("B5", "=LAMBDA(x,x+1)(5)");
    EXPECT_EQ(Formulas.CellFormulaText(0, 1, 4), "LAMBDA(x,x+1)(5)");
}

} // namespace
