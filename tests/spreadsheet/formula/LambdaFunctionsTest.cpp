#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits. Files write the names of parameters with the
// mark "_xlpm." and a function passed by name with "_xleta."; both forms are tried.

namespace {

class LambdaFunctions : public testing::Test, public TTestBook {
protected:
    LambdaFunctions() { Fill("A1", "1,2,3|4,5,6|7,8,9"); }

    std::string Array(const QString& area, const QString& formula) {
        SetArray(area, formula);
        Formulas.Calculate();
        return Get(area);
    }
};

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
    AddName("Loop", "LAMBDA(Loop())");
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
            {"LET(add,LAMBDA(x,LAMBDA(y,x+y)),add(1)(2))", "3"},
            {"LET(a,1,LAMBDA(Loop())+a)", "#CALC!"},
            {"LET(f,5,f(1))", "#VALUE!"},
            {"IF(FALSE,LAMBDA(x,-x),LAMBDA(x,x*x))(3)", "9"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1,)", "no b"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1)", "no b"},
            {"LAMBDA(a,b,IF(ISOMITTED(b),\"no b\",a+b))(1,2)", "3"},
            {"ISOMITTED(1)", "FALSE"}});
    Set("B5", "=LAMBDA(x,x+1)(5)");
    Set("B6", "=_xlfn.LET(_xlpm.f,_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2),BYROW(A1:C1,_xleta.SUM)+_xlpm.f(3))");
    EXPECT_EQ(Formulas.CellFormulaText(0, 1, 4), "LAMBDA(x,x+1)(5)");
    EXPECT_EQ(Formulas.CellFormulaText(0, 1, 5), "LET(f,LAMBDA(x,x*2),BYROW(A1:C1,SUM)+f(3))");
}

TEST_F(LambdaFunctions, SteppingThroughAFormulaPassesOverTheStepsOfItsLambdas) {
    Set("A1", "=LAMBDA(x,x*2+1)(3)+ABS(-4)");
    Formulas.Calculate();
    const TFormulaBook book(Manager);
    TCellReader reader(book);
    TFmlaDebugSteps steps{6, true};
    TXLSFormulaEvaluator(reader, {}, Formulas.OnUserFunction).DebugEvaluate(book.Formula({})->Ptgs, steps);
    ASSERT_EQ(steps.FmlaItems.size(), 3u);
    EXPECT_TRUE(steps.FmlaItems[0].Result.IsLambda());
    EXPECT_EQ(steps.FmlaItems[1].Result.Number(), 7);
    EXPECT_EQ(steps.FmlaItems[2].Result.Number(), 4);
    EXPECT_EQ(Formulas.DecodeFormula(book.Formula({})->Ptgs.first(steps.CurrPtgs), 0), "ABS(-4)");
}

TEST_F(LambdaFunctions, MapReduceAndScanWalkTheirArrays) {
    AddName("Tenfold", "LAMBDA(x,x*10)");
    EXPECT_EQ(Array("E1:E3", "MAP(A1:A3,LAMBDA(x,x*10))"), "10|40|70");
    EXPECT_EQ(Array("E1:F1", "MAP(A1:B1,Tenfold)"), "10,20");
    EXPECT_EQ(Array("E1:F1", "MAP({1,2},{3,4},LAMBDA(a,b,a+b))"), "4,6");
    EXPECT_EQ(Array("E1:G1", "SCAN(0,{1,2,3},LAMBDA(a,v,a+v))"), "1,3,6");
    EXPECT_EQ(Array("E1:G1", "SCAN(\"\",{\"a\",\"b\",\"c\"},LAMBDA(t,i,t&i))"), "a,ab,abc");
    EXPECT_EQ(Array("E1:E4", "REDUCE(0,A1:A2,LAMBDA(a,v,VSTACK(a,v)))"), "0|1|4|#N/A");
    Expect({{"REDUCE(0,A1:C2,LAMBDA(a,v,a+v))", "21"},
            {"REDUCE(,{1,2,3},LAMBDA(a,b,a+b))", "6"},
            {"REDUCE(1,{2,3},LAMBDA(a,b,a*b))", "6"},
            {"MAP(A1:A2,LAMBDA(x,y,x))", "#VALUE!"},
            {"MAP(A1:A2,A1:B2,LAMBDA(x,y,x))", "#VALUE!"},
            {"MAP(A1:A2,1/0)", "#DIV/0!"},
            {"MAP(A1:A2,5)", "#VALUE!"},
            {"REDUCE(0,A1:A3,LAMBDA(a,a))", "#VALUE!"},
            {"MAP(LAMBDA(x,x),LAMBDA(y,y))", "#CALC!"},
            {"SCAN(0,LAMBDA(x,x),LAMBDA(a,v,a))", "#CALC!"},
            {"LAMBDA(f,f(2))(LAMBDA(x,x*3))", "6"}});
}

