#include "tests/spreadsheet/formula/TestBook.h"

// Results from Excel's documentation and from results that Excel stored, where the engine used to differ.
namespace {

class ExcelRules : public testing::Test, public TTestBook {};

TEST_F(ExcelRules, NumbersBecomeTextInTheirPlainForm) {
    Fill("A1", "0.00001|0.000123");
    Expect({{"0.00001&\"\"", "0.00001"},
            {"CONCAT(A1:A2)", "0.000010.000123"},
            {"TEXTJOIN(\",\",,A1:A2,2E-5)", "0.00001,0.000123,0.00002"},
            {"SEARCH(1,0.00001)", "7"},
            {"LEN(1/7000)", "20"},
            {"-0.000123&\"\"", "-0.000123"},
            {"1E-10&\"\"", "1E-10"},
            {"CONCATENATE(1E15)", "1E+15"},
            {"123456789012345&\"\"", "123456789012345"},
            {"1/3&\"\"", "0.333333333333333"},
            {"2^60&\"\"", "1.15292150460685E+18"},
            {"TEXT(0.00001,\"General\")", "0.00001"}});
}

TEST_F(ExcelRules, AtTakesTheCellOfTheFormulasRowOrColumn) {
    Fill("B1", "10|20|30|40");
    Fill("X5", "x,y,z");
    Expect({{"TEXTJOIN(\",\",,@B1:B4)", "20"},
            {"SUMPRODUCT(@B1:B4)", "20"},
            {"CONCAT(@B1:B4,@B3:B4)", "#VALUE!"},
            {"CONCAT(@X5:AA5,@B1:B4)", "z20"},
            {"SUM(@B1:B4*2)", "40"},
            {"@{7,8,9}", "7"},
            {"COUNTA(@B1:B4)", "1"}});
}

} // namespace

namespace {

TEST_F(ExcelRules, DatabaseCriteriaMayBeFormulasUnderAnyOtherHeading) {
    Fill("A1", "Tree,Height,Age,Yield,Profit|Apple,18,20,14,105|Pear,12,12,10,96|Cherry,13,14,9,105|"
               "Apple,14,15,10,75|Pear,9,8,8,76.8|Apple,8,9,6,45");
    Fill("G10", "Above,,Tree|=B2>AVERAGE($B$2:$B$7),=E2<80,Apple");
    Set("H10", "");
    Expect({{"DCOUNT(A1:E7,,G10:G11)", "3"},
            {"DSUM(A1:E7,\"Profit\",G10:G11)", "285"},
            {"DSUM(A1:E7,5,H10:H11)", "196.8"},
            {"DGET(A1:E7,\"Tree\",G10:H11)", "Apple"},
            {"DCOUNT(A1:E7,\"Age\",G10:I11)", "1"}});
}

} // namespace

