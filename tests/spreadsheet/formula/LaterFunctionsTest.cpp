#include "base/ZipReader.h"
#include "base/ZipWriter.h"
#include "tests/spreadsheet/formula/TestBook.h"

namespace {

class LaterFunctions : public testing::Test, public TTestBook {};

TEST_F(LaterFunctions, Lookups) {
    Fill("A1", "1,a|3,b|5,c|5,d|'x,e|TRUE,f");
    Expect({{"XLOOKUP(3,A1:A6,B1:B6)", "b"},
            {"XLOOKUP(4,A1:A6,B1:B6)", "#N/A"},
            {"XLOOKUP(4,A1:A6,B1:B6,\"none\")", "none"},
            {"XLOOKUP(4,A1:A6,B1:B6,,-1)", "b"},
            {"XLOOKUP(4,A1:A6,B1:B6,,1)", "c"},
            {"XLOOKUP(5,A1:A6,B1:B6,,0,-1)", "d"},
            // Texts come after numbers, and logical values after texts, in the nearest match.
            {"XLOOKUP(9,A1:A6,B1:B6,,1)", "e"},
            {"XLOOKUP(\"?\",A1:A6,B1:B6,,2)", "e"},
            {"XLOOKUP(\"?\",A1:A6,B1:B6)", "#N/A"},
            {"XLOOKUP(5,A1:A4,B1:B4,,0,2)", "d"},
            {"XLOOKUP(4,A1:A4,B1:B4,,1,2)", "c"},
            {"XLOOKUP(3,A1:A6,B1:B5)", "#VALUE!"},
            {"XLOOKUP(3,A1:B6,B1:B6)", "#VALUE!"},
            {"XLOOKUP(3,A1:A6,B1:B6,,3)", "b"},
            {"XLOOKUP(\"a\",A1:A6,B1:B6,,2,2)", "#VALUE!"},
            {"SUM(XLOOKUP(3,A1:A6,A1:A6):A4)", "13"},
            {"XLOOKUP(2,{1,2,3},{\"x\",\"y\",\"z\"})", "y"},
            {"XLOOKUP(1/0,A1:A6,B1:B6)", "#DIV/0!"},
            {"XMATCH(5,A1:A6)", "3"},
            {"XMATCH(5,A1:A6,0,-1)", "4"},
            {"XMATCH(2,A1:A6,1)", "2"},
            {"XMATCH(\"X\",A1:A6)", "5"},
            {"XMATCH(7,A1:A6)", "#N/A"}});
}

TEST_F(LaterFunctions, DynamicArrays) {
    Fill("A1", "3,b|1,a|2,c|1,a|,d");
    Expect({{"ARRAYTOTEXT(SORT(A1:A4))", "1, 1, 2, 3"},
            {"ARRAYTOTEXT(SORT(A1:B4,2,-1))", "2, c, 3, b, 1, a, 1, a"},
            {"ARRAYTOTEXT(SORT(A1:A5,1,-1))", "3, 2, 1, 1, "},
            {"SORT(A1:A4,2)", "#VALUE!"},
            {"SORT(A1:A4,1,0)", "#VALUE!"},
            {"ARRAYTOTEXT(SORTBY(B1:B4,A1:A4,-1))", "b, c, a, a"},
            {"SORTBY(B1:B4,A1:A3)", "#VALUE!"},
            {"ARRAYTOTEXT(UNIQUE(A1:B4))", "3, b, 1, a, 2, c"},
            {"ARRAYTOTEXT(UNIQUE(A1:A4,FALSE,TRUE))", "3, 2"},
            {"ARRAYTOTEXT(UNIQUE({1,1,2},TRUE))", "1, 2"},
            {"ARRAYTOTEXT(FILTER(B1:B4,A1:A4=1))", "a, a"},
            {"ARRAYTOTEXT(FILTER({1,2,3},{1,0,1}))", "1, 3"},
            {"ARRAYTOTEXT(FILTER(A1:B1,{FALSE,TRUE}))", "b"},
            {"FILTER(B1:B4,A1:A4>5)", "#CALC!"},
            {"FILTER(B1:B4,A1:A4>5,\"none\")", "none"},
            {"FILTER(B1:B4,A1:A3>5)", "#VALUE!"},
            {"FILTER(B1:B4,B1:B4)", "#VALUE!"},
            {"ARRAYTOTEXT(SEQUENCE(2,3,10,-1),1)", "{10,9,8;7,6,5}"},
            {"SUM(SEQUENCE(100))", "5050"},
            {"SEQUENCE(0)", "#CALC!"},
            {"SEQUENCE(-1)", "#VALUE!"},
            {"SEQUENCE(10000000)", "#VALUE!"}});
    SetArray("D1:E3", "SORT(A1:B4)");
    Formulas.Calculate();
    EXPECT_EQ(Get("D1:E3"), "1,a|1,a|2,c");
}

TEST_F(LaterFunctions, NamesThatAreLambdasAreFunctions) {
    Fill("A1", "10");
    AddName("Double", "LAMBDA(x,x*2)");
    AddName("Hyp", "_xlfn.LAMBDA(_xlpm.a,_xlpm.b,SQRT(a^2+b^2))");
    AddName("Fact", "LAMBDA(n,IF(n<=1,1,n*Fact(n-1)))");
    AddName("Opt", "LAMBDA(a,b,IF(ISOMITTED(b),a,a+b))");
    AddName("PlusA1", "LAMBDA(x,x+Data!$A$1)");
    AddName("Fib", "LAMBDA(n,IF(n<2,n,Fib(n-1)+Fib(n-2)))");
    Expect({{"Double(4)", "8"},
            {"Hyp(3,4)+Double(Double(1))", "9"},
            {"Fact(5)", "120"},
            {"Opt(1)", "1"},
            {"Opt(1,2)", "3"},
            {"Double(1,2)", "#VALUE!"},
            {"Double", "#CALC!"},
            {"Nothing(1)", "#NAME?"},
            {"Fib(10)", "55"},
            {"Fib(60)", "#NUM!"}});
    Set("B1", "=PlusA1(1)");
    Formulas.Calculate();
    Edit("A1", "20");
    EXPECT_EQ(Get("B1"), "21");
}

TEST_F(LaterFunctions, ArrayShapes) {
    Fill("A1", "1,2|3,|#N/A,6");
    Expect({{"ARRAYTOTEXT(VSTACK(A1:B1,{7,8,9}),1)", "{1,2,#N/A;7,8,9}"},
            {"ARRAYTOTEXT(HSTACK(A1:A2,5),1)", "{1,5;3,#N/A}"},
            {"ARRAYTOTEXT(TOCOL(A1:B3,3))", "1, 2, 3, 6"},
            {"ARRAYTOTEXT(TOROW(A1:B2,0,TRUE))", "1, 3, 2, "},
            {"TOCOL(B2,1)", "#CALC!"},
            {"TOCOL(A1:B3,4)", "#VALUE!"},
            {"ARRAYTOTEXT(TAKE(A1:B3,-1))", "#N/A, 6"},
            {"ARRAYTOTEXT(TAKE(A1:B3,2,1))", "1, 3"},
            {"ARRAYTOTEXT(DROP(A1:B3,1,-1))", "3, #N/A"},
            {"TAKE(A1:B3,0)", "#CALC!"},
            {"ARRAYTOTEXT(CHOOSECOLS(A1:B2,-1,1))", "2, 1, , 3"},
            {"ARRAYTOTEXT(CHOOSEROWS(A1:B3,3))", "#N/A, 6"},
            {"CHOOSEROWS(A1:B3,4)", "#VALUE!"},
            {"ARRAYTOTEXT(EXPAND({1,2},2,3,0),1)", "{1,2,0;0,0,0}"},
            {"EXPAND({1,2},1,1)", "#VALUE!"},
            {"ARRAYTOTEXT(WRAPROWS({1,2,3,4,5},2,\"-\"),1)", "{1,2;3,4;5,\"-\"}"},
            {"ARRAYTOTEXT(WRAPCOLS({1,2,3},2),1)", "{1,3;2,#N/A}"},
            {"WRAPROWS(A1:B2,2)", "#VALUE!"}});
}

TEST_F(LaterFunctions, Texts) {
    Fill("A1", "a,1|,TRUE|b,#N/A");
    Expect({{"CONCAT(A1:B2,\"-\",3)", "a1TRUE-3"},
            {"CONCAT(A1:B3)", "#N/A"},
            {"CONCAT(A1:A3&\"x\")", "axxbx"},
            {"TEXTJOIN(\"-\",TRUE,\"a\",\"\",\"b\")", "a-b"},
            {"TEXTJOIN(\"-\",FALSE,A1:A3)", "a--b"},
            {"TEXTJOIN({\",\",\";\"},TRUE,1,2,3,4)", "1,2;3,4"},
            {"TEXTJOIN(\"\",TRUE,REPT(\"x\",20000),REPT(\"x\",20000))", "#VALUE!"},
            {"UNICODE(\"Ab\")", "65"},
            {"UNICODE(UNICHAR(128512))", "128512"},
            {"UNICODE(\"\")", "#VALUE!"},
            {"UNICHAR(0)", "#VALUE!"},
            {"UNICHAR(55296)", "#N/A"},
            {"NUMBERVALUE(\"2.500,27\",\",\",\".\")", "2500.27"},
            {"NUMBERVALUE(\"3.5%\")", "0.035"},
            {"NUMBERVALUE(\" 1 234 \")", "1234"},
            {"NUMBERVALUE(\"\")", "0"},
            {"NUMBERVALUE(\"1,2\",\",\",\",\")", "#VALUE!"},
            {"NUMBERVALUE(\"1.2.3\")", "#VALUE!"},
            {"NUMBERVALUE(\"inf\")", "#VALUE!"},
            {"NUMBERVALUE(\"-1.5E3\")", "-1500"},
            {"VALUETOTEXT(\"a\"\"b\",1)", "\"a\"\"b\""},
            {"VALUETOTEXT(B3)", "#N/A"},
            {"VALUETOTEXT(1,2)", "#VALUE!"},
            {"ARRAYTOTEXT(A1:B2)", "a, 1, , TRUE"},
            {"ARRAYTOTEXT({1,\"x\";TRUE,#N/A},1)", "{1,\"x\";TRUE,#N/A}"},
            {"ENCODEURL(\"a b/ü\")", "a%20b%2F%C3%BC"},
            {"TEXTBEFORE(\"Red riding hood\",\" \")", "Red"},
            {"TEXTBEFORE(\"Red riding hood\",\" \",-1)", "Red riding"},
            {"TEXTAFTER(\"Red riding hood\",\" \",2)", "hood"},
            {"TEXTAFTER(\"Red riding hood\",\"R\",2,1)", "iding hood"},
            {"TEXTAFTER(\"a-b\",\"-\",2)", "#N/A"},
            {"TEXTAFTER(\"a-b\",\"-\",2,0,1)", ""},
            {"TEXTBEFORE(\"a-b\",\"+\",1,0,0,\"none\")", "none"},
            {"TEXTBEFORE(\"a-b,c\",{\",\",\"-\"},2)", "a-b"},
            {"TEXTBEFORE(\"a\",\"-\",0)", "#VALUE!"},
            {"ARRAYTOTEXT(TEXTSPLIT(\"a,b;c\",\",\",\";\"),1)", "{\"a\",\"b\";\"c\",#N/A}"},
            {"ARRAYTOTEXT(TEXTSPLIT(\"a,,b\",\",\",,TRUE))", "a, b"},
            {"TEXTSPLIT(\"a\",,)", "#VALUE!"}});
}

TEST_F(LaterFunctions, LogicalAndInformation) {
    Fill("A1", "TRUE,=1+1,x|FALSE");
    SetArray("B2:C2", "A1:A2");
    Expect({{"IFS(FALSE,1,TRUE,2)", "2"},
            {"IFS(1=1,\"a\",1/0,\"b\")", "a"},
            {"IFS(FALSE,1)", "#N/A"},
            {"IFS(\"x\",1)", "#VALUE!"},
            {"SWITCH(2,1,\"a\",2,\"b\")", "b"},
            {"SWITCH(3,1,\"a\",2,\"b\",\"other\")", "other"},
            {"SWITCH(3,1,\"a\")", "#N/A"},
            {"SWITCH(\"B\",\"b\",1)", "1"},
            {"SWITCH(Z9,\"\",\"empty\")", "#N/A"},
            {"XOR(TRUE,TRUE,FALSE)", "FALSE"},
            {"XOR(A1:A2,TRUE)", "FALSE"},
            {"XOR(C1,D1:D3)", "#VALUE!"},
            {"XOR(\"\",FALSE)", "FALSE"},
            {"XOR(\"x\",TRUE)", "#VALUE!"},
            {"AND(TRUE,1,\"x\")", "#VALUE!"},
            {"OR(\"TRUE\")", "TRUE"},
            {"IFNA(NA(),\"none\")", "none"},
            {"IFNA(1/0,\"none\")", "#DIV/0!"},
            {"ISEVEN(-2.5)", "TRUE"},
            {"ISODD(3)", "TRUE"},
            {"ISEVEN(TRUE)", "#VALUE!"},
            {"ISODD(\"x\")", "#VALUE!"},
            {"FORMULATEXT(B1)", "=1+1"},
            {"FORMULATEXT(B2:C2)", "{=A1:A2}"},
            {"FORMULATEXT(C2)", "{=A1:A2}"},
            {"ISFORMULA(C2)", "TRUE"},
            {"FORMULATEXT(C1)", "#N/A"},
            {"ISFORMULA(B1)", "TRUE"},
            {"ISFORMULA(A1)", "FALSE"},
            {"SHEET()", "1"},
            {"SHEET('My Sheet'!A1)", "2"},
            {"SHEET(\"Last\")", "3"},
            {"SHEET(\"Nowhere\")", "#N/A"},
            {"SHEETS()", "3"},
            {"SHEETS(Data:Last!A1)", "3"},
            {"SHEETS(B1)", "1"},
            {"SINGLE(A1:A2)", "FALSE"},
            {"CUBEVALUE(\"x\")", "#N/A"},
            {"FOOBAR(1)", "#NAME?"},
            {"_xlfn.XOR(TRUE)", "TRUE"}});
}

// The codes and marks that CELL gives for number formats, alignments, protection and column widths.
TEST_F(LaterFunctions, CellTellsHowACellIsFormatted) {
    TXc12DataStyleSheet& styles = Manager.StyleSheet;
    const auto style = [&](const QString& cell, const std::function<void(TXc12CellFormat&)>& change) {
        TXc12CellFormat format = styles.BeginEdit(0);
        change(format);
        const auto place = ParseCellRef(cell).value();
        Cells().SetStyle(place.Col, place.Row, styles.EndEdit(0, format));
    };
    const std::pair<const char*, const char*> codes[] = {{"General", "G"},
                                                         {"0", "F0"},
                                                         {"#,##0", ",0"},
                                                         {"0.00", "F2"},
                                                         {"#,##0.00", ",2"},
                                                         {"$#,##0_);($#,##0)", "C0"},
                                                         {"$#,##0_);[Red]($#,##0)", "C0-"},
                                                         {"$#,##0.00_);($#,##0.00)", "C2"},
                                                         {"$#,##0.00_);[Red]($#,##0.00)", "C2-"},
                                                         {"[$€-407]#,##0.0", "C1"},
                                                         {"0%", "P0"},
                                                         {"0.00%", "P2"},
                                                         {"0.00E+00", "S2"},
                                                         {"# ?/?", "G"},
                                                         {"@", "G"},
                                                         {"m/d/yy", "D4"},
                                                         {"m/d/yy h:mm", "D4"},
                                                         {"d-mmm-yy", "D1"},
                                                         {"d-mmm", "D2"},
                                                         {"mmm-yy", "D3"},
                                                         {"mm/dd", "D5"},
                                                         {"h:mm AM/PM", "D7"},
                                                         {"h:mm:ss AM/PM", "D6"},
                                                         {"h:mm", "D9"},
                                                         {"h:mm:ss", "D8"},
                                                         {"(0.0)", "F1()"},
                                                         {"[Blue]0;[Red]0", "F0-"}};
    Fill("A1", "5");
    for (const auto& [mask, code] : codes) {
        style("A1", [&](TXc12CellFormat& format) { format.NumberFormat = mask; });
        Expect({{"CELL(\"format\",A1)", code}});
    }
    style("A1", [](TXc12CellFormat& format) { format.NumberFormat = "$#,##0_);[Red]($#,##0)"; });
    Expect({{"CELL(\"color\",A1)&CELL(\"parentheses\",A1)", "10"}});
    style("A1", [](TXc12CellFormat& format) { format.NumberFormat = "(0)"; });
    Expect({{"CELL(\"color\",A1)&CELL(\"parentheses\",A1)", "01"}});

    Fill("B1", "x,x,x,x,x,5");
    style("A1", [](TXc12CellFormat& format) { format.Alignment.HorizAlignment = chaRight; });
    style("B1", [](TXc12CellFormat& format) { format.Alignment.HorizAlignment = chaLeft; });
    style("C1", [](TXc12CellFormat& format) { format.Alignment.HorizAlignment = chaRight; });
    style("D1", [](TXc12CellFormat& format) { format.Alignment.HorizAlignment = chaCenter; });
    style("E1", [](TXc12CellFormat& format) { format.Alignment.HorizAlignment = chaFill; });
    style("F1", [](TXc12CellFormat& format) { format.Protection = {}; });
    Manager.Worksheets[0].Columns.Change(1, 1, [](TXc12Column& column) { column.Width = 20.7109375; });
    Expect({{"CELL(\"prefix\",A1)&CELL(\"prefix\",B1)&CELL(\"prefix\",C1)&CELL(\"prefix\",D1)&"
             "CELL(\"prefix\",E1)&CELL(\"prefix\",F1)&CELL(\"prefix\",G1)",
             "'\"^\\'"},
            {"CELL(\"protect\",E1)&CELL(\"protect\",F1)", "10"},
            {"CELL(\"width\",A1)&\",\"&CELL(\"width\",B1)", "8,20"},
            {"CELL(\"format\",Last!A1)", "G"},
            {"CELL(\"sign\",A1)", "#VALUE!"}});
}

TEST_F(LaterFunctions, InfoTellsOfTheWorkbookAndTheSystem) {
    Manager.Filename = "/tmp/data/Book 1.xlsx";
    Manager.Worksheets[0].View().TopLeftCell = TXLSCellArea::OfCell(2, 4);
    Expect({{"INFO(\"directory\")", "/tmp/data/"},
            {"INFO(\"NumFile\")", "3"},
            {"INFO(\"origin\")", "$A:$C$5"},
            {"ISTEXT(INFO(\"osversion\"))", "TRUE"},
            {"INFO(\"recalc\")", "Automatic"},
            {"INFO(\"memavail\")", "#N/A"},
            {"INFO(\"release\")", "#N/A"},
            {"INFO(\"pig\")", "Oink!"}});
    Manager.Workbook.CalcPr.CalcMode = cmManual;
    Expect({{"INFO(\"recalc\")", "Manual"}});
}

TEST_F(LaterFunctions, LetNamesItsValues) {
    Fill("A1", "2|3");
    AddName("Two", "2");
    Expect({{"LET(x,A1,x*10)", "20"},
            {"_xlfn.LET(_xlpm.x,A1,_xlpm.y,x+A2,y*x)", "10"},
            {"LET(x,1,LET(x,x+1,x*10)+x)", "21"},
            {"LET(r,A1:A2,SUM(r))", "5"},
            {"LET(x,Two,x+Two)", "4"},
            {"LET(x,1,y)", "#NAME?"},
            {"LET(x,1,y,2)", "#VALUE!"},
            {"x", "#NAME?"}});
    EXPECT_EQ(Formulas.DecodeFormula(AsBytes(Formulas.EncodeFormula(u"_xlfn.LET(_xlpm.x,1,_xlpm.x)", 0)), 0),
              "LET(x,1,x)");
}

TEST_F(LaterFunctions, SpilledRangesAreWrittenWithTheirMark) {
    for (const auto& [stored, shown] : {std::pair(u"SUM(_xlfn.ANCHORARRAY(Last!B2))", "SUM(Last!B2#)"),
                                        std::pair(u"SUM(B2#,ANCHORARRAY(B1:C2))", "SUM(B2#,B1:C2#)"),
                                        std::pair(u"ANCHORARRAY(INDEX(A:A,1))", "ANCHORARRAY(INDEX(A:A,1))"),
                                        std::pair(u"_xlfn.SINGLE(A1:A3)+@B:B*2", "@A1:A3+@B:B*2"),
                                        std::pair(u"@INDEX(A:A,1)&SINGLE(1+2)", "@INDEX(A:A,1)&SINGLE(1+2)")})
        EXPECT_EQ(Formulas.DecodeFormula(AsBytes(Formulas.EncodeFormula(stored, 0)), 0), shown);
    SetArray("B2:B4", "SEQUENCE(3)");
    Cells().ChangeFormula(1, 1, [](TXLSCellFormula& formula) { return formula.Spills = true; });
    Expect({{"SUM(B2#)", "6"}, {"@B2:B4*10", "10"}, {"@B3:B4*10", "#VALUE!"}});
    Set("C3", "=@B2:B4*10");
    Formulas.Calculate();
    EXPECT_EQ(Get("C3"), "20");
}

TEST_F(LaterFunctions, DifferencesFromExcelAreGone) {
    Fill("A1", "0.5,x|0.5,0.5");
    Set("B2", "2", 1);
    Expect({{"RATE(300,-200,8000)*1E9", "24984769.42"},
            {"RATE(10,100,1000)", "#NUM!"},
            {"POWER(-8,1/3)", "#NUM!"},
            {"(-8)^(1/3)", "#NUM!"},
            {"(-8)^3", "-512"},
            {"CELL(\"address\",'My Sheet'!B2)", "'My Sheet'!$B$2"},
            {"CELL(\"address\",Data!B2)", "$B$2"},
            {"TEXT(3.14159,\"s:m\"\" @ hour \"\"[hh]\")", "53:23 @ hour 75"},
            {"PROB({1,2},B1:B2,1)", "#VALUE!"},
            {"PROB({1,2},A1:A2,1)", "0.5"},
            {"VDB(1,0,14,11.5,12.5,1.25)", "0.06872629045"},
            {"VDB(1,0,14,13.5,14,1.25)", "0.03436314523"},
            {"VDB(2400,300,120,6,18,1.5)", "311.8089367"},
            {"VDB(2400,300,10,0,0.875,1.5)", "315"}});
    Manager.Filename = "/tmp/Book 1.xlsx";
    Expect({{"CELL(\"address\",Last!B2)", "'[Book 1.xlsx]Last'!$B$2"}});
}

} // namespace