TEST_F(LambdaFunctions, ByRowByColAndMakeArrayGiveOneValueEach) {
    EXPECT_EQ(Array("E1:E2", "BYROW(A1:C2,LAMBDA(r,SUM(r)))"), "6|15");
    EXPECT_EQ(Array("E1:G1", "BYCOL(A1:C2,LAMBDA(c,MAX(c)))"), "4,5,6");
    EXPECT_EQ(Array("E1:E2", "BYROW(A1:C2,LAMBDA(r,r))"), "#CALC!|#CALC!");
    EXPECT_EQ(Array("E1:E2", "BYROW(A1:C2,_xleta.SUM)"), "6|15");
    EXPECT_EQ(Array("E1:E2", "BYROW(A1:C2,MAX)"), "3|6");
    EXPECT_EQ(Array("E1:E2", "BYROW({1,2;3,4},LAMBDA(r,ROWS(r)&COLUMNS(r)))"), "12|12");
    EXPECT_EQ(Array("E1:G2", "MAKEARRAY(2,3,LAMBDA(r,c,r*c))"), "1,2,3|2,4,6");
    Expect({{"SUM(MAKEARRAY(1000,1000,LAMBDA(r,c,r)))", "500500000"},
            {"SUM(MAKEARRAY(1000,1000,LAMBDA(r,c,SUM(MAKEARRAY(1000,1000,LAMBDA(a,b,1))))))", "#NUM!"},
            {"MAKEARRAY(0,1,LAMBDA(r,c,1))", "#VALUE!"},
            {"MAKEARRAY(2,2,LAMBDA(r,r))", "#VALUE!"},
            {"BYCOL(A1:C2,LAMBDA(a,b,a))", "#VALUE!"},
            {"BYCOL(A1:C2,NOSUCHFUNCTION)", "#NAME?"},
            {"SUM", "#NAME?"}});
}

