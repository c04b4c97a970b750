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

TEST_F(ThaiFunctions, NumbersAreReadInWords) {
    Expect({{"THAINUMSTRING(1234)", "หนึ่งพันสองร้อยสามสิบสี่"},
            {"THAINUMSTRING(21)", "ยี่สิบเอ็ด"},
            {"THAINUMSTRING(1)", "หนึ่ง"},
            {"THAINUMSTRING(0)", "ศูนย์"},
            {"THAINUMSTRING(-0.0000001)", "ลบศูนย์จุดศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์หนึ่ง"},
            {"THAINUMSTRING(-11)", "ลบสิบเอ็ด"},
            {"THAINUMSTRING(10^12+1)", "หนึ่งล้านล้านเอ็ด"},
            {"THAINUMSTRING(1E+20)", "หนึ่งร้อยล้านล้านล้าน"},
            {"THAINUMSTRING(12.05)", "สิบสองจุดศูนย์ห้า"},
            {"THAINUMSTRING(0.1+0.2)", "ศูนย์จุดสาม"},
            {"THAINUMSTRING(\"101\")", "หนึ่งร้อยเอ็ด"},
            {"THAINUMSTRING(\"x\")", "#VALUE!"},
            {"THAINUMSOUND(1234)", "หนึ่งสองสามสี่"},
            {"THAINUMSOUND(-2.05)", "ลบสองจุดศูนย์ห้า"},
            {"THAINUMSOUND(1E+16)", "หนึ่งศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์ศูนย์"},
            {"THAINUMSOUND(0)", "ศูนย์"},
            {"THAINUMSOUND(#DIV/0!)", "#DIV/0!"},
            {"ISTHAIDIGIT(\"๑๒๓\")", "TRUE"},
            {"ISTHAIDIGIT(THAIDIGIT(9876543210))", "TRUE"},
            {"ISTHAIDIGIT(\"๑2\")", "FALSE"},
            {"ISTHAIDIGIT(\"๑.๕\")", "FALSE"},
            {"ISTHAIDIGIT(123)", "FALSE"},
            {"ISTHAIDIGIT(\"\")", "FALSE"}});
}

} // namespace
