#include "tests/spreadsheet/formula/TestBook.h"

// The financial functions of securities, rates and amortization: the examples that Excel documents, and its refusals.

namespace {

class Securities : public testing::Test, public TTestBook {};

TEST_F(Securities, CouponDatesCountBackFromMaturity) {
    Expect({{"COUPDAYBS(DATE(2011,1,25),DATE(2011,11,15),2,1)", "71"},
            {"COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,1)", "181"},
            {"COUPDAYSNC(DATE(2011,1,25),DATE(2011,11,15),2,1)", "110"},
            {"COUPNCD(DATE(2011,1,25),DATE(2011,11,15),2,1)", "40678"},
            {"COUPPCD(DATE(2011,1,25),DATE(2011,11,15),2,1)", "40497"},
            {"COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2,1)", "4"},
            // A maturity at a month's end keeps the coupons at month ends.
            {"COUPPCD(DATE(2021,1,15),DATE(2021,2,28),2,0)", "44074"},
            {"COUPNCD(DATE(2020,3,1),DATE(2021,2,28),4,0)", "43982"},
            {"COUPNCD(DATE(2020,3,1),DATE(2021,2,27),4,0)", "43978"},
            // Periods of 30-day months and of 365-day years.
            {"COUPDAYBS(DATE(2020,1,1),DATE(2024,3,17),1,0)", "284"},
            {"COUPDAYSNC(DATE(2020,1,1),DATE(2024,3,17),1,0)", "76"},
            {"COUPDAYS(DATE(2020,1,1),DATE(2024,3,17),2,3)", "182.5"},
            // Dates, frequency and basis lose their fractions; a date may be a text.
            {"COUPDAYBS(DATE(2011,1,25)+0.9,DATE(2011,11,15),2.7,1.2)", "71"},
            {"COUPNUM(\"2011-01-25\",DATE(2011,11,15),2)", "2"}});
}

TEST_F(Securities, CouponFunctionsRefuseWhatExcelRefuses) {
    Expect({{"COUPNUM(DATE(2011,1,25),DATE(2011,11,15),3)", "#NUM!"},
            {"COUPNUM(DATE(2011,1,25),DATE(2011,11,15),2,5)", "#NUM!"},
            {"COUPNUM(DATE(2011,1,25),DATE(2011,1,25),2)", "#NUM!"},
            {"COUPDAYS(-1,DATE(2011,11,15),2)", "#NUM!"},
            {"COUPNCD(\"x\",DATE(2011,11,15),2)", "#VALUE!"},
            {"COUPPCD(TRUE,DATE(2011,11,15),2)", "#VALUE!"},
            {"COUPDAYSNC(DATE(2011,1,25),,2)", "#N/A"}});
}

TEST_F(Securities, BondsPriceAndYieldEachOther) {
    Expect({{"PRICE(DATE(2008,2,15),DATE(2017,11,15),0.0575,0.065,100,2,0)", "94.63436162"},
            {"YIELD(DATE(2008,2,15),DATE(2016,11,15),0.0575,95.04287,100,2,0)", "0.06500000688"},
            // One coupon left: a closed form either way.
            {"PRICE(DATE(2008,2,15),DATE(2008,11,15),0.0575,0.065,100,2,0)", "99.44802203"},
            {"YIELD(DATE(2008,2,15),DATE(2008,11,15),0.0575,PRICE(DATE(2008,2,15),DATE(2008,11,15),0.0575,0.065,100,2,"
             "0),100,"
             "2,0)",
             "0.065"},
            // A year of 365 days counts the rest of a period as what has not gone.
            {"PRICE(DATE(2020,3,1),DATE(2030,3,1),0.06,0.07,23,2,3)", "54.19622525"},
            {"YIELD(DATE(2020,3,1),DATE(2030,3,1),0.06,PRICE(DATE(2020,3,1),DATE(2030,3,1),0.06,0.07,23,2,3),23,2,3)",
             "0.07"},
            {"YIELD(DATE(2008,2,15),DATE(2016,11,15),0,50,100,2,0)", "0.08080656644"},
            {"DURATION(DATE(2018,7,1),DATE(2048,1,1),0.08,0.09,2,1)", "10.91914528"},
            {"MDURATION(DATE(2008,1,1),DATE(2016,1,1),0.08,0.09,2,1)", "5.735669814"},
            {"PRICE(DATE(2008,2,15),DATE(2017,11,15),-0.01,0.065,100,2,0)", "#NUM!"},
            {"PRICE(DATE(2008,2,15),DATE(2017,11,15),0.0575,0.065,0,2,0)", "#NUM!"},
            {"YIELD(DATE(2008,2,15),DATE(2016,11,15),0.0575,0,100,2,0)", "#NUM!"},
            {"DURATION(DATE(2018,7,1),DATE(2048,1,1),0.08,-0.09,2,1)", "#NUM!"},
            {"MDURATION(DATE(2048,1,1),DATE(2018,7,1),0.08,0.09,2,1)", "#NUM!"}});
}

TEST_F(Securities, DiscountedAndAtMaturity) {
    Expect({{"DISC(DATE(2007,1,25),DATE(2007,6,15),97.975,100,1)", "0.05242021277"},
            {"INTRATE(DATE(2008,2,15),DATE(2008,5,15),1000000,1014420,2)", "0.05768"},
            {"PRICEDISC(DATE(2008,2,16),DATE(2008,3,1),0.0525,100,2)", "99.79583333"},
            {"RECEIVED(DATE(2008,2,15),DATE(2008,5,15),1000000,0.0575,2)", "1014584.654"},
            {"YIELDDISC(DATE(2008,2,16),DATE(2008,3,1),99.795,100,2)", "0.05282257199"},
            {"PRICEMAT(DATE(2008,2,15),DATE(2008,4,13),DATE(2007,11,11),0.061,0.061,0)", "99.98449888"},
            {"YIELDMAT(DATE(2008,3,15),DATE(2008,11,3),DATE(2007,11,8),0.0625,100.0123,0)", "0.06095433369"},
            {"ACCRINTM(DATE(2008,4,1),DATE(2008,6,15),0.1,1000,3)", "20.54794521"},
            // The par is 1000 unless given; a leap year has 366 days in the actual basis.
            {"ACCRINTM(DATE(2024,1,15),DATE(2024,3,15),0.1)", "16.66666667"},
            {"ACCRINTM(DATE(2023,11,15),DATE(2024,3,15),0.1,1000,1)", "33.06010929"},
            {"ACCRINTM(DATE(2008,6,15),DATE(2008,4,1),0.1)", "#NUM!"},
            {"ACCRINTM(DATE(2008,4,1),DATE(2008,6,15),0)", "#NUM!"},
            {"DISC(DATE(2007,6,15),DATE(2007,1,25),97.975,100)", "#NUM!"},
            {"DISC(DATE(2007,1,25),DATE(2007,6,15),0,100)", "#NUM!"},
            {"INTRATE(DATE(2008,2,15),DATE(2008,5,15),1000000,1014420,5)", "#NUM!"},
            {"RECEIVED(DATE(2008,2,15),DATE(2008,5,15),1000000,0)", "#NUM!"},
            {"PRICEMAT(DATE(2008,2,15),DATE(2008,4,13),DATE(2007,11,11),-0.061,0.061)", "#NUM!"},
            {"YIELDMAT(DATE(2008,3,15),DATE(2008,11,3),DATE(2007,11,8),0.0625,0)", "#NUM!"}});
}

TEST_F(Securities, TreasuryBillsRunAYearAtMost) {
    Expect({{"TBILLPRICE(DATE(2008,3,31),DATE(2008,6,1),0.09)", "98.45"},
            {"TBILLYIELD(DATE(2008,3,31),DATE(2008,6,1),98.45)", "0.09141696293"},
            {"TBILLEQ(DATE(2008,3,31),DATE(2008,6,1),0.0914)", "0.09415149357"},
            // Beyond half a year the bill is held against a bond with a coupon halfway.
            {"TBILLEQ(DATE(2008,3,31),DATE(2008,12,1),0.0914)", "0.09760103292"},
            {"TBILLPRICE(DATE(2008,3,31),DATE(2009,3,31),0.09)", "90.875"},
            {"TBILLPRICE(DATE(2008,3,31),DATE(2009,4,1),0.09)", "#NUM!"},
            {"TBILLPRICE(DATE(2008,3,31),DATE(2008,6,1),0)", "#NUM!"},
            {"TBILLYIELD(DATE(2008,3,31),DATE(2008,6,1),0)", "#NUM!"},
            {"TBILLEQ(DATE(2008,6,1),DATE(2008,3,31),0.0914)", "#NUM!"}});
}

TEST_F(Securities, OddFirstAndLastPeriods) {
    Expect(
        {{"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0785,0.0625,100,2,1)",
          "113.5977175"},
         {"ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0575,84.5,100,2,0)",
          "0.0772455416"},
         // A long first period: its whole quasi-coupon periods count a coupon each.
         {"ODDFPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),0.075,0.067,120,1,2)", "115.9885478"},
         {"ODDFYIELD(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),0.075,"
          "ODDFPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),0.075,0.067,120,1,2),120,1,2)",
          "0.067"},
         {"ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2007,10,15),0.0375,0.0405,100,2,0)", "99.87828601"},
         {"ODDLYIELD(DATE(2008,4,20),DATE(2008,6,15),DATE(2007,12,24),0.0375,99.875,100,2,0)", "0.04519223563"},
         // A long last period in a year of 365 days counts its quasi-coupon periods in actual days.
         {"ODDLPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),0.08,0.0711,120,2,3)", "116.4710201"},
         {"ODDLYIELD(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),0.08,"
          "ODDLPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),0.08,0.0711,120,2,3),120,2,3)",
          "0.0711"},
         {"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,12,15),DATE(2009,3,1),0.0785,0.0625,100,2,1)", "#NUM!"},
         {"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0785,0.0625,100,3,1)", "#NUM!"},
         {"ODDFYIELD(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),0.0575,0,100,2,0)", "#NUM!"},
         {"ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2008,3,15),0.0375,0.0405,100,2,0)", "#NUM!"},
         {"ODDLYIELD(DATE(2008,4,20),DATE(2008,6,15),DATE(2007,12,24),-0.0375,99.875,100,2,0)", "#NUM!"}});
}

TEST_F(Securities, RatesAndFractions) {
    Expect({{"EFFECT(0.0525,4)", "0.05354266737"},
            {"NOMINAL(0.053543,4)", "0.05250031987"},
            {"EFFECT(0.0525,0.5)", "#NUM!"},
            {"NOMINAL(0,4)", "#NUM!"},
            {"FVSCHEDULE(1,{0.09,0.11,0.1})", "1.33089"},
            {"FVSCHEDULE(1000,0.05)", "1050"},
            {"FVSCHEDULE(1,{0.1,\"a\"})", "#VALUE!"},
            {"PDURATION(0.025,2000,2200)", "3.859866163"},
            {"PDURATION(0,1,2)", "#NUM!"},
            {"RRI(96,10000,11000)", "0.0009933073763"},
            {"RRI(0,1,2)", "#NUM!"},
            {"RRI(2,-1,4)", "#NUM!"},
            {"DOLLARDE(1.02,16)", "1.125"},
            {"DOLLARDE(1.1,32)", "1.3125"},
            {"DOLLARDE(-1.02,16)", "-1.125"},
            {"DOLLARFR(1.125,16)", "1.02"},
            {"DOLLARFR(1.125,32)", "1.04"},
            {"DOLLARDE(1.02,-1)", "#NUM!"},
            {"DOLLARDE(1.02,0.5)", "#DIV/0!"},
            {"DOLLARFR(1.125,0)", "#DIV/0!"}});
}

TEST_F(Securities, CumulativePayments) {
    Expect({{"CUMIPMT(0.09/12,360,125000,13,24,0)", "-11135.23213"},
            {"CUMIPMT(0.09/12,360,125000,1,1,0)", "-937.5"},
            {"CUMPRINC(0.09/12,360,125000,13,24,0)", "-934.1071234"},
            {"CUMPRINC(0.09/12,360,125000,1,1,0)", "-68.27827118"},
            // Paid at the start of each period, the first payment holds no interest.
            {"CUMIPMT(0.09/12,360,125000,1,1,1)", "0"},
            {"CUMIPMT(0.09/12,360,125000,1,2,1)", "-930.0128168"},
            {"CUMPRINC(0.09/12,360,125000,1,360,1)", "-125000"},
            {"CUMIPMT(0.09/12,360,125000,13,12,0)", "#NUM!"},
            {"CUMIPMT(0.09/12,360,125000,0,12,0)", "#NUM!"},
            {"CUMIPMT(0.09/12,360,125000,1,361,0)", "#NUM!"},
            {"CUMPRINC(0.09/12,360,125000,1,12,2)", "#NUM!"},
            {"CUMPRINC(0,360,125000,1,12,0)", "#NUM!"}});
}

TEST_F(Securities, FrenchAmortization) {
    Expect({{"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,1)", "360"},
            {"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,0,0.15,1)", "131.8032787"},
            {"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,6,0.15,1)", "168.1967213"},
            {"AMORLINC(2400,DATE(2008,8,19),DATE(2008,12,31),300,7,0.15,1)", "0"},
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,1)", "776"},
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,0,0.15,1)", "330"},
            // The period in which the rest would fall below the salvage takes half of what is left, later ones nothing.
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,4,0.15,1)", "190"},
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,5,0.15,1)", "158"},
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,6,0.15,1)", "0"},
            // A life of four and a half years has no coefficient; a basis of actual days over 360 is not one of them.
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.22,1)", "#NUM!"},
            {"AMORDEGRC(2400,DATE(2008,8,19),DATE(2008,12,31),300,1,0.15,2)", "#NUM!"},
            {"AMORLINC(2400,DATE(2008,12,31),DATE(2008,8,19),300,1,0.15,1)", "#NUM!"}});
}

} // namespace