TEST_F(LambdaFunctions, GroupByAndPivotByAggregateEachKey) {
    Fill("A1", "Region,Product,Sales|East,a,10|West,b,20|East,b,30|North,a,5|West,a,15|East,a,1");
    EXPECT_EQ(Array("E1:F4", "GROUPBY(A2:A7,C2:C7,_xleta.SUM)"), "East,41|North,5|West,35|Total,81");
    EXPECT_EQ(Array("E1:F4", "GROUPBY(A1:A7,C1:C7,SUM)"), "East,41|North,5|West,35|Total,81");
    EXPECT_EQ(Array("E1:F5", "GROUPBY(A1:A7,C1:C7,_xleta.SUM,3)"), "Region,Sales|East,41|North,5|West,35|Total,81");
    EXPECT_EQ(Array("E1:F3", "GROUPBY(A2:A7,C2:C7,_xleta.SUM,,0,-2)"), "East,41|West,35|North,5");
    EXPECT_EQ(Array("E1:G5", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,0)"),
              "East,a,11|East,b,30|North,a,5|West,a,15|West,b,20");
    EXPECT_EQ(Array("E1:F4", "GROUPBY(A2:A7,C2:C7,LAMBDA(v,COUNT(v)),,-1)"), "Total,6|East,3|North,1|West,2");
    EXPECT_EQ(Array("E1:G9", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,2)"),
              "East,a,11|East,b,30|East,,41|North,a,5|North,,5|West,a,15|West,b,20|West,,35|Total,,81");
    EXPECT_EQ(Array("E1:G9", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,-2)"),
              "Total,,81|East,,41|East,a,11|East,b,30|North,,5|North,a,5|West,,35|West,a,15|West,b,20");
    EXPECT_EQ(Array("E1:G5", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,0,-3)"),
              "East,b,30|East,a,11|West,b,20|West,a,15|North,a,5");
    EXPECT_EQ(Array("E1:G5", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,0,-2)"),
              "East,b,30|East,a,11|North,a,5|West,b,20|West,a,15");
    EXPECT_EQ(Array("E1:G5", "GROUPBY(A2:B7,C2:C7,_xleta.SUM,,0,-3,,1)"),
              "East,b,30|West,b,20|West,a,15|East,a,11|North,a,5");
    EXPECT_EQ(Array("E1:F3", "GROUPBY(A2:A7,C2:C7,_xleta.PERCENTOF,,0)"),
              "East,0.5061728395|North,0.06172839506|West,0.4320987654");
    EXPECT_EQ(Array("E1:F3", "GROUPBY(A2:A7,C2:C7,_xleta.SUM,,0,,B2:B7=\"a\")"), "East,11|North,5|West,15");
    EXPECT_EQ(Array("E1:H5", "PIVOTBY(A2:A7,B2:B7,C2:C7,_xleta.SUM)"),
              ",a,b,Total|East,11,30,41|North,5,,5|West,15,20,35|Total,31,50,81");
    EXPECT_EQ(Array("E1:G4", "PIVOTBY(A2:A7,B2:B7,C2:C7,_xleta.SUM,,0,-1,0)"), ",a,b|West,15,20|North,5,|East,11,30");
    EXPECT_EQ(Array("E1:K4", "PIVOTBY(B2:B7,A2:B7,C2:C7,_xleta.SUM,,0)"),
              ",East,East,North,West,West,Total|,a,b,a,a,b,|a,11,,5,15,,31|b,,30,,,20,50");
    EXPECT_EQ(Array("E1:G4", "PIVOTBY(A2:A5,B2:B5,C2:C5,_xleta.PERCENTOF,,0,,0)"),
              ",a,b|East,0.6666666667,0.6|North,0.3333333333,|West,,0.4");
    EXPECT_EQ(Array("E1:G4", "PIVOTBY(A2:A5,B2:B5,C2:C5,_xleta.PERCENTOF,,0,,0,,,1)"),
              ",a,b|East,0.25,0.75|North,1,|West,,1");
    EXPECT_EQ(Array("E1:G4", "PIVOTBY(A2:A5,B2:B5,C2:C5,_xleta.PERCENTOF,,0,,0,,,2)"),
              ",a,b|East,0.1538461538,0.4615384615|North,0.07692307692,|West,,0.3076923077");
    Set("B8", "");
    Set("C8", "100");
    EXPECT_EQ(Array("E1:F4", "GROUPBY(B2:B8,C2:C8,_xleta.SUM,,0)"), "a,31|b,50|,100|#N/A,#N/A");
    EXPECT_EQ(Array("E1:F2", "PIVOTBY(A8,B8,C8,_xleta.SUM,,0,,0)"), ",|,100");
    Expect({{"GROUPBY(A2:A3,C2:C7,_xleta.SUM)", "#VALUE!"},
            {"GROUPBY(A2:A7,C2:C7,5)", "#VALUE!"},
            {"GROUPBY(A2:A7,C2:C7,_xleta.SUM,,,,FALSE)", "#VALUE!"},
            {"GROUPBY(A2:A7,C2:C7,_xleta.SUM,,,,A2:A7=\"x\")", "#CALC!"},
            {"PIVOTBY(A2:A7,B2:B3,C2:C7,_xleta.SUM)", "#VALUE!"},
            {"PIVOTBY(A2:A7,B2:B7,C2:C7,_xleta.SUM,,3)", "#VALUE!"},
            {"GROUPBY(A2:A7,C2:C7,HSTACK(_xleta.SUM,5))", "#VALUE!"},
            {"GROUPBY(LAMBDA(x,x),LAMBDA(x,x),_xleta.SUM)", "#CALC!"},
            {"BYROW(LAMBDA(x,x),_xleta.SUM)", "#CALC!"}});
}

