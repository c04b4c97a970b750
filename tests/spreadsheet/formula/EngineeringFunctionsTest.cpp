#include "spreadsheet/formula/FormulaBook.h"
#include "spreadsheet/formula/evaluation/Evaluator.h"
#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples and limits.

namespace {

class EngineeringFunctions : public testing::Test, public TTestBook {};

TEST_F(EngineeringFunctions, BaseConversionsUseTenDigitsOfTwosComplement) {
    Expect({{"DEC2BIN(9,4)", "1001"},
            {"DEC2BIN(-100)", "1110011100"},
            {"DEC2BIN(-100,3)", "1110011100"},
            {"DEC2BIN(511.9)", "111111111"},
            {"DEC2BIN(512)", "#NUM!"},
            {"DEC2BIN(3,1)", "#NUM!"},
            {"DEC2BIN(3,0)", "#NUM!"},
            {"DEC2BIN(-3,11)", "#NUM!"},
            {"DEC2BIN(TRUE)", "#VALUE!"},
            {"DEC2BIN(\"x\")", "#VALUE!"},
            {"DEC2BIN(\"5\")", "101"},
            {"DEC2HEX(100,4)", "0064"},
            {"DEC2HEX(-54)", "FFFFFFFFCA"},
            {"DEC2HEX(549755813887)", "7FFFFFFFFF"},
            {"DEC2HEX(549755813888)", "#NUM!"},
            {"DEC2OCT(58,3)", "072"},
            {"DEC2OCT(-100)", "7777777634"},
            {"BIN2DEC(1100100)", "100"},
            {"BIN2DEC(1111111111)", "-1"},
            {"BIN2DEC(12)", "#NUM!"},
            {"BIN2DEC(\"10000000000\")", "#NUM!"},
            {"BIN2DEC(TRUE)", "#VALUE!"},
            {"BIN2DEC(\"\")", "0"},
            {"BIN2HEX(11111011,4)", "00FB"},
            {"BIN2HEX(1111111111)", "FFFFFFFFFF"},
            {"BIN2OCT(1001,3)", "011"},
            {"BIN2OCT(1111111111)", "7777777777"},
            {"HEX2BIN(\"F\",8)", "00001111"},
            {"HEX2BIN(\"b7\")", "10110111"},
            {"HEX2BIN(\"FFFFFFFE00\")", "1000000000"},
            {"HEX2BIN(\"FFFFFFFDFF\")", "#NUM!"},
            {"HEX2BIN(200)", "#NUM!"},
            {"HEX2DEC(\"A5\")", "165"},
            {"HEX2DEC(\"FFFFFFFF5B\")", "-165"},
            {"HEX2DEC(\"3DA408B9\")", "1034160313"},
            {"HEX2DEC(\"G\")", "#NUM!"},
            {"HEX2OCT(\"F\",3)", "017"},
            {"HEX2OCT(\"FFFFFFFF00\")", "7777777400"},
            {"OCT2BIN(3,3)", "011"},
            {"OCT2BIN(7777777000)", "1000000000"},
            {"OCT2DEC(7777777533)", "-165"},
            {"OCT2HEX(100,4)", "0040"},
            {"OCT2HEX(7777777533)", "FFFFFFFF5B"}});
}

TEST_F(EngineeringFunctions, BitsAreWholeNumbersBelowTwoToThe48) {
    Fill("A1", "TRUE,'6");
    Expect({{"BITAND(13,25)", "9"},
            {"BITOR(23,10)", "31"},
            {"BITXOR(5,3)", "6"},
            {"BITAND(A1,B1)", "0"},
            {"BITOR(A1,B1)", "7"},
            {"BITAND(-1,1)", "#NUM!"},
            {"BITAND(1.5,1)", "#NUM!"},
            {"BITOR(2^48,1)", "#NUM!"},
            {"BITLSHIFT(4,2)", "16"},
            {"BITLSHIFT(12,34.67)=206158430208", "TRUE"},
            {"BITLSHIFT(12,-2)", "3"},
            {"BITLSHIFT(12,45)", "#NUM!"},
            {"BITLSHIFT(12,54)", "#NUM!"},
            {"BITRSHIFT(13,2)", "3"},
            {"BITRSHIFT(12,-1)", "24"},
            {"BITRSHIFT(12,53)", "0"}});
}

TEST_F(EngineeringFunctions, DeltaStepErfAndBessel) {
    Expect({{"DELTA(5,4)", "0"},
            {"DELTA(5,5)", "1"},
            {"DELTA(0)", "1"},
            {"DELTA(TRUE,1)", "#VALUE!"},
            {"GESTEP(5,4)", "1"},
            {"GESTEP(-4,-5)", "1"},
            {"GESTEP(-1)", "0"},
            {"ERF(0.745)", "0.7079289201"},
            {"ERF(1)", "0.8427007929"},
            {"ERF(1,0)", "-0.8427007929"},
            {"ERF(0,1.5)", "0.9661051465"},
            {"ERFC(1)", "0.1572992071"},
            {"BESSELI(1.5,1)", "0.9816664285"},
            {"BESSELJ(1.9,2)", "0.3299257284"},
            {"BESSELJ(1.9,2.9)", "0.3299257284"},
            {"BESSELK(1.5,1)", "0.2773878036"},
            {"BESSELY(2.5,1)", "0.1459181375"},
            {"BESSELJ(1,-1)", "#NUM!"},
            {"BESSELK(0,1)", "#NUM!"},
            {"BESSELY(-1,0)", "#NUM!"}});
}

TEST_F(EngineeringFunctions, ConvertKnowsUnitsPrefixesAndTemperatures) {
    Expect({{"CONVERT(1,\"lbm\",\"kg\")", "0.45359237"},
            {"CONVERT(68,\"F\",\"C\")", "20"},
            {"CONVERT(100,\"C\",\"K\")", "373.15"},
            {"CONVERT(0,\"Reau\",\"F\")", "32"},
            {"CONVERT(1,\"C\",\"F\")=33.8", "TRUE"},
            {"CONVERT(1,\"ft\",\"in\")=12", "TRUE"},
            {"CONVERT(2.5,\"ft\",\"sec\")", "#N/A"},
            {"CONVERT(CONVERT(100,\"ft\",\"m\"),\"ft\",\"m\")", "9.290304"},
            {"CONVERT(1,\"km\",\"mi\")", "0.6213711922"},
            {"CONVERT(1,\"m2\",\"cm2\")", "10000"},
            {"CONVERT(1,\"cm^3\",\"l\")", "0.001"},
            {"CONVERT(1,\"kibyte\",\"bit\")", "8192"},
            {"CONVERT(1,\"Gibyte\",\"Mibyte\")", "1024"},
            {"CONVERT(1,\"kim\",\"m\")", "#N/A"},
            {"CONVERT(1,\"KG\",\"g\")", "#N/A"},
            {"CONVERT(1,\"hr\",\"mn\")", "60"},
            {"CONVERT(1,\"gal\",\"l\")", "3.785411784"},
            {"CONVERT(1,\"mph\",\"m/s\")", "0.44704"},
            {"CONVERT(1,\"atm\",\"mmHg\")", "760.0021002"},
            {"CONVERT(1,\"dam\",\"m\")", "10"},
            {"CONVERT(TRUE,\"m\",\"m\")", "#VALUE!"}});
}

TEST_F(EngineeringFunctions, ComplexNumbersAsText) {
    Expect({{"COMPLEX(3,4)", "3+4i"},
            {"COMPLEX(3,4,\"j\")", "3+4j"},
            {"COMPLEX(0,1)", "i"},
            {"COMPLEX(0,-1)", "-i"},
            {"COMPLEX(1.5,0)", "1.5"},
            {"COMPLEX(3,4,\"I\")", "#VALUE!"},
            {"IMABS(\"5+12i\")", "13"},
            {"IMAGINARY(\"0-j\")", "-1"},
            {"IMAGINARY(4)", "0"},
            {"IMREAL(\"6-9i\")", "6"},
            {"IMREAL(\"1e2-i\")", "100"},
            {"IMARGUMENT(\"3+4i\")", "0.927295218"},
            {"IMARGUMENT(0)", "#DIV/0!"},
            {"IMCONJUGATE(\"3+4i\")", "3-4i"},
            {"IMDIV(\"-238+240i\",\"10+24i\")", "5+12i"},
            {"IMDIV(\"1\",\"0\")", "#NUM!"},
            {"IMEXP(\"1+i\")", "1.46869393991589+2.28735528717884i"},
            {"IMLN(\"3+4i\")", "1.6094379124341+0.927295218001612i"},
            {"IMLN(0)", "#NUM!"},
            {"IMLOG10(\"3+4i\")", "0.698970004336019+0.402719196273373i"},
            {"IMLOG2(\"3+4i\")", "2.32192809488736+1.33780421245098i"},
            {"IMPRODUCT(\"3+4i\",\"5-3i\")", "27+11i"},
            {"IMPRODUCT(\"1+2i\",30)", "30+60i"},
            {"IMSQRT(\"1+i\")", "1.09868411346781+0.455089860562227i"},
            {"IMSUB(\"13+4i\",\"5+3i\")", "8+i"},
            {"IMSUM(\"3+4i\",\"5-3i\")", "8+i"},
            {"IMSUM(\"1+i\",\"1+j\")", "#VALUE!"},
            {"IMSIN(\"4+3i\")", "-7.61923172032141-6.548120040911i"},
            {"IMCOS(\"1+i\")", "0.833730025131149-0.988897705762865i"},
            {"IMTAN(\"4+3i\")", "0.00490825806749606+1.00070953606723i"},
            {"IMSINH(\"4+3i\")", "-27.0168132580039+3.85373803791938i"},
            {"IMCOSH(\"4+3i\")", "-27.0349456030742+3.85115333481178i"},
            {"IMPOWER(\"2+3i\",3)", "-46+9.00000000000001i"},
            {"IMPOWER(0,-1)", "#NUM!"},
            {"IMSEC(\"4+3i\")", "-0.0652940278579471-0.0752249603027732i"},
            {"IMCSC(\"4+3i\")", "-0.0754898329158637+0.0648774713706355i"},
            {"IMSECH(\"4+3i\")", "-0.0362534969158689-0.00516434460775318i"},
            {"IMCSCH(\"4+3i\")", "-0.036275889628626-0.0051744731840194i"},
            {"IMABS(\"x\")", "#NUM!"},
            {"IMABS(\"3+4\")", "#NUM!"},
            {"IMABS(TRUE)", "#VALUE!"}});
}

TEST_F(EngineeringFunctions, IntegerFunctions) {
    Fill("A1", "24|36|");
    Expect({{"GCD(24,36)", "12"},
            {"GCD(5,0)", "5"},
            {"GCD(7.9,4.9)", "1"},
            {"GCD(A1:A3)", "12"},
            {"GCD(A1,A3)", "24"},
            {"GCD(A3)", "#VALUE!"},
            {"GCD(-1,2)", "#NUM!"},
            {"GCD(TRUE,2)", "#VALUE!"},
            {"GCD(\"8\",2)", "2"},
            {"GCD(,2)", "#N/A"},
            {"LCM(24,36)", "72"},
            {"LCM(A1,A3)", "24"},
            {"LCM(A1:A3)", "0"},
            {"LCM(2^40,2^40+1)", "#NUM!"},
            {"MROUND(10,3)", "9"},
            {"MROUND(-10,-3)", "-9"},
            {"MROUND(1.3,0.2)", "1.4"},
            {"MROUND(5,-2)", "#NUM!"},
            {"QUOTIENT(5,2)", "2"},
            {"QUOTIENT(-10,3)", "-3"},
            {"QUOTIENT(10.0000000001,0.1)", "100"},
            {"QUOTIENT(1,0)", "#DIV/0!"},
            {"MULTINOMIAL(2,3,4)", "1260"},
            {"MULTINOMIAL(-1)", "#NUM!"},
            {"FACTDOUBLE(6)", "48"},
            {"FACTDOUBLE(7)", "105"},
            {"FACTDOUBLE(-1)", "1"},
            {"FACTDOUBLE(-2)", "#NUM!"},
            {"COMBINA(4,3)", "20"},
            {"COMBINA(10,3)", "220"},
            {"COMBINA(-1,2)", "#NUM!"},
            {"PERMUTATIONA(3,2)", "9"},
            {"PERMUTATIONA(-1,2)", "#NUM!"},
            {"PERCENTOF(A1,A1:A3)", "0.4"},
            {"PERCENTOF(A3,A3)", "#DIV/0!"}});
}

TEST_F(EngineeringFunctions, RoundingSeriesAndRoots) {
    Expect({{"CEILING.MATH(24.3,5)", "25"},
            {"CEILING.MATH(6.7)", "7"},
            {"CEILING.MATH(-8.1,2)", "-8"},
            {"CEILING.MATH(-5.5,2,-1)", "-6"},
            {"FLOOR.MATH(24.3,5)", "20"},
            {"FLOOR.MATH(6.7)", "6"},
            {"FLOOR.MATH(-8.1,2)", "-10"},
            {"FLOOR.MATH(-5.5,2,-1)", "-4"},
            {"ECMA.CEILING(4.2,2)", "6"},
            {"SERIESSUM(PI()/4,0,2,{1,-0.5,0.0416666666666667,-0.00138888888888889})", "0.7071032148"},
            {"SERIESSUM(0,0,2,{1,2})", "#NUM!"},
            {"SERIESSUM(2,1,1,{1,\"x\"})", "#VALUE!"},
            {"SQRTPI(2)", "2.506628275"},
            {"SQRTPI(-1)", "#NUM!"}});
}

TEST_F(EngineeringFunctions, NumeralsAndBases) {
    Expect({{"ARABIC(\"LVII\")", "57"},
            {"ARABIC(\" mcmxii \")", "1912"},
            {"ARABIC(\"-XC\")", "-90"},
            {"ARABIC(\"\")", "0"},
            {"ARABIC(\"ABC\")", "#VALUE!"},
            {"BASE(7,2)", "111"},
            {"BASE(100,16)", "64"},
            {"BASE(15,2,10)", "0000001111"},
            {"BASE(-1,2)", "#NUM!"},
            {"BASE(7,37)", "#NUM!"},
            {"DECIMAL(\"FF\",16)", "255"},
            {"DECIMAL(111,2)", "7"},
            {"DECIMAL(\"zap\",36)", "45745"},
            {"DECIMAL(\"2\",2)", "#NUM!"}});
}

TEST_F(EngineeringFunctions, ReciprocalTrigonometry) {
    Expect({{"SEC(45)", "1.903594407"},
            {"CSC(15)", "1.537780562"},
            {"COT(30)", "-0.1561199522"},
            {"SECH(45)", "5.725037161e-20"},
            {"CSCH(1.5)", "0.4696424406"},
            {"COTH(2)", "1.037314721"},
            {"COTH(9999999999999)", "1"},
            {"ACOT(2)", "0.463647609"},
            {"ACOTH(6)", "0.1682361183"},
            {"COT(0)", "#DIV/0!"},
            {"CSCH(0)", "#DIV/0!"},
            {"ACOTH(0.5)", "#NUM!"},
            {"SEC(2^27)", "#NUM!"}});
}

TEST_F(EngineeringFunctions, UnitMatrixAndRandomIntegers) {
    Expect({{"SUM(MUNIT(3))", "3"},
            {"INDEX(MUNIT(3),2,2)", "1"},
            {"INDEX(MUNIT(3),1,2)", "0"},
            {"MUNIT(0)", "#VALUE!"},
            {"RANDBETWEEN(4,4)", "4"},
            {"RANDBETWEEN(1.5,2.5)", "2"},
            {"RANDBETWEEN(2,1)", "#NUM!"},
            {"ROWS(RANDARRAY(3,2))*10+COLUMNS(RANDARRAY(3,2))", "32"},
            {"SUM(RANDARRAY(4,4,7,7,TRUE))", "112"},
            {"AND(RANDARRAY(5,5,-2,-1)>=-2,RANDARRAY(5,5,-2,-1)<=-1)", "TRUE"},
            {"RANDARRAY(0)", "#CALC!"},
            {"RANDARRAY(2,2,3,1)", "#VALUE!"}});
    Set("A1", "=RANDBETWEEN(1,6)");
    Formulas.Calculate();
    const TFormulaBook book(Manager);
    TCellReader reader(book);
    TXLSFormulaEvaluator evaluator(reader, {}, Formulas.OnUserFunction);
    const std::optional<TFormulaCell> formula = book.Formula({});
    ASSERT_TRUE(formula.has_value());
    const double value = evaluator.Evaluate(formula->Ptgs).Number();
    EXPECT_TRUE(value >= 1 && value <= 6 && value == std::trunc(value));
    EXPECT_TRUE(evaluator.Volatile());
}

TEST_F(EngineeringFunctions, Statistics) {
    Fill("A1", "89,1|93,2|96,2|85,3|91,1|88,1");
    Fill("D1", "1|2|2|3");
    Expect({{"GAMMA(2.5)", "1.329340388"},
            {"GAMMA(-3.75)", "0.2678661289"},
            {"GAMMA(0)", "#NUM!"},
            {"GAMMA(-2)", "#NUM!"},
            {"GAUSS(2)", "0.4772498681"},
            {"GAUSS(-0.5)", "-0.1914624613"},
            {"PHI(0.75)", "0.3011374322"},
            {"SKEW.P(3,4,5,2,3,4,5,6,4,7)", "0.3031933394"},
            {"SKEW.P(1,1)", "#DIV/0!"},
            {"RANK.AVG(2,D1:D4)", "2.5"},
            {"RANK.AVG(2,D1:D4,1)", "2.5"},
            {"RANK.AVG(3,D1:D4)", "1"},
            {"RANK.AVG(5,D1:D4)", "#N/A"},
            {"FORECAST.LINEAR(30,{6,7,9,15,21},{20,28,31,38,40})", "10.60725309"},
            {"MAXIFS(A1:A6,B1:B6,1)", "91"},
            {"MINIFS(A1:A6,B1:B6,1)", "88"},
            {"MAXIFS(A1:A6,B1:B6,\">1\",A1:A6,\"<95\")", "93"},
            {"MAXIFS(A1:A6,B1:B6,9)", "0"},
            {"MINIFS(A1:A6,B1:B5,1)", "#VALUE!"},
            {"BINOM.DIST.RANGE(60,0.75,48)", "0.08397496743"},
            {"BINOM.DIST.RANGE(60,0.75,45,50)", "0.5236297935"},
            {"BINOM.DIST.RANGE(60,0.75,50,45)", "#NUM!"}});
}

TEST_F(EngineeringFunctions, DatesAndWeeks) {
    Expect({{"EDATE(DATE(2011,1,15),1)", "40589"},
            {"EDATE(DATE(2011,1,15),-1)", "40527"},
            {"EDATE(DATE(2024,1,31),1)", "45351"},
            {"EDATE(161.5,\"50\")", "1683"},
            {"EDATE(TRUE,1)", "#VALUE!"},
            {"EDATE(-1,1)", "#NUM!"},
            {"DATEDIF(DATE(2001,1,1),DATE(2003,1,1),\"Y\")", "2"},
            {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"D\")", "440"},
            {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"yd\")", "75"},
            {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"MD\")", "14"},
            {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"YM\")", "2"},
            {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"M\")", "14"},
            {"DATEDIF(DATE(2001,6,15),DATE(2002,8,1),\"MD\")", "17"},
            {"DATEDIF(DATE(2016,2,29),DATE(2017,2,28),\"Y\")", "0"},
            {"DATEDIF(DATE(2016,1,31),DATE(2016,3,1),\"MD\")", "-1"},
            {"DATEDIF(DATE(2003,1,1),DATE(2001,1,1),\"Y\")", "#NUM!"},
            {"DATEDIF(DATE(2001,1,1),DATE(2003,1,1),\"W\")", "#NUM!"},
            {"DAYS(\"2021-03-15\",\"2021-02-01\")", "42"},
            {"DAYS(DATE(2021,12,31),DATE(2021,1,1))", "364"},
            {"DAYS(10.9,0.1)", "10"},
            {"DAYS(-5,-10)", "#NUM!"},
            {"DAYS(\"x\",1)", "#VALUE!"},
            {"ISOWEEKNUM(DATE(2012,3,9))", "10"},
            {"ISOWEEKNUM(DATE(2021,1,1))", "53"},
            {"ISOWEEKNUM(DATE(2018,12,31))", "1"},
            {"WEEKNUM(DATE(2012,3,9))", "10"},
            {"WEEKNUM(DATE(2012,3,9),2)", "11"},
            {"WEEKNUM(DATE(2021,1,3))", "2"},
            {"WEEKNUM(DATE(2021,1,3),2)", "1"},
            {"WEEKNUM(DATE(2021,1,3),11)", "1"},
            {"WEEKNUM(DATE(2021,1,4),11)", "2"},
            {"WEEKNUM(DATE(2021,1,5),12)", "2"},
            {"WEEKNUM(DATE(2021,1,5),13)", "1"},
            {"WEEKNUM(DATE(2021,1,6),13)", "2"},
            {"WEEKNUM(DATE(2021,1,7),14)", "2"},
            {"WEEKNUM(DATE(2021,1,7),15)", "1"},
            {"WEEKNUM(DATE(2021,1,2),16)", "2"},
            {"WEEKNUM(DATE(2021,1,2),17)", "1"},
            {"WEEKNUM(DATE(2021,1,3),17)", "2"},
            {"WEEKNUM(DATE(2021,1,4),12)", "1"},
            {"WEEKNUM(DATE(2021,1,1),21)", "53"},
            {"WEEKNUM(DATE(2021,1,1),3)", "#NUM!"}});
}

} // namespace
