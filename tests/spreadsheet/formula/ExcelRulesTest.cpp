#include "tests/spreadsheet/formula/TestBook.h"

// Results from Excel's documentation and from results that Excel stored, where the engine used to differ.
namespace {

class ExcelRules : public testing::Test, public TTestBook {};

TEST_F(ExcelRules, NumbersBecomeTextInTheirPlainForm) {
    Expect({{"0.00001&\"\"", "0.00001"},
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