namespace {

TEST_F(LaterFunctions, ExponentialSmoothingForecasts) {
    // A line, the same line with its timeline reversed, a line with a season of four at steps of ten, a line with a
    // point missing, and one with two values at one time.
    Fill("A1", "1,3,8,17,10,1,1,2,1,0,1,10|2,5,7,15,20,8,2,4,1,2,2,14|3,7,6,13,30,3,4,8,2,4,3,9|"
               "4,9,5,11,40,-2,5,10,3,6,4,15|5,11,4,9,50,5,6,12,,,5,12|6,13,3,7,60,12,,,,,6,16|"
               "7,15,2,5,70,7,,,,,7,13|8,17,1,3,80,2,,,,,8,18|,,,,90,9,,,,,9,15|,,,,100,16,,,,,10,19|"
               ",,,,110,11,,,,,11,16|,,,,120,6,,,,,12,21");
    Expect({{"FORECAST.ETS(10,B1:B8,A1:A8)", "21"},
            {"FORECAST.ETS(9.5,B1:B8,A1:A8)", "20"},
            {"FORECAST.ETS(8,B1:B8,A1:A8)", "17"},
            {"FORECAST.ETS(10,D1:D8,C1:C8)", "21"},
            {"FORECAST.ETS.SEASONALITY(B1:B8,A1:A8)", "0"},
            {"FORECAST.ETS.STAT(B1:B8,A1:A8,6)", "0"},
            {"FORECAST.ETS.STAT(B1:B8,A1:A8,8)", "1"},
            {"FORECAST.ETS.CONFINT(10,B1:B8,A1:A8)", "0"},
            {"FORECAST.ETS.SEASONALITY(F1:F12,E1:E12)", "4"},
            {"FORECAST.ETS(130,F1:F12,E1:E12)", "13"},
            {"FORECAST.ETS(140,F1:F12,E1:E12,4)", "20"},
            {"FORECAST.ETS.STAT(F1:F12,E1:E12,7)", "0"},
            {"FORECAST.ETS.STAT(F1:F12,E1:E12,8)", "10"},
            {"FORECAST.ETS(7,H1:H5,G1:G5)", "14"},
            {"FORECAST.ETS.STAT(H1:H5,G1:G5,6)", "0"},
            {"FORECAST.ETS.STAT(H1:H5,G1:G5,6,0,0)>0", "TRUE"},
            {"FORECAST.ETS(7,{2,4,12},{1,5,6})", "#NUM!"},
            {"FORECAST.ETS(4,J1:J4,I1:I4,,,4)", "8"},
            {"FORECAST.ETS(4,J1:J4,I1:I4,,,7)", "8"},
            {"FORECAST.ETS(4,J1:J4,I1:I4)=8", "FALSE"},
            // A noisy line: the interval widens with the distance, and the constants lie between 0 and 1.
            {"FORECAST.ETS.CONFINT(13,L1:L12,K1:K12)<FORECAST.ETS.CONFINT(20,L1:L12,K1:K12)", "TRUE"},
            {"FORECAST.ETS.CONFINT(13,L1:L12,K1:K12,0.99)>FORECAST.ETS.CONFINT(13,L1:L12,K1:K12)", "TRUE"},
            {"AND(FORECAST.ETS.STAT(L1:L12,K1:K12,{1,2,3})>=0,FORECAST.ETS.STAT(L1:L12,K1:K12,{1,2,3})<=1)", "TRUE"},
            {"FORECAST.ETS.STAT(L1:L12,K1:K12,4)>0", "TRUE"},
            // Far targets are closed forms, not loops over the steps.
            {"ISNUMBER(FORECAST.ETS.CONFINT(1E+12,L1:L12,K1:K12))", "TRUE"},
            {"FORECAST.ETS(1E+15+130,F1:F12,E1:E12)", "1e+14"},
            {"FORECAST.ETS(1E+300,F1:F12,E1:E12,,,)", "1e+299"},
            {"FORECAST.ETS(5,B1:B8,A1:A8)", "#NUM!"},
            {"FORECAST.ETS(10,B1:B8,A1:A7)", "#N/A"},
            {"FORECAST.ETS(10,B1:B8,A1:A8,8761)", "#NUM!"},
            {"FORECAST.ETS(10,B1:B8,A1:A8,5)", "#NUM!"},
            {"FORECAST.ETS(10,B1:B8,A1:A8,,2)", "#NUM!"},
            {"FORECAST.ETS(10,B1:B8,A1:A8,,,8)", "#NUM!"},
            {"FORECAST.ETS.CONFINT(10,B1:B8,A1:A8,1)", "#NUM!"},
            {"FORECAST.ETS.STAT(B1:B8,A1:A8,9)", "#NUM!"},
            {"FORECAST.ETS(10,{1,2,3},{1,2,3.5})", "#NUM!"},
            {"FORECAST.ETS(10,{1,2,3},{1,\"x\",3})", "#VALUE!"},
            {"FORECAST.ETS(\"x\",B1:B8,A1:A8)", "#VALUE!"},
            {"FORECAST.ETS(10,{1},{1})", "#NUM!"}});
}

} // namespace