TEST_F(LambdaFunctions, GroupByAndPivotByTakeSeveralFunctionsMadeUpHeadersAndSubtotals) {
    Fill("A1", "Region,Product,Sales,Units|East,a,10,1|West,b,20,2|East,b,30,3|North,a,5,4|West,a,15,5|East,a,1,6");
    const struct {
        const char* area;
        const char* formula;
        const char* result;
    } cases[] = {
        // Each function has a column of its own, headed with its name, under the header of the values.
        {"E1:G5", "GROUPBY(A2:A7,C2:C7,HSTACK(SUM,AVERAGE))",
         ",SUM,AVERAGE|East,41,13.66666667|North,5,5|West,35,17.5|Total,81,13.5"},
        {"E1:G5", "GROUPBY(A1:A7,C1:C7,HSTACK(_xleta.SUM,LAMBDA(v,MAX(v))),3,0)",
         "Region,Sales,Sales|,SUM,LAMBDA|East,41,30|North,5,5|West,35,20"},
        {"E1:G4", "GROUPBY(A2:A7,C2:C7,HSTACK(COUNT,SUM),,0,-3)", ",COUNT,SUM|East,3,41|West,2,35|North,1,5"},
        // Headers are made up for data that has none.
        {"E1:F5", "GROUPBY(A2:A7,C2:C7,SUM,2)", "Row Field 1,Value 1|East,41|North,5|West,35|Total,81"},
        {"E1:G5", "PIVOTBY(A2:A7,B2:B7,C2:C7,SUM,2,0,,0)",
         ",Column Field 1,|Row Field 1,a,b|East,11,30|North,5,|West,15,20"},
        // With several fields each header stands over its keys.
        {"E1:H7", "PIVOTBY(A1:B7,B1:B7,C1:C7,SUM,3,0,,0)",
         ",,Product,|Region,Product,a,b|East,a,11,|East,b,,30|North,a,5,|West,a,15,|West,b,,20"},
        // Subtotals for the first field, after or before its keys, and in columns as in rows.
        {"E1:H10", "PIVOTBY(A2:B7,B2:B7,C2:C7,SUM,,2,,0)",
         ",,a,b|East,a,11,|East,b,,30|East,,11,30|North,a,5,|North,,5,|West,a,15,|West,b,,20|West,,15,20|Total,,31,50"},
        {"E1:J4", "PIVOTBY(A2:A3,A2:B3,C2:C3,SUM,,0,,-2)",
         ",Total,East,East,West,West|,,,a,,b|East,10,10,10,,|West,20,,,20,20"},
        {"E1:K5", "PIVOTBY(A2:A7,B2:B7,C2:C7,HSTACK(SUM,COUNT),,0)",
         ",a,,b,,Total,|,SUM,COUNT,SUM,COUNT,SUM,COUNT|East,11,2,30,1,41,3|North,5,1,,,5,1|West,15,1,20,1,35,2"},
        // A column of functions gives each its own rows, named after the keys.
        {"E1:G8", "GROUPBY(A2:A7,C2:C7,VSTACK(SUM,AVERAGE))",
         "East,SUM,41|East,AVERAGE,13.66666667|North,SUM,5|North,AVERAGE,5|West,SUM,35|West,AVERAGE,17.5|"
         "Total,SUM,81|Total,AVERAGE,13.5"},
        {"E1:G7", "GROUPBY(A1:A7,C1:C7,VSTACK(SUM,COUNT),3,0,-3)",
         "Region,,Sales|East,SUM,41|East,COUNT,3|West,SUM,35|West,COUNT,2|North,SUM,5|North,COUNT,1"},
        {"E1:E1", "GROUPBY(A2:A7,C2:C7,VSTACK(SUM,COUNT),,,2)", "#VALUE!"},
        {"E1:H7", "GROUPBY(A1:A3,C1:D3,VSTACK(SUM,MAX),3)",
         "Region,,Sales,Units|East,SUM,10,1|East,MAX,10,1|West,SUM,20,2|West,MAX,20,2|Total,SUM,30,3|Total,MAX,20,2"},
        {"E1:H7", "PIVOTBY(A2:A7,B2:B7,C2:C7,VSTACK(SUM,COUNT),,0,,0)",
         ",,a,b|East,SUM,11,30|East,COUNT,2,1|North,SUM,5,|North,COUNT,1,|West,SUM,15,20|West,COUNT,1,1"},
        // Several columns of values stand side by side under each key, each under its own header.
        {"E1:I6", "PIVOTBY(A1:A7,B1:B7,C1:D7,SUM,3,0,,0)",
         ",Product,,,|,a,,b,|Region,Sales,Units,Sales,Units|East,11,7,30,3|North,5,4,,|West,15,5,20,2"},
        {"E1:K4", "PIVOTBY(A2:A7,B2:B7,C2:D7,SUM,,0)",
         ",a,,b,,Total,|East,11,7,30,3,41,10|North,5,4,,,5,4|West,15,5,20,2,35,7"},
        {"E1:M6", "PIVOTBY(A1:A3,B1:B3,C1:D3,HSTACK(SUM,MAX),3,0,,0)",
         ",Product,,,,,,,|,a,,,,b,,,|,SUM,,MAX,,SUM,,MAX,|Region,Sales,Units,Sales,Units,Sales,Units,Sales,Units|"
         "East,10,1,10,1,,,,|West,,,,,20,2,20,2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Array(c.area, c.formula), c.result) << c.formula;
}

} // namespace
