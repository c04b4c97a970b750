#pragma once

#include "spreadsheet/drawingml/chart/DataSources.h"

#include <QRectF>

namespace DmlChart {

XPG_ENUM(TST_LayoutTarget, stltInner, stltOuter)
XPG_ENUM(TST_LayoutMode, stlmEdge, stlmFactor)
XPG_ENUM(TST_DLblPos, stdlpBestFit, stdlpB, stdlpCtr, stdlpInBase, stdlpInEnd, stdlpL, stdlpOutEnd, stdlpR, stdlpT)

using TCT_LayoutTarget = TXpgVal<TST_LayoutTarget, TST_LayoutTarget::stltOuter>;
using TCT_LayoutMode = TXpgVal<TST_LayoutMode, TST_LayoutMode::stlmFactor>;
using TCT_DLblPos = TXpgVal<std::optional<TST_DLblPos>>;

/// A place and size that the user chose, as fractions of the chart.
struct TCT_ManualLayout {
    TXpgChild<TCT_LayoutTarget> LayoutTarget;
    TXpgChild<TCT_LayoutMode> XMode;
    TXpgChild<TCT_LayoutMode> YMode;
    TXpgChild<TCT_LayoutMode> WMode;
    TXpgChild<TCT_LayoutMode> HMode;
    TXpgChild<TCT_Double> X;
    TXpgChild<TCT_Double> Y;
    TXpgChild<TCT_Double> W;
    TXpgChild<TCT_Double> H;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ManualLayout::LayoutTarget>("c:layoutTarget"),
        Child<&TCT_ManualLayout::XMode>("c:xMode"),
        Child<&TCT_ManualLayout::YMode>("c:yMode"),
        Child<&TCT_ManualLayout::WMode>("c:wMode"),
        Child<&TCT_ManualLayout::HMode>("c:hMode"),
        Child<&TCT_ManualLayout::X>("c:x"),
        Child<&TCT_ManualLayout::Y>("c:y"),
        Child<&TCT_ManualLayout::W>("c:w"),
        Child<&TCT_ManualLayout::H>("c:h"),
        Child<&TCT_ManualLayout::ExtLst>("c:extLst"),
    };
};

/// Where a piece of a chart lies.
struct TCT_Layout {
    TXpgChild<TCT_ManualLayout> ManualLayout;
    TXpgChild<TCT_ExtensionList> ExtLst;

    /// The manual place and size, with `automatic` for whatever the file leaves open.
    QRectF Prepare(const QRectF& automatic) const {
        return {ManualLayout->X->Val.value_or(automatic.x()), ManualLayout->Y->Val.value_or(automatic.y()),
                ManualLayout->W->Val.value_or(automatic.width()), ManualLayout->H->Val.value_or(automatic.height())};
    }

    static constexpr TXpgField Fields[] = {Child<&TCT_Layout::ManualLayout>("c:manualLayout"),
                                           Child<&TCT_Layout::ExtLst>("c:extLst")};
};

/// The title of a chart or an axis.
struct TCT_Title {
    TXpgChild<TCT_Tx> Tx;
    TXpgChild<TCT_Layout> Layout;
    TXpgChild<TCT_Boolean> Overlay;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Title::Tx>("c:tx"),           Child<&TCT_Title::Layout>("c:layout"),
        Child<&TCT_Title::Overlay>("c:overlay"), Child<&TCT_Title::SpPr>("c:spPr"),
        Child<&TCT_Title::TxPr>("c:txPr"),       Child<&TCT_Title::ExtLst>("c:extLst"),
    };
};

/// What data labels show, and how.
struct TEG_DLblShared {
    TXpgChild<TCT_NumFmt> NumFmt;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_TextBody> TxPr;
    TXpgChild<TCT_DLblPos> DLblPos;
    TXpgChild<TCT_Boolean> ShowLegendKey;
    TXpgChild<TCT_Boolean> ShowVal;
    TXpgChild<TCT_Boolean> ShowCatName;
    TXpgChild<TCT_Boolean> ShowSerName;
    TXpgChild<TCT_Boolean> ShowPercent;
    TXpgChild<TCT_Boolean> ShowBubbleSize;
    QString Separator;

    static constexpr TXpgField Fields[] = {
        Child<&TEG_DLblShared::NumFmt>("c:numFmt"),
        Child<&TEG_DLblShared::SpPr>("c:spPr"),
        Child<&TEG_DLblShared::TxPr>("c:txPr"),
        Child<&TEG_DLblShared::DLblPos>("c:dLblPos"),
        Child<&TEG_DLblShared::ShowLegendKey>("c:showLegendKey"),
        Child<&TEG_DLblShared::ShowVal>("c:showVal"),
        Child<&TEG_DLblShared::ShowCatName>("c:showCatName"),
        Child<&TEG_DLblShared::ShowSerName>("c:showSerName"),
        Child<&TEG_DLblShared::ShowPercent>("c:showPercent"),
        Child<&TEG_DLblShared::ShowBubbleSize>("c:showBubbleSize"),
        ChildText<&TEG_DLblShared::Separator>("c:separator"),
    };
};

/// The content of one point's label.
struct TGroup_DLbl {
    TXpgChild<TCT_Layout> Layout;
    TXpgChild<TCT_Tx> Tx;
    TEG_DLblShared EG_DLblShared;

    static constexpr TXpgField Fields[] = {
        Child<&TGroup_DLbl::Layout>("c:layout"),
        Child<&TGroup_DLbl::Tx>("c:tx"),
        Group<&TGroup_DLbl::EG_DLblShared>(),
    };
};

/// The label of one point.
struct TCT_DLbl {
    TXpgChild<TCT_UnsignedInt> Idx;
    TXpgChild<TCT_Boolean> Delete;
    TGroup_DLbl Group_DLbl;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DLbl::Idx>("c:idx"),
        Child<&TCT_DLbl::Delete>("c:delete"),
        Group<&TCT_DLbl::Group_DLbl>(),
        Child<&TCT_DLbl::ExtLst>("c:extLst"),
    };
};

/// The settings for all labels of a series or group.
struct TGroup_DLbls {
    TEG_DLblShared EG_DLblShared;
    TXpgChild<TCT_Boolean> ShowLeaderLines;
    TXpgChild<TCT_ChartLines> LeaderLines;

    static constexpr TXpgField Fields[] = {
        Group<&TGroup_DLbls::EG_DLblShared>(),
        Child<&TGroup_DLbls::ShowLeaderLines>("c:showLeaderLines"),
        Child<&TGroup_DLbls::LeaderLines>("c:leaderLines"),
    };
};

/// The labels of a series or a chart group.
struct TCT_DLbls {
    TXpgList<TCT_DLbl> DLblXpgList;
    TXpgChild<TCT_Boolean> Delete;
    TGroup_DLbls Group_DLbls;
    TXpgChild<TCT_ExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_DLbls::DLblXpgList>("c:dLbl"),
        Child<&TCT_DLbls::Delete>("c:delete"),
        Group<&TCT_DLbls::Group_DLbls>(),
        Child<&TCT_DLbls::ExtLst>("c:extLst"),
    };
};

} // namespace DmlChart
