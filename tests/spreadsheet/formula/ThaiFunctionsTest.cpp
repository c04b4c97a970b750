#include "tests/spreadsheet/formula/TestBook.h"

// The cases come from the functions' documented examples.

namespace {

class ThaiFunctions : public testing::Test, public TTestBook {};

TEST_F(ThaiFunctions, DatesAreNamedAndCountedInTheBuddhistEra) {
    Expect({{"THAIYEAR(DATE(2005,1,1))", "2548"},
            {"THAIYEAR(-1)", "#NUM!"},
            {"THAIYEAR(\"x\")", "#VALUE!"},
            {"THAIDAYOFWEEK(DATE(2024,6,2))", "อาทิตย์"},
            {"THAIDAYOFWEEK(DATE(2024,6,3))", "จันทร์"},
            {"THAIMONTHOFYEAR(DATE(2024,1,15))", "มกราคม"},
            {"THAIMONTHOFYEAR(DATE(2024,12,31.9))", "ธันวาคม"},
            {"THAIMONTHOFYEAR(#DIV/0!)", "#DIV/0!"}});
}

TEST_F(ThaiFunctions, DigitsAndAmounts) {
    Expect({{"THAIDIGIT(\"a1 2.5\")", "a๑ ๒.๕"},
            {"THAIDIGIT(1234)", "๑๒๓๔"},
            {"THAISTRINGLENGTH(\"สวัสดี\")", "4"},
            {"THAISTRINGLENGTH(\"น้ำ\")", "2"},
            {"THAISTRINGLENGTH(\"ที่นี่ ok\")", "5"},
            {"THAISTRINGLENGTH(\"\")", "0"},
            {"THAISTRINGLENGTH(1234)", "4"},
            {"ROUNDBAHTDOWN(123.6)", "123.5"},
            {"ROUNDBAHTUP(123.6)", "123.75"},
            {"ROUNDBAHTUP(2)", "2"},
            {"ROUNDBAHTDOWN(\"x\")", "#VALUE!"},
            {"USDOLLAR(1234.567)", "$1,234.57"},
            {"USDOLLAR(-1234.567,1)", "($1,234.6)"},
            {"USDOLLAR(1234.567,-2)", "$1,200"}});
}

} // namespace
