#include "spreadsheet/formula/functions/Routines.h"
#include "spreadsheet/formula/tokens/FunctionTable.h"
#include "tests/spreadsheet/formula/TestBook.h"

namespace {

class Functions : public testing::Test, public TTestBook {};

TEST_F(Functions, AllButTheLiveDataOnesAreCalculated) {
    const auto needsService = [](std::string_view name) {
        return name.starts_with("CUBE") || name == "WEBSERVICE" || name == "STOCKHISTORY" || name == "IMAGE" ||
               name == "FIELDVALUE" || name == "TRANSLATE" || name == "DETECTLANGUAGE";
    };
    for (const TXc12FuncData& function : TXLSExcelFuncNames::Items())
        EXPECT_EQ(FindRoutine(function.Id) == nullptr,
                  (function.Id >= 379 && function.Id <= 380) || needsService(function.Name))
            << function.Name;
}

TEST_F(Functions, SurviveAnyArguments) {
    const QStringList odd = {"",           "0",           "-1",        "1E+300",        "-1E+300", "0.5",
                             "2147483648", "\"\"",        "\"x\"",     "TRUE",          "#N/A",    "A1",
                             "A1:B3",      "C:C",         "(A1,B2)",   "{1,2;3,\"a\"}", "{-1,5}",  "XFD1048576",
                             "3",          "LAMBDA(x,x)", "_xleta.SUM"};
    Fill("A1", "1,2|a,TRUE|,5");
    uint32_t dice = 1;
    int row = 0;
    for (const TXc12FuncData& function : TXLSExcelFuncNames::Items()) {
        for (int attempt = 0; attempt < 40; ++attempt) {
            const auto roll = [&](qsizetype sides) {
                return int(((dice = dice * 1664525 + 1013904223) >> 16) % sides);
            };
            QStringList arguments(function.Min + roll(std::min(function.Max - function.Min, 4) + 1));
            for (QString& argument : arguments)
                argument = odd[roll(odd.size())];
            Cells().StoreFormula(9, row++, 0, {.Formula = function.NameText() + '(' + arguments.join(',') + ')'});
        }
    }
    EXPECT_NO_THROW(Formulas.Calculate());
}

TEST_F(Functions, Aggregates) {
    Fill("A1", "1,10|'2,20|TRUE,30|,40|4,50");
    Expect({{"SUM(A1:A5)", "5"},
            {"SUM(TRUE,\"3\",2)", "6"},
            {"SUM(\"x\")", "#VALUE!"},
            {"AVERAGE(A2:A4)", "#DIV/0!"},
            {"AVERAGE(1,)", "0.5"},
            {"AVERAGEA(A1:A5)", "1.5"},
            {"COUNT(A1:A5,\"3\",\"x\",#N/A)", "3"},
            {"COUNTA(A1:A5,#N/A)", "5"},
            {"COUNTBLANK(A:A)", "1048572"},
            {"MAX(A2:A4)", "0"},
            {"MINA(A1:A5)", "0"},
            {"PRODUCT(A1:A5,2)", "8"},
            {"SUMSQ(A1:A5)", "17"},
            {"SUMPRODUCT(A1:A5,B1:B5)", "210"},
            {"SUMPRODUCT((B1:B5>20)*B1:B5)", "120"},
            {"SUMPRODUCT(A1:A4,B1:B5)", "#VALUE!"},
            {"SUMXMY2(A1:A5,B1:B5)", "2197"},
            {"AND(A1:A5)", "TRUE"},
            {"OR(A2,A4)", "#VALUE!"},
            {"OR(TRUE,1/0)", "#DIV/0!"}});
}

TEST_F(Functions, SubtotalsLeaveOutHiddenRowsAndEachOther) {
    Fill("A1", "1|2|4||#N/A");
    Set("A4", "=SUBTOTAL(9,A1:A3)");
    Cells().ChangeRow(1, [](TXLSMMURowHeader& header) { header.Options.Set(xroHidden); });
    Expect({{"SUBTOTAL(9,A1:A4)", "7"},
            {"SUBTOTAL(109,A1:A4)", "5"},
            {"SUBTOTAL(3,A1:A5)", "4"},
            {"SUBTOTAL(12,A1)", "#VALUE!"},
            {"AGGREGATE(9,6,A1:A5)", "14"},
            {"AGGREGATE(14,6,A1:A3/(A1:A3<4),1)", "2"}});
    Manager.Worksheets[0].Autofilter = {{0, 0, 0, 2}, {{}}};
    Expect({{"SUBTOTAL(9,A1:A4)", "5"}});
}

TEST_F(Functions, AggregateVariancesComeFromSumsAsInExcel) {
    // Excel's own results end in other digits than the deviations from the mean give; the digits shown are bared here.
    Fill("A1", "15|77|30|28|31|96|77|53|34|12.545454545454545|91");
    Expect({{"ROUND((AGGREGATE(11,4,A1:A11)-853)*1000,9)=648.931083943", "TRUE"},
            {"ROUND((AGGREGATE(10,4,A1:A11)-939)*1000000,7)=13824.1923374", "TRUE"},
            {"ROUND((VAR.P(A1:A11)-853)*1000,9)=648.931083942", "TRUE"},
            {"AGGREGATE(10,4,A1)", "#DIV/0!"},
            {"AGGREGATE(8,4,A1)", "0"},
            {"AGGREGATE(11,4,1E+20,1E+20,1E+20)", "0"}});
}

TEST_F(Functions, Criteria) {
    Fill("A1", "Äpfel,1|a*,2|5,4|'5,8|,16|',32|[x],64|TRUE,128");
    Expect({{"SUMIF(A1:A8,\"äp*\",B1)", "1"},
            {"SUMIF(A1:A8,\"a~*\",B1:B8)", "2"},
            {"SUMIF(A1:A8,5,B1:B8)", "12"},
            {"SUMIF(A1:A8,\">4\",B1:B8)", "4"},
            {"SUMIF(A1:A8,\"<>5\",B1:B8)", "251"},
            {"SUMIF(A1:A8,\"\",B1:B8)", "48"},
            {"SUMIF(A1:A8,\"=\",B1:B8)", "16"},
            {"COUNTIF(A1:A8,\"<>\")", "7"},
            {"COUNTIF(A1:A8,\"<=\")+COUNTIF(A1:A8,\">=\")+COUNTIF(A1:A8,\"<\")", "0"},
            {"SUMIF(A1:A8,\"[x]\",B1:B8)", "64"},
            {"COUNTIF(A:A,\"true\")", "1"},
            {"COUNTIFS(A:A,\"<>a*\",B:B,\"<>4\")", "1048574"},
            {"SUMIFS(B1:B8,A1:A8,\"?*\",B1:B8,\">1\")", "74"},
            {"SUMIFS(B1:B7,A1:A8,1)", "#VALUE!"},
            {"AVERAGEIF(A1:A8,\"none\")", "#DIV/0!"},
            {"SUM(COUNTIF(B1:B8,{1,\">60\"}))", "3"}});
}

TEST_F(Functions, Databases) {
    Fill("A1", "Tree,Height|Apple,18|Pear,12|,7|Applewood,14");
    Fill("D1", "Tree,Height|app,>15|Pear,|,|Tall|=B2>13");
    Expect({{"DSUM(A1:B5,\"height\",D1:D2)", "32"},
            {"DSUM(A1:B5,2,D1:E3)", "30"},
            {"DCOUNT(A1:B5,,D1:E4)", "4"},
            {"DGET(A1:B5,1,D1:E2)", "Apple"},
            {"DGET(A1:B5,1,D1:D2)", "#NUM!"},
            {"DSTDEVP(A1:B5,2,D1:D2)", "2"},
            {"DSUM(A1:B5,2,D5:D6)", "32"},
            {"DMAX(A1:B5,3,D1:D2)", "#VALUE!"}});
}

TEST_F(Functions, DatabaseCriteriaKeepWordsAndEmptyTextsAsText) {
    Fill("A1", "Name,Glasses,Note,#N/A|a,TRUE,x,y|b,FALSE,,|c,TRUE,0,|d,FALSE,',");
    Fill("F1", "Glasses,Glasses,Glasses,Note,#N/A|'=TRUE,'FALSE,TRUE,',y");
    Expect({{"DCOUNTA(A1:D5,1,F1:F2)", "0"},
            {"DCOUNTA(A1:D5,1,G1:G2)", "0"},
            {"DCOUNTA(A1:D5,1,H1:H2)", "2"},
            {"DCOUNTA(A1:D5,1,I1:I2)", "2"},
            {"DGET(A1:D5,1,J1:J2)", "#VALUE!"},
            {"COUNTIF(B2:B5,\"=TRUE\")&COUNTIF(C2:C5,\"\")", "22"}});
}

TEST_F(Functions, Mathematics) {
    Expect({{"ROUND(1.005,2)", "1.01"},
            {"ROUND(-2.5,0)", "-3"},
            {"ROUND(1250,-2)", "1300"},
            {"ROUNDUP(0.1+0.2,1)", "0.3"},
            {"TRUNC(4.35*100)", "435"},
            {"FLOOR(0.3,0.1)", "0.3"},
            {"CEILING(2.1,0.7)", "2.1"},
            {"CEILING(-2.5,2)", "-2"},
            {"FLOOR(2.5,-1)", "#NUM!"},
            {"FLOOR.PRECISE(-3.2,-1)", "-4"},
            {"ODD(-2.5)", "-3"},
            {"EVEN(3E+10+1)-3E+10", "2"},
            {"MOD(3,-2)", "-1"},
            {"INT(-1.5)", "-2"},
            {"SQRT(-1)", "#NUM!"},
            {"LN(0)", "#NUM!"},
            {"LOG(8,2)", "3"},
            {"FACT(171)", "#NUM!"},
            {"COMBIN(200,2)", "19900"},
            {"PERMUT(5,2)", "20"},
            {"ROMAN(1999)", "MCMXCIX"},
            {"ROMAN(499,1)&ROMAN(499,2)&ROMAN(499,3)&ROMAN(499,FALSE)", "LDVLIVXDIXVDIVID"},
            {"MDETERM({0,2,1;1,1,0;2,0,3})", "-8"},
            {"INDEX(MINVERSE({4,7;2,6}),1,2)", "-0.7"},
            {"MINVERSE({1,2,3;4,5,6;7,8,9})", "#NUM!"},
            {"MMULT({1,2},TRANSPOSE({3,4}))", "11"},
            {"MDETERM(2*(ROW(1:30)=COLUMN(A:AD)))", "1073741824"}});
}

TEST_F(Functions, Text) {
    Expect({{"UPPER(\"žß\")&PROPER(\"o'NEIL 2x\")", "ŽßO'Neil 2X"},
            {"LEFT(\"abc\",-1)", "#VALUE!"},
            {"MID(\"abc\",2,9)&RIGHT(\"xy\")", "bcy"},
            {"TRIM(\" a  b \")", "a b"},
            {"REPT(\"ab\",1E+9)", "#VALUE!"},
            {"SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", "a-b+c"},
            {"REPLACE(\"abc\",2,1,12)", "a12c"},
            {"FIND(\"a\",\"Abc\")", "#VALUE!"},
            {"SEARCH(\"b?*E\",\"abbcde\",3)", "3"},
            {"CHAR(128)&CODE(\"€\")", "€128"},
            {"CONCATENATE(1,TRUE,#N/A)", "#N/A"},
            {"FIXED(-1234.567,1)&FIXED(1234.5,-1,TRUE)", "-1,234.61230"},
            {"DOLLAR(-1234.567)", "($1,234.57)"},
            {"VALUE(\"(12%)\")", "-0.12"},
            {"VALUE(\"1 1/2\")", "1.5"},
            {"TEXT(\"45366\",\"dd.mm.yyyy\")&TEXT(\"x\",\"0\")", "15.03.2024x"},
            {"VALUE(\"\")", "#VALUE!"},
            {"T(1)&N(\"x\")&TYPE({1})&ERROR.TYPE(1/0)", "0642"},
            {"ERROR.TYPE(#GETTING_DATA)&ERROR.TYPE(#SPILL!)&ERROR.TYPE(#CALC!)", "8914"}});
}

TEST_F(Functions, LookupsAndReferences) {
    Fill("A1", "1,one|3,three|x,|7,seven");
    Expect({{"VLOOKUP(5,A1:B4,2)", "three"},
            {"VLOOKUP(5,A1:B4,2,)", "#N/A"},
            {"VLOOKUP(1,A1:B4,3)", "#REF!"},
            {"HLOOKUP(\"b\",{\"A\",\"B\";1,2},2,0)", "2"},
            {"MATCH(\"s*\",B:B,0)", "4"},
            {"MATCH(1,A1,0)", "1"},
            {"MATCH(0,A1:A4)", "#N/A"},
            {"MATCH(4,{9,5,2},-1)", "2"},
            {"LOOKUP(9E+99,A:A)", "7"},
            {"LOOKUP(2,1/(A1:A4<5),B1:B4)", "three"},
            {"VLOOKUP(B3,{0,\"zero\";1,\"one\"},2,FALSE)", "zero"},
            {"HLOOKUP(B3,{0;7},2,0)&MATCH(B3,{5,0},0)&LOOKUP(,{-1,1},{\"a\",\"b\"})", "72a"},
            {"VLOOKUP(B3,A1:B4,2)", "#N/A"},
            {"SUM(INDEX(A1:B4,0,1))", "11"},
            {"INDEX(A1:B1,2)", "one"},
            {"INDEX((A1,A2:B2),1,2,2)", "three"},
            {"INDEX(A1:B4,5,1)", "#REF!"},
            {"SUM(OFFSET(A1:A2,1,0,3))", "10"},
            {"OFFSET(A1,-1,0)", "#REF!"},
            {"OFFSET(B1,1)", "three"},
            {"CHOOSE(2,1/0,B1)", "one"},
            {"ADDRESS(2,3,2,,\"My Sheet\")", "'My Sheet'!C$2"},
            {"ADDRESS(2,3,3,FALSE)", "R[2]C3"},
            {"INDIRECT(\"R[-1]C2\",FALSE)", "one"},
            {"INDIRECT(\"1+1\")", "#REF!"},
            {"ROW()&COLUMN(C9)&COLUMNS({1,2})&AREAS((A1,B2))", "2322"},
            {"CELL(\"type\",B1)&CELL(\"address\",B1)", "l$B$1"}});
}

TEST_F(Functions, Dates) {
    Expect({{"DATE(2020,14,0)", "44227"},
            {"DATE(1900,1,1)&DATE(0,3,1)", "161"},
            {"DAY(60)&MONTH(60)&DAY(0)", "2920"},
            {"DATE(10000,1,1)", "#NUM!"},
            {"TIME(25,90,0)*24", "2.5"},
            {"MINUTE(0.5-1E-9)&HOUR(\"3:30 PM\")", "015"},
            {"WEEKDAY(45366)&WEEKDAY(45366,3)&WEEKDAY(45366,15)", "641"},
            {"DATEVALUE(\"15 Mar 2024\")", "45366"},
            {"DATEVALUE(\"3/15/24 6:00\")", "45366"},
            {"DATEVALUE(\"2/30/2024\")", "#VALUE!"},
            {"DAYS360(\"2023-02-28\",\"2023-03-31\")", "30"},
            {"DAYS360(\"2023-02-28\",\"2023-03-31\",TRUE)", "32"},
            {"EOMONTH(\"2024-01-31\",1)", "45351"},
            {"YEARFRAC(\"2012-01-01\",\"2012-07-30\",1)", "0.5765027322"},
            {"YEARFRAC(\"x\",1/0,5)", "#NUM!"},
            {"YEARFRAC(1/0,2,4)", "#DIV/0!"},
            {"YEARFRAC(1,2,\"x\")", "#VALUE!"},
            {"WORKDAY(\"2008-10-01\",151,{39778,39786,39834})", "39938"},
            {"WORKDAY(45366,-5)", "45359"},
            {"NETWORKDAYS(\"2012-10-01\",\"2013-03-01\",41235)", "109"},
            {"NETWORKDAYS.INTL(\"2006-01-01\",\"2006-02-01\",7,{38719,38733})", "22"}});
    Manager.Workbook.WorkbookPr.Date1904 = true;
    Expect({{"DATE(2024,3,15)", "43904"}, {"YEAR(0)&WEEKDAY(43904)", "19046"}});
}

TEST_F(Functions, Statistics) {
    Fill("A1", "3|4|5|2|3|4|5|6|4|7|text");
    Expect({{"STDEV(A1:A11)", "1.494434118"},
            {"VARP(5)", "0"},
            {"VAR(5)", "#DIV/0!"},
            {"KURT(A1:A11)", "-0.1517996372"},
            {"SKEW(A1:A11)", "0.3595430714"},
            {"MEDIAN(1,2,3,4)", "2.5"},
            {"MODE(3,3,1,1)", "3"},
            {"SUM(MODE.MULT(1,1,2,2,2,5,5,5))", "7"},
            {"LARGE(A1:A11,2)&SMALL(A1:A11,2)", "63"},
            {"PERCENTILE.INC({1,3,2,4},0.3)", "1.9"},
            {"QUARTILE.EXC({1,2,3,4,5,6,7},1)", "2"},
            {"PERCENTRANK({1,2,3,4},2)", "0.333"},
            {"RANK(5,A1:A11)&RANK(5,A1:A11,1)", "37"},
            {"TRIMMEAN(A1:A11,0.25)", "4.25"},
            {"INDEX(FREQUENCY(A1:A11,{5,3}),1)", "5"},
            {"GEOMEAN(2,8)+HARMEAN(2,6)", "7"},
            {"PROB({0,1,2},{0.2,0.3,0.5},1,2)", "0.8"}});
}

TEST_F(Functions, Regression) {
    Fill("A1", "6,1,1|9,2,1|13,2,3|16,3,3|21,4,4");
    Expect({{"SLOPE({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})", "0.3055555556"},
            {"STEYX({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})", "3.30571895"},
            {"CORREL({3,2,4,5,6},{9,7,12,15,17})", "0.9970544855"},
            {"CORREL({1,2},{1,2,3})", "#N/A"},
            {"FORECAST(30,{6,7,9,15,21},{20,28,31,38,40})", "10.60725309"},
            {"COVARIANCE.S({2,4,8},{5,11,12})", "9.666666667"},
            {"TREND(A1:A5,B1:C5,{10,10})", "51"},
            {"GROWTH({2,4,8},,4)", "16"},
            {"LINEST({2,4,7},{1,2,3},FALSE)", "2.214285714"},
            {"LINEST(A1:A5,B1:B4)", "#REF!"},
            {"LOGEST({1,2,\"a\"},{1,2})", "#REF!"},
            {"TREND(A1:A5,B1:B4)", "#REF!"}});
    SetArray("E1:F5", "LINEST({1,9,5,7},{0,4,2,4},,TRUE)");
    Formulas.Calculate();
    EXPECT_EQ(Get("E1:F5"), "1.727272727,1.181818182|0.3149183286,0.9447549859|0.9376623377,1.044465936|30.08333333,2|"
                            "32.81818182,2.181818182");
}

TEST_F(Functions, Distributions) {
    Expect({{"NORMDIST(42,40,1.5,TRUE)", "0.9087887803"},
            {"NORM.S.INV(0.975)", "1.959963985"},
            {"BETA.DIST(2,8,10,FALSE,1,3)", "1.483764648"},
            {"BINOMDIST(6,10,0.5,FALSE)", "0.205078125"},
            {"CRITBINOM(6,0.5,0.75)", "4"},
            {"CHISQ.INV.RT(0.05,1)", "3.841458821"},
            {"F.INV.RT(0.01,6,4)", "15.20686486"},
            {"F.DIST(2,4,6,TRUE)", "0.7863390254"},
            {"T.DIST(-1,1,TRUE)", "0.25"},
            {"TINV(0.05,10)", "2.228138852"},
            {"HYPGEOM.DIST(1,4,8,20,TRUE)", "0.4654282766"},
            {"NEGBINOMDIST(2,3,0.5)", "0.1875"},
            {"POISSON(2.9,5,TRUE)", "0.1246520195"},
            {"GAMMALN(1000)", "5905.220423"},
            {"WEIBULL(105,20,100,FALSE)", "0.03558886402"},
            {"TTEST({3,4,5,8,9,1,2,4,5},{6,19,3,2,14,4,5,17,1},2,1)", "0.1960157849"},
            {"FTEST({6,7,9,15,21},{20,28,31,38,40})", "0.6483178468"},
            {"ZTEST({3,6,7,8,6,5,4,2,1,9},4)", "0.09057419685"},
            {"CHITEST({58,35;11,25;10,23},{45.35,47.65;17.56,18.44;16.09,16.91})", "0.000308192017"}});
}

TEST_F(Functions, DistributionsOfHugeShapesTendToTheirLimits) {
    // Beyond 2^30 the beta distributions are their limits: a gamma distribution of the smaller shape, or the normal.
    Expect({{"NEGBINOM.DIST(2,1E+10,0.3,TRUE)", "0"},
            {"NEGBINOM.DIST(2,1E+10,0.3,FALSE)", "0"},
            {"BINOM.DIST(10,2E+9,0.5,TRUE)", "0"},
            {"BINOM.DIST(2E+9,2E+9,0.5,TRUE)", "1"},
            {"ROUND(BETA.DIST(1E-9,2,2E+9,TRUE),8)", "0.59399415"},
            {"ROUND(BETA.DIST(1-1E-9,2E+9,2,TRUE),6)", "0.406006"},
            {"BETA.DIST(0.5,2E+9,2E+9,TRUE)", "0.5"},
            {"BETA.INV(0.5,2E+9,2E+9)", "0.5"},
            {"ROUND(BETA.INV(0.5939941503,2,2E+9)*1E+9,6)", "1"},
            {"BETA.INV(0.4060058497,2E+9,2)", "0.999999999"},
            {"T.DIST(1.96,3E+9,TRUE)", "0.9750021048"},
            {"ROUND(T.DIST(1.96,3E+9,FALSE),9)", "0.058440944"},
            {"T.INV(0.975,3E+9)", "1.959963985"},
            {"F.DIST(1,4E+9,4E+9,TRUE)", "0.5"},
            {"BETA.DIST(0.5,-2E+9,2E+9,TRUE)", "#NUM!"}});
}

TEST_F(Functions, Finance) {
    Expect({{"PMT(0.08/12,10,10000)", "-1037.032089"},
            {"FV(0.1,2.5,0,-100)", "126.9058706"},
            {"PV(0,10,-10)", "100"},
            {"NPER(0.01,-100,-1000,10000,1)", "59.67386567"},
            {"RATE(48,-200,8000)", "0.007701472488"},
            {"RATE(48,-200,8000,0,0,100)", "#NUM!"},
            {"IPMT(0.1,3,3,8000)", "-292.4471299"},
            {"PPMT(0.1,1,2,100,,1)", "-52.38095238"},
            {"NPV(0.1,110,121)", "200"},
            {"IRR({-70000,12000,15000,18000,21000,26000})", "0.08663094804"},
            {"IRR({1,2})", "#NUM!"},
            {"MIRR({-120000,39000,30000,21000,37000,46000},0.1,0.12)", "0.1260941304"},
            {"XIRR({-100,110},{40000,40365})", "0.1"},
            {"DB(1000000,100000,6,7,7)", "15845.09847"},
            {"DDB(2400,300,10,10)", "22.1225472"},
            {"VDB(2400,300,120,6,18)", "396.3060533"},
            {"VDB(2400,300,10,0,10,1.5)", "2100"},
            {"VDB(2400,300,10,0,0.875,1.5)", "315"},
            {"VDB(2400,300,10,1.5,3.5)", "622.08"},
            {"SYD(1000,100,5,1)", "300"},
            {"ACCRINT(39508,39691,39569,0.1,1000,2,0)", "16.66666667"}});
}

} // namespace
