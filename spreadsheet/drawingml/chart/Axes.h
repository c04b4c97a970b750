#pragma once

#include "spreadsheet/drawingml/chart/Labels.h"

namespace DmlChart {

XPG_ENUM(TST_Orientation, stoMaxMin, stoMinMax)
XPG_ENUM(TST_AxPos, stapB, stapL, stapR, stapT)
XPG_ENUM(TST_TickMark, sttmCross, sttmIn, sttmNone, sttmOut)
XPG_ENUM(TST_TickLblPos, sttlpHigh, sttlpLow, sttlpNextTo, sttlpNone)
XPG_ENUM(TST_Crosses, stcAutoZero, stcMax, stcMin)
XPG_ENUM(TST_CrossBetween, stcbBetween, stcbMidCat)
XPG_ENUM(TST_BuiltInUnit, stbiuHundreds, stbiuThousands, stbiuTenThousands, stbiuHundredThousands, stbiuMillions,
         stbiuTenMillions, stbiuHundredMillions, stbiuBillions, stbiuTrillions)
XPG_ENUM(TST_LblAlgn, stlaCtr, stlaL, stlaR)
XPG_ENUM(TST_TimeUnit, sttuDays, sttuMonths, sttuYears)

using TCT_LogBase = TXpgVal<std::optional<double>>;
using TCT_Orientation = TXpgVal<TST_Orientation, TST_Orientation::stoMinMax>;
using TCT_AxPos = TXpgVal<std::optional<TST_AxPos>>;
using TCT_TickMark = TXpgVal<TST_TickMark, TST_TickMark::sttmCross>;
using TCT_TickLblPos = TXpgVal<TST_TickLblPos, TST_TickLblPos::sttlpNextTo>;
using TCT_Crosses = TXpgVal<std::optional<TST_Crosses>>;
using TCT_CrossBetween = TXpgVal<std::optional<TST_CrossBetween>>;
using TCT_AxisUnit = TXpgVal<std::optional<double>>;
using TCT_BuiltInUnit = TXpgVal<TST_BuiltInUnit, TST_BuiltInUnit::stbiuThousands>;
using TCT_LblAlgn = TXpgVal<std::optional<TST_LblAlgn>>;
using TCT_LblOffset = TXpgVal<int, 100>;
using TCT_Skip = TXpgVal<int>;
using TCT_TimeUnit = TXpgVal<TST_TimeUnit, TST_TimeUnit::sttuDays>;

/// The range and direction of an axis.
struct TCT_Scaling {
    TXpgChild<TCT_LogBase> LogBase;
    TXpgChild<TCT_Orientation> Orientation;
    TXpgChild<TCT_Double> Max;
    TXpgChild<TCT_Double> Min;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Scaling::LogBase>("c:logBase"), Child<&TCT_Scaling::Orientation>("c:orientation"),
        Child<&TCT_Scaling::Max>("c:max"),         Child<&TCT_Scaling::Min>("c:min"),
        Child<&TCT_Scaling::ExtLst>("c:extLst"),
    };
};

/// What all four kinds of axis have.
struct TEG_AxShared {
    TCT_UnsignedInt AxId;
    TCT_Scaling Scaling;
    TXpgChild<TCT_Boolean> Delete;
    TCT_AxPos AxPos;
    TXpgChild<TCT_ChartLines> MajorGridlines;
    TXpgChild<TCT_ChartLines> MinorGridlines;
    TXpgChild<TCT_Title> Title;
    TXpgChild<TCT_NumFmt> NumFmt;
    TXpgChild<TCT_TickMark> MajorTickMark;
    TXpgChild<TCT_TickMark> MinorTickMark;
    TXpgChild<TCT_TickLblPos> TickLblPos;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TCT_UnsignedInt CrossAx;
    TXpgChild<TCT_Crosses> Crosses;
    TXpgChild<TCT_Double> CrossesAt;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_AxShared::AxId>("c:axId"),
        Child<&TEG_AxShared::Scaling>("c:scaling"),
        Child<&TEG_AxShared::Delete>("c:delete"),
        Child<&TEG_AxShared::AxPos>("c:axPos"),
        Child<&TEG_AxShared::MajorGridlines>("c:majorGridlines"),
        Child<&TEG_AxShared::MinorGridlines>("c:minorGridlines"),
        Child<&TEG_AxShared::Title>("c:title"),
        Child<&TEG_AxShared::NumFmt>("c:numFmt"),
        Child<&TEG_AxShared::MajorTickMark>("c:majorTickMark"),
        Child<&TEG_AxShared::MinorTickMark>("c:minorTickMark"),
        Child<&TEG_AxShared::TickLblPos>("c:tickLblPos"),
        Child<&TEG_AxShared::SpPr>("c:spPr"),
        Child<&TEG_AxShared::TxPr>("c:txPr"),
        Child<&TEG_AxShared::CrossAx>("c:crossAx"),
        Child<&TEG_AxShared::Crosses>("c:crosses"),
        Child<&TEG_AxShared::CrossesAt>("c:crossesAt"),
    };
};