namespace {

TEST_F(ExcelRules, LogicalStatisticalAndDateArguments) {
    Fill("A1", "2,");
    Expect({{"AND(\"1\",1)", "TRUE"},
            {"AND(\"0\",1)", "TRUE"},
            {"OR(\"1\")", "#VALUE!"},
            {"OR(\"TRUE\",0)", "TRUE"},
            {"XOR(\"1\",TRUE)", "TRUE"},
            {"AND(\"x\",1)", "#VALUE!"},
            {"WEEKNUM(DATE(2013,1,1),-1)", "1"},
            {"WEEKNUM(DATE(2013,1,6),-1)", "2"},
            {"WEEKNUM(DATE(2013,1,1),0)", "#NUM!"},
            {"MODE(A1,2,B1)", "#VALUE!"},
            {"MODE(A1:B1,2,3,2)", "2"},
            {"PROB({1,2},{0.5,0.4},1)", "#NUM!"},
            {"PROB({1,2},{0.5,0.6},1)", "#NUM!"},
            {"PROB({1,2},{0.5,0.5,0},1)", "#N/A"}});
}

TEST_F(ExcelRules, ReferencesChoicesAndSequences) {
    Expect({{"ADDRESS(2,3,1,FALSE,\"[Book1]Sheet1\")", "'[Book1]Sheet1'!R2C3"},
            {"ADDRESS(1,1,4,TRUE,\"Sheet1\")", "Sheet1!A1"},
            {"ADDRESS(1,1,1,TRUE,\"[Book 1]Sheet1\")", "'[Book 1]Sheet1'!$A$1"},
            {"SHEET(0)", "#N/A"},
            {"SHEET(TRUE)", "#N/A"},
            {"SWITCH(Y9,\"\",\"text\",0,\"zero\",\"none\")", "zero"},
            {"SWITCH(\"\",Y9,\"empty\",\"none\")", "none"},
            {"SWITCH(0,Y9,\"empty\",\"none\")", "empty"},
            {"SUM(SEQUENCE(,12,,2.5))", "177"},
            {"ROWS(SEQUENCE(,3))&COLUMNS(SEQUENCE(,3))", "13"},
            {"INDEX(SEQUENCE(2,,5),2)", "6"}});
}

TEST_F(ExcelRules, PaymentsTakeWholePeriodsAndBillsTheirYear) {
    Expect({{"CUMIPMT(0.09/12,360,125000,13,24,0)", "-11135.23213"},
            {"CUMPRINC(0.09/12,360,125000,13,24,0)", "-934.1071234"},
            {"CUMIPMT(0.09/12,360.9,125000,13,24,0)", "-11135.23213"},
            {"CUMIPMT(0.09/12,360,125000,13.7,24.2,0)", "-11135.23213"},
            {"CUMIPMT(0.09/12,360,125000,1,1,2)", "#NUM!"},
            {"CUMIPMT(0.09/12,360,125000,25,24,0)", "#NUM!"},
            {"CUMIPMT(0.09/12,360,125000,0,24,0)", "#NUM!"},
            {"CUMPRINC(0.09/12,360,125000,1,361,0)", "#NUM!"},
            {"CUMPRINC(0.09/12,360.5,125000,1,361,0)", "#NUM!"},
            // Past half a year a bill's yield is that of a bond paying twice a year.
            {"TBILLEQ(DATE(2008,3,31),DATE(2008,6,1),0.0914)", "0.09415149357"},
            {"TBILLEQ(DATE(2008,1,1),DATE(2008,7,1),0.09)", "0.09559979047"},
            {"TBILLEQ(DATE(2008,1,1),DATE(2008,12,31),0.09)", "0.09801111031"}});
}

// Over several years, actual days count against the average length of the years touched, as in YEARFRAC; within a
// year, against 366 when a leap day falls in it. A bond's period in a year of 365 days is 365 / frequency days, and
// the days after the settlement are that less the days gone, even where the calendar's are more.
TEST_F(ExcelRules, DayCountsOfSecurities) {
    Expect({{"DISC(46170,46170+365*7+3,12.5,123,1)", "0.1282764259"},
            {"YEARFRAC(DATE(2020,3,1),DATE(2027,3,1),1)", "6.997946612"},
            {"INTRATE(DATE(2020,3,1),DATE(2027,3,1),1000,1500,1)", "0.07144953052"},
            {"RECEIVED(DATE(2020,3,1),DATE(2027,3,1),1000,0.05,1)", "1538.218572"},
            {"PRICEDISC(DATE(2020,3,1),DATE(2027,3,1),0.05,100,1)", "65.01026694"},
            {"ACCRINTM(DATE(2020,3,1),DATE(2027,3,1),0.1,1000,1)", "699.7946612"},
            {"ACCRINTM(DATE(2023,11,15),DATE(2026,2,1),0.1,1000,1)", "221.4921287"},
            {"ACCRINTM(DATE(2023,11,15),DATE(2024,3,15),0.1,1000,1)", "33.06010929"},
            {"PRICE(DATE(2025,4,1),DATE(2028,3,13),0.05,0.065,15,1,3)", "25.48409544"},
            {"PRICE(DATE(2020,4,15),DATE(2030,3,1),0.06,0.07,100,2,3)", "92.9453995"},
            {"YIELD(DATE(2020,4,15),DATE(2030,3,1),0.06,92.9453995,100,2,3)", "0.07"},
            {"COUPDAYSNC(DATE(2020,1,1),DATE(2021,1,1),2,3)", "182"},
            {"COUPDAYSNC(DATE(2020,1,1),DATE(2024,3,17),1,3)", "76"}});
}

TEST_F(ExcelRules, UnitsAndFormats) {
    Expect(
        {{"CONVERT(5,\"mmHg\",\"Pa\")", "666.61"},
         {"CONVERT(1,\"Torr\",\"Pa\")", "133.3223684"},
         {"CONVERT(1,\"kmmHg\",\"Pa\")", "133322"},
         {"CONVERT(1,\"admkn\",\"kn\")", "1.000639309"},
         {"CONVERT(1,\"uk_gal\",\"l\")", "4.54609"},
         // Every energy unit and some of their prefixes, in joules.
         {"CONVERT(1,\"flb\",\"J\")", "1.355817948"},
         {"CONVERT(1,\"J\",\"flb\")", "0.7375621493"},
         {"CONVERT(1,\"e\",\"J\")&\" \"&CONVERT(1,\"ke\",\"J\")", "0.0000001 0.0001"},
         {"CONVERT(1,\"c\",\"J\")&\" \"&CONVERT(1,\"kc\",\"J\")", "4.184 4184"},
         {"CONVERT(1,\"cal\",\"J\")&\" \"&CONVERT(1,\"kcal\",\"J\")", "4.1868 4186.8"},
         {"CONVERT(1,\"eV\",\"J\")=CONVERT(1,\"ev\",\"J\")", "TRUE"},
         {"CONVERT(1,\"MeV\",\"J\")", "1.602176487e-13"},
         {"CONVERT(1,\"HPh\",\"J\")&\" \"&CONVERT(1,\"hh\",\"J\")", "2684519.53769617 2684519.53769617"},
         {"CONVERT(1,\"Wh\",\"J\")&\" \"&CONVERT(1,\"kWh\",\"J\")&\" \"&CONVERT(1,\"wh\",\"J\")", "3600 3600000 3600"},
         {"CONVERT(1,\"BTU\",\"J\")&\" \"&CONVERT(1,\"btu\",\"J\")", "1055.05585262 1055.05585262"},
         {"CONVERT(1,\"daJ\",\"eJ\")&\" \"&CONVERT(1,\"cJ\",\"J\")", "1 0.01"},
         {"CONVERT(1,\"kBTU\",\"J\")", "#N/A"},
         {"CONVERT(1,\"J\",\"W\")", "#N/A"},
         {"TEXT(1.5,\"[h] h\")", "36 36"},
         {"TEXT(1.5,\"h [h]\")", "12 36"},
         {"TEXT(1.5,\"[h]:mm, hh\")", "36:00, 36"}});
}

// Excel's Bessel functions are good to about eight digits, and a workbook's results are those digits.
TEST_F(ExcelRules, BesselFunctionsGiveExcelsDigits) {
    Expect({{"BESSELJ(2,3)", "0.12894325"},
            {"BESSELI(2,3)", "0.2127399597"},
            {"BESSELK(2,3)", "0.6473854"},
            {"BESSELY(2,3)", "-1.127783765"},
            {"BESSELJ(-2,3)", "-0.12894325"},
            {"BESSELJ(10,0)+BESSELJ(10,1)", "-0.202463018"},
            {"BESSELY(10,0)+BESSELY(10,1)", "0.3046865915"},
            {"BESSELI(5,0)+BESSELK(5,1)", "27.24391651"},
            {"BESSELK(0.01,200)", "#NUM!"}});
}

} // namespace

namespace {

TEST_F(ExcelRules, LookupsMatchRegularExpressions) {
    Fill("A1", "apple,1|Banana,2|cherry 12,3|banana,4|1.5,5");
    Expect({{"XLOOKUP(\"^b\",A1:A5,B1:B5,,3)", "4"},
            {"XLOOKUP(\"an+a$\",A1:A5,B1:B5,,3,-1)", "4"},
            {"XMATCH(\"\\d{2}\",A1:A5,3)", "3"},
            {"XMATCH(\"^1\\.5$\",A1:A5,3)", "5"},
            {"XMATCH(\"^B\",A1:A5,3)", "2"},
            {"XLOOKUP(\"z\",A1:A5,B1:B5,\"none\",3)", "none"},
            {"XMATCH(\"(\",A1:A5,3)", "#VALUE!"},
            {"XMATCH(,A1:A5,3)", "#N/A"},
            {"XMATCH(TRUE,{1,TRUE},3)", "2"},
            {"XMATCH(\"a\",A1:A5,3,2)", "#VALUE!"},
            {"XMATCH(\"a\",A1:A5,4)", "#VALUE!"}});
}

} // namespace