namespace {

constexpr char PivotCacheDefinition[] =
    R"(<pivotCacheDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cacheFields>)"
    R"(<cacheField name="Region"><sharedItems><s v="East"/><s v="West"/><s v="North"/></sharedItems></cacheField>)"
    R"(<cacheField name="Product"><sharedItems><s v="A"/><s v="B"/></sharedItems></cacheField>)"
    R"(<cacheField name="Sales"><sharedItems/></cacheField>)"
    R"(<cacheField name="Year"><sharedItems><n v="2023"/><n v="2024"/></sharedItems></cacheField>)"
    R"(</cacheFields></pivotCacheDefinition>)";

constexpr char PivotCacheRecords[] =
    R"(<pivotCacheRecords xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<r><x v="0"/><x v="0"/><n v="10"/><x v="1"/></r><r><x v="0"/><x v="1"/><n v="20"/><x v="1"/></r>)"
    R"(<r><x v="1"/><x v="0"/><n v="30"/><x v="1"/></r><r><x v="1"/><x v="1"/><n v="40"/><x v="0"/></r>)"
    R"(<r><x v="2"/><x v="0"/><n v="50"/><x v="1"/></r><r><x v="0"/><x v="0"/><n v="5"/><x v="0"/></r>)"
    R"(</pivotCacheRecords>)";

/// Regions down the rows, with North hidden, products across, the year as a filter that keeps one year or all.
QByteArray PivotTableDefinition(const char* pageItem) {
    return QByteArray(R"(<pivotTableDefinition xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                      R"(<location ref="A3:D7" firstHeaderRow="1" firstDataRow="2" firstDataCol="1"/><pivotFields>)"
                      R"(<pivotField axis="axisRow"><items><item x="0"/><item x="1"/><item x="2" h="1"/>)"
                      R"(<item t="default"/></items></pivotField>)"
                      R"(<pivotField axis="axisCol"><items><item x="0"/><item x="1"/><item t="default"/></items>)"
                      R"(</pivotField><pivotField dataField="1"/>)"
                      R"(<pivotField axis="axisPage"><items><item x="0"/><item x="1"/><item t="default"/></items>)"
                      R"(</pivotField></pivotFields><rowFields><field x="0"/></rowFields><colFields><field x="1"/>)"
                      R"(</colFields><pageFields><pageField fld="3" )") +
           pageItem +
           R"(/></pageFields><dataFields><dataField name="Sum of Sales" fld="2"/>)"
           R"(<dataField name="Count of Sales" fld="2" subtotal="count"/></dataFields></pivotTableDefinition>)";
}

TEST_F(LaterFunctions, PivotDataComesFromTheCacheRecordsThatTheTableShows) {
    TZipWriter writer;
    writer.Add("cache", PivotCacheDefinition);
    writer.Add("records", PivotCacheRecords);
    writer.Add("all", PivotTableDefinition(""));
    writer.Add("2024", PivotTableDefinition(R"(item="1")"));
    const QByteArray archive = writer.Finish();
    const TZipReader zip(AsBytes(archive));
    const auto part = [&](const char* name) { return TXc12PackagePart{name, TPackedZipEntry(zip, *zip.Find(name))}; };
    Manager.Workbook.PivotCaches.push_back({1, part("cache"), part("records"), 2});
    Manager.Worksheets[0].PivotTables.push_back({part("all"), 0});
    Manager.Worksheets[1].PivotTables.push_back({part("2024"), 0});
    Expect({{"GETPIVOTDATA(\"Sum of Sales\",A3)", "105"},
            {"GETPIVOTDATA(\"Sales\",D7,\"Region\",\"East\")", "35"},
            {"GETPIVOTDATA(\"sum of sales\",B5,\"region\",\"east\",\"Product\",\"A\")", "15"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Year\",2023)", "45"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Year\",\"2023\")", "45"},
            {"GETPIVOTDATA(\"Count of Sales\",A3,\"Product\",\"B\")", "2"},
            {"GETPIVOTDATA(\"Sum of Sales\",'My Sheet'!A3)", "60"},
            {"GETPIVOTDATA(\"Sum of Sales\",'My Sheet'!A3,\"Region\",\"West\")", "30"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Region\",\"West\",\"Product\",\"A\",\"Year\",2023)", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Region\",\"North\")", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Region\",\"South\")", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Sales\",10)", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",A3,\"Region\")", "#REF!"},
            {"GETPIVOTDATA(\"Total\",A3)", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",E3)", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",Last!A3)", "#REF!"},
            {"GETPIVOTDATA(\"Sum of Sales\",\"A3\")", "#REF!"}});
}

} // namespace
