#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "spreadsheet/formula/maths/Matrix.h"
#include "tests/spreadsheet/formula/TestBook.h"

namespace {

class Calculation : public testing::Test, public TTestBook {};

TEST_F(Calculation, Operators) {
    Fill("A1", "1,a|2,B|3,");
    Expect({{"-2^2+2^3^2", "68"},
            {"1+2&3=\"33\"", "TRUE"},
            {"1=2<3", "FALSE"},
            {"50%*\"$1,000\"", "500"},
            {"\"2020-03-01\"+0", "43891"},
            {"\"x\"+1", "#VALUE!"},
            {"#N/A+1/0", "#N/A"},
            {"0^0", "#NUM!"},
            {"0^-1", "#DIV/0!"},
            {"1E308*10", "#NUM!"},
            {"0.1+0.2=0.3", "TRUE"},
            {"0.3-0.1-0.2", "0"},
            {"B3=C3", "TRUE"},
            {"B3=\"\"", "TRUE"},
            {"B3=FALSE", "TRUE"},
            {"9<\"a\"", "TRUE"},
            {"\"z\"<TRUE", "TRUE"},
            {"\"É\"=\"é\"", "TRUE"},
            {"\"é\"<\"f\"", "TRUE"},
            {"B3", "0"},
            {"1/3&1E+20&\" \"&1E-10", "0.3333333333333331E+20 1E-10"},
            {"A1:A3*2", "4"},
            {"A1:B1", "#VALUE!"},
            {"SUM(A1:A3 A2:B9)", "5"},
            {"A1 B2", "#NULL!"},
            {"SUM((A1,A3))", "4"},
            {"SUM(A1:INDEX(A:A,2))", "3"},
            {"SUM({1,2,3}+1)", "9"}});
}

TEST_F(Calculation, NumbersBecomeTextInTheGeneralForm) {
    Expect({{"\"\"&123456789012345678", "1.23456789012346E+17"},
            {"\"\"&999999999999999", "999999999999999"},
            {"\"\"&999999999999999.9", "1E+15"},
            {"\"\"&(1/7*1E+16)", "1.42857142857143E+15"},
            {"\"\"&-0.0001234", "-0.0001234"},
            {"\"\"&0.00001234", "0.00001234"},
            {"\"\"&1E+100", "1E+100"},
            {"LEN(2/3*1E+15)", "15"}});
}

TEST_F(Calculation, TheBooleanWordsOfTheWorkbookAreReadAsTheyAreWritten) {
    Manager.Locale.StrTRUE = "WAHR";
    Expect({{"IF(TRUE&\"\",1,2)", "1"}});
}

TEST_F(Calculation, NamesTablesAndOtherWorkbooks) {
    Fill("A1", "Item,Price|a,2|b,3|Total,=SUM(Goods[Price])");
    Set("A1", "10", 2);
    AddTable("Goods", "A1:B4", {"Item", "Price"}, 1);
    AddName("Twice", "Prices*2");
    AddName("Prices", "Data!$B$2:$B$3");
    AddName("InMyRow", "Data!$B1");
    AddName("Loop", "Loop+1");
    TXc12XExternalBook& other = Manager.XLinks.AddXBook("other.xlsx", {"S"}).ExternalBook;
    other.SheetDataSet.emplace_back().Cells = {{{0, 0}, 7.0}, {{1, 0}, 8.0}, {{1, 1}, 100.0}};
    other.DefinedNames = {{"Seven", "=S!$A$1"}};
    Expect({{"SUM(Twice)", "10"},
            {"InMyRow", "2"},
            {"Loop", "#NAME?"},
            {"Nobody", "#NAME?"},
            {"Goods[[#Totals],[Price]]", "5"},
            {"Goods[@Item]", "a"},
            {"ROWS(Goods)&ROWS(Goods[#All])", "24"},
            {"SUM(Data:Last!A1)", "10"},
            {"SUM([1]S!A:A)+[1]!Seven", "22"}});
}

TEST_F(Calculation, ArrayFormulasFillTheirCells) {
    Fill("A1", "1|2|3");
    Set("B1", "=SUM(C3:D3)");
    SetArray("C1:D4", "A1:A3*{10,100}");
    SetArray("E1:E3", "IF(A1:A3>1,SQRT(A1:A3^2),\"no\")");
    SetArray("F1", "SUM(N(OFFSET(A1,ROW(A1:A3)-1,0)))");
    SetArray("G1", "SUM(Last!A:XFD*2)");
    Formulas.Calculate();
    EXPECT_EQ(Get("B1:G4"), "330,10,100,no,6,#NUM!|,20,200,2,,|,30,300,3,,|,#N/A,#N/A,,,");
    EXPECT_EQ(Formulas.CellFormulaText(0, 3, 1), "A1:A3*{10,100}");
    EXPECT_EQ(Formulas.EvaluateFormulaStr(0, 3, 1), "200");
}

TEST_F(Calculation, DataTablesTryTheirInputsThroughOtherFormulas) {
    Fill("A1", "1,2,=A1*10||=C1+B1,1,2|3|4");
    Cells().StoreFormula(1, 3, 0, {xcftDataTable, DataTableFlag::TwoInputs, {}, {}, {1, 3, 2, 4}, {}, {0, 0}, {1, 0}});
    Formulas.Calculate();
    EXPECT_EQ(Get("A3:C5"), "12,1,2|3,13,23|4,14,24");
    EXPECT_EQ(Formulas.CellFormulaText(0, 2, 4), "TABLE(A1,B1)");
}

TEST_F(Calculation, WhatIsReadComesFirst) {
    Fill("A1", "=INDIRECT(\"B\"&2),=Later|=SUM(B:B),=B3+1|=ROWS(A$1:A3),=2*2");
    Set("C1", "=VLOOKUP(3,A1:C3,2,FALSE)+IF(TRUE,0,C1)");
    AddName("Later", "Data!$B$3");
    Formulas.Calculate();
    EXPECT_EQ(Get("A1:C3"), "5,4,4|13,5,|3,4,");
    EXPECT_EQ(Manager.Errors.WarningCount(), 0);
}

TEST_F(Calculation, AConditionalSumMayStandAmongTheValuesThatItPassesOver) {
    Fill("A1", "total,|x,=1+1|twice,=B1*2|x,=B2+1");
    Set("B1", "=SUMIF(A:A,\"x\",B:B)");
    Formulas.Calculate();
    EXPECT_EQ(Get("B1:B4"), "5|2|10|3");
}

TEST_F(Calculation, WholeColumnsCanBeCalculatedWith) {
    Fill("A1", "x,1|y,2|x,4");
    Expect({{"SUMPRODUCT((A:A=\"x\")*B:B)", "5"},
            {"SUMPRODUCT(--(A:B=\"\"))", "2097146"},
            {"SUMPRODUCT(B:B*ROW(B:B))", "17"},
            {"SUMPRODUCT(--ISNA(B:B+{1;2;3;4;5;6}))", "1048570"},
            {"SUMPRODUCT(ROWS(INDIRECT(\"b\"&ROW(A1:A150000)&\":$C$\"&ROW(A1:A150000))))", "150000"},
            {"(1+IRR(SUMIF(D:D,ROW(INDIRECT(ROW(D:D)&\":\"&MAX(D:D))),E:E),0))^365-1", "#NUM!"}});
}

TEST_F(Calculation, ACallForEachElementPaysForTheArraysThatItReadsAndMakes) {
    Expect({{"SUM(LARGE(SEQUENCE(1000),SEQUENCE(10)))", "9955"},
            {"SUM(SEQUENCE(SEQUENCE(10)))", "10"},
            {"SUM(LARGE(SEQUENCE(1000000),SEQUENCE(300)))", "#NUM!"},
            {"SUM(RANK(SEQUENCE(300),SEQUENCE(1000000)))", "#NUM!"},
            {"SUM(SEQUENCE(SEQUENCE(1000)*4000))", "#NUM!"}});
}

TEST_F(Calculation, AnArrayCarriesTheErrorsOfItsElements) {
    for (int row = 0; row < 6500; ++row) {
        for (int col = 0; col < 25; ++col)
            Cells().StoreValue(col, row, 0, double(row % 10));
    }
    Expect({{"SUMPRODUCT(LEN(TEXT(A1:Y6500,\"0\")))", "162500"},
            {"SUMPRODUCT(--ISNA(TEXT($AX$4:AY15878,IV$12100:$DX$1)))", "2023675"},
            {"SUMPRODUCT(--ISNA(DATEVALUE(AA1:AB3+{1;2})))", "2"},
            {"SUMPRODUCT(--ISNA(LOOKUP(A1:A3+{1;2},A1:A3)))", "1"}});
}

TEST_F(Calculation, ACircleCostsOnlyItsOwnCells) {
    Fill("A1", "=LEN(B1),=C1,=B1,=1+1");
    Formulas.Calculate();
    EXPECT_EQ(Get("A1:D1"), "1,0,0,2");
    EXPECT_TRUE(Manager.Errors.ErrorList.join('\n').contains("Circular formula \"0!B1->0!C1\""));
    Fill("A1", "=LEN(B1),=C1,=B1,=1+1");
    Manager.Workbook.CalcPr.Iterate = true;
    Formulas.Calculate();
    EXPECT_EQ(Get("A1:D1"), "6,stored,stored,2");
}

TEST_F(Calculation, AFormulaNestedTooDeeplyIsAnErrorThatIsTold) {
    Set("A1", "=" + QString(600, '(') + "1" + QString(600, ')'));
    Set("B1", "=1+*");
    Set("C1", "=A1");
    Formulas.Calculate();
    EXPECT_EQ(Get("A1:C1"), "#VALUE!,stored,#VALUE!");
    EXPECT_EQ(Manager.Errors.ErrorList.filter("W4034: Formula \"((((").size(), 1);
}

TEST_F(Calculation, AnEditCalculatesOnlyWhatDependsOnIt) {
    Fill("A1", "1,=SUM(A:A),=Named*2,=INDIRECT(\"A1\"),=UNKNOWN(F1),=2+2,=UNKNOWN(D1)");
    AddName("Named", "Data!$B$1");
    Edit("A700", "5");
    EXPECT_EQ(Get("B1:G1"), "6,12,1,stored,stored,stored");
    Edit("B1", "=A2+1");
    Edit("A2", "10");
    EXPECT_EQ(Get("B1:C1"), "11,22");
    Cells().AddFormulaVal(2, 0, -1.0);
    Edit("A1", "7");
    EXPECT_EQ(Get("B1:D1"), "11,-1,7");
}

TEST_F(Calculation, RunningTotalsAndRepeatedLookupsFollowEdits) {
    for (int row = 1; row <= 100; ++row) {
        Set(QString("A%1").arg(row), QString("=%1+$E$1").arg(row));
        Set(QString("B%1").arg(row), QString("=SUM(A$1:A%1)").arg(row));
        Set(QString("C%1").arg(row), QString("=VLOOKUP(%1,A$1:B$100,2,0)").arg(101 - row));
        Set(QString("D%1").arg(row), QString("=SUMIF(A$1:A$100,%1,B$1:B$100)").arg(row));
    }
    Formulas.Calculate();
    EXPECT_EQ(Get("B99:D100"), "4950,3,4950|5050,1,5050");
    Edit("E1", "1");
    EXPECT_EQ(Get("B99:D100"), "5049,2,4949|5150,#N/A,5049");
}

TEST_F(Calculation, AMillionDependentCellsNeedNoDeepStack) {
    for (int row = 0; row < XLSMaxRow; ++row)
        Cells().StoreFormula(0, row, 0, {.Formula = QString("A%1+1").arg(row + 2)});
    Edit("A1048576", "1");
    EXPECT_EQ(Get("A1"), "1048576");
}

TEST_F(Calculation, RulesAreEvaluatedRelativeToTheirFirstCell) {
    Fill("A1", "1,2|3,4");
    const QByteArray ptgs = Formulas.EncodeFormula(u"A1*10+$A$1", 0);
    EXPECT_EQ(Formulas.EvaluateFormula(AsBytes(ptgs), 0, {6, 6}, {5, 5}), TXLSCellValue(41.0));
}

TEST_F(Calculation, TheApplicationAnswersUnknownFunctions) {
    Fill("A1", "1,2|3,4");
    Expect({{"MYFUNC(1)+1", "#NAME?"}, {"ISHYPERLINK(1)", "#N/A"}});
    Formulas.OnUserFunction = [](const QString& name, TXLSUserFuncData& data) {
        if (name == "CORNER")
            data.Result = data.GetAreaAsFloat(0, data.Dimensions(0).Col2, data.Dimensions(0).Row2) * data.GetAsFloat(1);
        else if (name == "SHAPE")
            data.Result = data.GetAsString(1) + QString::number(data.GetCols(0) * 10 + data.GetRows(0));
    };
    Expect({{"CORNER(A2,B1:B2)+1", "13"},
            {"SHAPE(\"x\",{1,2,3;4,5,6})", "x32"},
            {"CORNER(A1:A2,B1:B2)", "#VALUE!"},
            {"MYFUNC(1)", "#NAME?"}});
}

TEST_F(Calculation, CanBeVerifiedAndSteppedThrough) {
    Fill("A1", "=ABS(-2)+SQRT(9),=Chance,=YEAR(1)");
    AddName("Chance", "RAND()");
    Formulas.CalculateAndVerify();
    EXPECT_EQ(Manager.Errors.HintCount(), 1);

    const TFormulaBook book(Manager);
    TCellReader reader(book);
    TFmlaDebugSteps steps{4, true};
    TXLSFormulaEvaluator(reader, {}, Formulas.OnUserFunction).DebugEvaluate(book.Formula({})->Ptgs, steps);
    ASSERT_EQ(steps.FmlaItems.size(), 1u);
    EXPECT_EQ(steps.FmlaItems[0].Result.Number(), 2);
    EXPECT_EQ(Formulas.DecodeFormula(book.Formula({})->Ptgs.first(steps.CurrPtgs), 0), "9");
}

TEST(Matrix, MinorsAndShapes) {
    TXLSMatrix matrix(4, 3);
    matrix.Diag();
    matrix.Mult(3);
    EXPECT_EQ((*matrix.Minor(0, 0))(1, 1), 3);
    EXPECT_FALSE(matrix.Minor(4, 0) || matrix.Determ() || matrix.Inverse() || matrix.Mult(matrix));
}

} // namespace
