#pragma once

#include "spreadsheet/drawingml/chart/Labels.h"

namespace DmlChart {

XPG_ENUM(TST_TrendlineType, stttExp, stttLinear, stttLog, stttMovingAvg, stttPoly, stttPower)
XPG_ENUM(TST_ErrDir, stedX, stedY)
XPG_ENUM(TST_ErrBarType, stebtBoth, stebtMinus, stebtPlus)
XPG_ENUM(TST_ErrValType, stevtCust, stevtFixedVal, stevtPercentage, stevtStdDev, stevtStdErr)

using TCT_TrendlineType = TXpgVal<TST_TrendlineType, TST_TrendlineType::stttLinear>;
using TCT_Order = TXpgVal<int, 2>;
using TCT_Period = TXpgVal<int, 2>;
using TCT_ErrDir = TXpgVal<std::optional<TST_ErrDir>>;
using TCT_ErrBarType = TXpgVal<TST_ErrBarType, TST_ErrBarType::stebtBoth>;
using TCT_ErrValType = TXpgVal<TST_ErrValType, TST_ErrValType::stevtFixedVal>;

/// The label with a trendline's equation.
struct TCT_TrendlineLbl {
    TXpgChild<TCT_Layout> Layout;
    TXpgChild<TCT_Tx> Tx;
    TXpgChild<TCT_NumFmt> NumFmt;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_TrendlineLbl::Layout>("c:layout"), Child<&TCT_TrendlineLbl::Tx>("c:tx"),
        Child<&TCT_TrendlineLbl::NumFmt>("c:numFmt"), Child<&TCT_TrendlineLbl::SpPr>("c:spPr"),
        Child<&TCT_TrendlineLbl::TxPr>("c:txPr"),     Child<&TCT_TrendlineLbl::ExtLst>("c:extLst"),
    };
};

/// A curve fitted to a series.
struct TCT_Trendline {
    QString Name;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_TrendlineType> TrendlineType;
    TXpgChild<TCT_Order> Order;
    TXpgChild<TCT_Period> Period;
    TXpgChild<TCT_Double> Forward;
    TXpgChild<TCT_Double> Backward;
    TXpgChild<TCT_Double> Intercept;
    TXpgChild<TCT_Boolean> DispRSqr;
    TXpgChild<TCT_Boolean> DispEq;
    TXpgChild<TCT_TrendlineLbl> TrendlineLbl;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        ChildText<&TCT_Trendline::Name>("c:name"),
        Child<&TCT_Trendline::SpPr>("c:spPr"),
        Child<&TCT_Trendline::TrendlineType>("c:trendlineType"),
        Child<&TCT_Trendline::Order>("c:order"),
        Child<&TCT_Trendline::Period>("c:period"),
        Child<&TCT_Trendline::Forward>("c:forward"),
        Child<&TCT_Trendline::Backward>("c:backward"),
        Child<&TCT_Trendline::Intercept>("c:intercept"),
        Child<&TCT_Trendline::DispRSqr>("c:dispRSqr"),
        Child<&TCT_Trendline::DispEq>("c:dispEq"),
        Child<&TCT_Trendline::TrendlineLbl>("c:trendlineLbl"),
        Child<&TCT_Trendline::ExtLst>("c:extLst"),
    };
};

/// The error bars of a series in one direction.
struct TCT_ErrBars {
    TXpgChild<TCT_ErrDir> ErrDir;
    TXpgChild<TCT_ErrBarType> ErrBarType;
    TXpgChild<TCT_ErrValType> ErrValType;
    TXpgChild<TCT_Boolean> NoEndCap;
    TXpgChild<TCT_NumDataSource> Plus;
    TXpgChild<TCT_NumDataSource> Minus;
    TXpgChild<TCT_Double> Val;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ErrBars::ErrDir>("c:errDir"),
        Child<&TCT_ErrBars::ErrBarType>("c:errBarType"),
        Child<&TCT_ErrBars::ErrValType>("c:errValType"),
        Child<&TCT_ErrBars::NoEndCap>("c:noEndCap"),
        Child<&TCT_ErrBars::Plus>("c:plus"),
        Child<&TCT_ErrBars::Minus>("c:minus"),
        Child<&TCT_ErrBars::Val>("c:val"),
        Child<&TCT_ErrBars::SpPr>("c:spPr"),
        Child<&TCT_ErrBars::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