/// The label that names an axis' unit.
struct TCT_DispUnitsLbl {
    TXpgChild<TCT_Layout> Layout;
    TXpgChild<TCT_Tx> Tx;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DispUnitsLbl::Layout>("c:layout"),
        Child<&TCT_DispUnitsLbl::Tx>("c:tx"),
        Child<&TCT_DispUnitsLbl::SpPr>("c:spPr"),
        Child<&TCT_DispUnitsLbl::TxPr>("c:txPr"),
    };
};

/// The unit that an axis' numbers are divided by.
struct TCT_DispUnits {
    TXpgChild<TCT_Double> CustUnit;
    TXpgChild<TCT_BuiltInUnit> BuiltInUnit;
    TXpgChild<TCT_DispUnitsLbl> DispUnitsLbl;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DispUnits::CustUnit>("c:custUnit"),
        Child<&TCT_DispUnits::BuiltInUnit>("c:builtInUnit"),
        Child<&TCT_DispUnits::DispUnitsLbl>("c:dispUnitsLbl"),
        Child<&TCT_DispUnits::ExtLst>("c:extLst"),
    };
};

/// An axis of values.
struct TCT_ValAx {
    TEG_AxShared EG_AxShared;
    TXpgChild<TCT_CrossBetween> CrossBetween;
    TXpgChild<TCT_AxisUnit> MajorUnit;
    TXpgChild<TCT_AxisUnit> MinorUnit;
    TXpgChild<TCT_DispUnits> DispUnits;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_ValAx::EG_AxShared>(),
        Child<&TCT_ValAx::CrossBetween>("c:crossBetween"),
        Child<&TCT_ValAx::MajorUnit>("c:majorUnit"),
        Child<&TCT_ValAx::MinorUnit>("c:minorUnit"),
        Child<&TCT_ValAx::DispUnits>("c:dispUnits"),
        Child<&TCT_ValAx::ExtLst>("c:extLst"),
    };
};

/// An axis of categories.
struct TCT_CatAx {
    TEG_AxShared EG_AxShared;
    TXpgChild<TCT_Boolean> Auto;
    TXpgChild<TCT_LblAlgn> LblAlgn;
    TXpgChild<TCT_LblOffset> LblOffset;
    TXpgChild<TCT_Skip> TickLblSkip;
    TXpgChild<TCT_Skip> TickMarkSkip;
    TXpgChild<TCT_Boolean> NoMultiLvlLbl;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_CatAx::EG_AxShared>(),
        Child<&TCT_CatAx::Auto>("c:auto"),
        Child<&TCT_CatAx::LblAlgn>("c:lblAlgn"),
        Child<&TCT_CatAx::LblOffset>("c:lblOffset"),
        Child<&TCT_CatAx::TickLblSkip>("c:tickLblSkip"),
        Child<&TCT_CatAx::TickMarkSkip>("c:tickMarkSkip"),
        Child<&TCT_CatAx::NoMultiLvlLbl>("c:noMultiLvlLbl"),
        Child<&TCT_CatAx::ExtLst>("c:extLst"),
    };
};

/// An axis of dates.
struct TCT_DateAx {
    TEG_AxShared EG_AxShared;
    TXpgChild<TCT_Boolean> Auto;
    TXpgChild<TCT_LblOffset> LblOffset;
    TXpgChild<TCT_TimeUnit> BaseTimeUnit;
    TXpgChild<TCT_AxisUnit> MajorUnit;
    TXpgChild<TCT_TimeUnit> MajorTimeUnit;
    TXpgChild<TCT_AxisUnit> MinorUnit;
    TXpgChild<TCT_TimeUnit> MinorTimeUnit;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_DateAx::EG_AxShared>(),
        Child<&TCT_DateAx::Auto>("c:auto"),
        Child<&TCT_DateAx::LblOffset>("c:lblOffset"),
        Child<&TCT_DateAx::BaseTimeUnit>("c:baseTimeUnit"),
        Child<&TCT_DateAx::MajorUnit>("c:majorUnit"),
        Child<&TCT_DateAx::MajorTimeUnit>("c:majorTimeUnit"),
        Child<&TCT_DateAx::MinorUnit>("c:minorUnit"),
        Child<&TCT_DateAx::MinorTimeUnit>("c:minorTimeUnit"),
        Child<&TCT_DateAx::ExtLst>("c:extLst"),
    };
};

/// The depth axis, along which the series stand.
struct TCT_SerAx {
    TEG_AxShared EG_AxShared;
    TXpgChild<TCT_Skip> TickLblSkip;
    TXpgChild<TCT_Skip> TickMarkSkip;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Group<&TCT_SerAx::EG_AxShared>(),
        Child<&TCT_SerAx::TickLblSkip>("c:tickLblSkip"),
        Child<&TCT_SerAx::TickMarkSkip>("c:tickMarkSkip"),
        Child<&TCT_SerAx::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
