#pragma once

#include "spreadsheet/drawingml/main/Geometry.h"
#include "spreadsheet/drawingml/main/Scene3D.h"
#include "spreadsheet/drawingml/main/TextCharacters.h"

namespace Dml {

XPG_ENUM(TST_BlackWhiteMode, stbwmClr, stbwmAuto, stbwmGray, stbwmLtGray, stbwmInvGray, stbwmGrayWhite, stbwmBlackGray,
         stbwmBlackWhite, stbwmBlack, stbwmWhite, stbwmHidden)
XPG_ENUM(TST_FontCollectionIndex, stfciMajor, stfciMinor, stfciNone)

/// The look of a shape, a picture or a piece of a chart.
struct TCT_ShapeProperties {
    std::optional<TST_BlackWhiteMode> BwMode;
    TXpgChild<TCT_Transform2D> Xfrm;
    TEG_Geometry Geometry;
    TEG_FillProperties FillProperties;
    TXpgChild<TCT_LineProperties> Ln;
    TEG_EffectProperties EffectProperties;
    TXpgChild<TCT_Scene3D> Scene3d;
    TXpgChild<TCT_Shape3D> Sp3d;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_ShapeProperties::BwMode>("bwMode"),      Child<&TCT_ShapeProperties::Xfrm>("a:xfrm"),
        Group<&TCT_ShapeProperties::Geometry>(),           Group<&TCT_ShapeProperties::FillProperties>(),
        Child<&TCT_ShapeProperties::Ln>("a:ln"),           Group<&TCT_ShapeProperties::EffectProperties>(),
        Child<&TCT_ShapeProperties::Scene3d>("a:scene3d"), Child<&TCT_ShapeProperties::Sp3d>("a:sp3d"),
        Child<&TCT_ShapeProperties::ExtLst>("a:extLst"),
    };
};

/// The look of a group.
struct TCT_GroupShapeProperties {
    std::optional<TST_BlackWhiteMode> BwMode;
    TXpgChild<TCT_GroupTransform2D> Xfrm;
    TEG_FillProperties FillProperties;
    TEG_EffectProperties EffectProperties;
    TXpgChild<TCT_Scene3D> Scene3d;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_GroupShapeProperties::BwMode>("bwMode"),      Child<&TCT_GroupShapeProperties::Xfrm>("a:xfrm"),
        Group<&TCT_GroupShapeProperties::FillProperties>(),     Group<&TCT_GroupShapeProperties::EffectProperties>(),
        Child<&TCT_GroupShapeProperties::Scene3d>("a:scene3d"), Child<&TCT_GroupShapeProperties::ExtLst>("a:extLst"),
    };
};

/// One of the theme's lines, fills or effects, and the colour to give it.
struct TCT_StyleMatrixReference {
    int Idx = 0;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_StyleMatrixReference::Idx>("idx"),
                                           Group<&TCT_StyleMatrixReference::ColorChoice>()};
};

/// One of the theme's fonts, and the colour to give it.
struct TCT_FontReference {
    std::optional<TST_FontCollectionIndex> Idx;
    TEG_ColorChoice ColorChoice;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_FontReference::Idx>("idx"),
                                           Group<&TCT_FontReference::ColorChoice>()};
};

/// What a shape takes from the theme.
struct TCT_ShapeStyle {
    TXpgChild<TCT_StyleMatrixReference> LnRef;
    TXpgChild<TCT_StyleMatrixReference> FillRef;
    TXpgChild<TCT_StyleMatrixReference> EffectRef;
    TXpgChild<TCT_FontReference> FontRef;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_ShapeStyle::LnRef>("a:lnRef"),
        Child<&TCT_ShapeStyle::FillRef>("a:fillRef"),
        Child<&TCT_ShapeStyle::EffectRef>("a:effectRef"),
        Child<&TCT_ShapeStyle::FontRef>("a:fontRef"),
    };
};

/// The identity of a drawing object.
struct TCT_NonVisualDrawingProps {
    int64_t Id = 0;
    QString Name;
    QString Descr;
    bool Hidden = false;
    TXpgChild<TCT_Hyperlink> HlinkClick;
    TXpgChild<TCT_Hyperlink> HlinkHover;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_NonVisualDrawingProps::Id>("id"),
        RequiredAttr<&TCT_NonVisualDrawingProps::Name>("name"),
        Attr<&TCT_NonVisualDrawingProps::Descr>("descr"),
        Attr<&TCT_NonVisualDrawingProps::Hidden>("hidden"),
        Child<&TCT_NonVisualDrawingProps::HlinkClick>("a:hlinkClick"),
        Child<&TCT_NonVisualDrawingProps::HlinkHover>("a:hlinkHover"),
        Child<&TCT_NonVisualDrawingProps::ExtLst>("a:extLst"),
    };
};

/// What the user may not do to an object. Each kind of object uses some of these flags.
struct TEG_Locking {
    bool NoGrp = false;
    bool NoSelect = false;
    bool NoRot = false;
    bool NoChangeAspect = false;
    bool NoMove = false;
    bool NoResize = false;
    bool NoEditPoints = false;
    bool NoAdjustHandles = false;
    bool NoChangeArrowheads = false;
    bool NoChangeShapeType = false;
    bool NoTextEdit = false;
    bool NoCrop = false;
    bool NoUngrp = false;
    bool NoDrilldown = false;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TEG_Locking::NoGrp>("noGrp"),
        Attr<&TEG_Locking::NoSelect>("noSelect"),
        Attr<&TEG_Locking::NoRot>("noRot"),
        Attr<&TEG_Locking::NoChangeAspect>("noChangeAspect"),
        Attr<&TEG_Locking::NoMove>("noMove"),
        Attr<&TEG_Locking::NoResize>("noResize"),
        Attr<&TEG_Locking::NoEditPoints>("noEditPoints"),
        Attr<&TEG_Locking::NoAdjustHandles>("noAdjustHandles"),
        Attr<&TEG_Locking::NoChangeArrowheads>("noChangeArrowheads"),
        Attr<&TEG_Locking::NoChangeShapeType>("noChangeShapeType"),
        Attr<&TEG_Locking::NoTextEdit>("noTextEdit"),
        Attr<&TEG_Locking::NoCrop>("noCrop"),
        Attr<&TEG_Locking::NoUngrp>("noUngrp"),
        Attr<&TEG_Locking::NoDrilldown>("noDrilldown"),
        Child<&TEG_Locking::ExtLst>("a:extLst"),
    };
};

using TCT_ShapeLocking = TEG_Locking;
using TCT_PictureLocking = TEG_Locking;
using TCT_ConnectorLocking = TEG_Locking;
using TCT_GroupLocking = TEG_Locking;
using TCT_GraphicalObjectFrameLocking = TEG_Locking;

/// The shape and the site that a connector's end is attached to.
struct TCT_Connection {
    int64_t Id = 0;
    int Idx = 0;

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_Connection::Id>("id"),
                                           RequiredAttr<&TCT_Connection::Idx>("idx")};
};

/// A shape's locks, and whether it is a text box.
struct TCT_NonVisualDrawingShapeProps {
    bool TxBox = false;
    TXpgChild<TCT_ShapeLocking> SpLocks;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_NonVisualDrawingShapeProps::TxBox>("txBox"),
        Child<&TCT_NonVisualDrawingShapeProps::SpLocks>("a:spLocks"),
        Child<&TCT_NonVisualDrawingShapeProps::ExtLst>("a:extLst"),
    };
};

/// A picture's locks.
struct TCT_NonVisualPictureProperties {
    bool PreferRelativeResize = true;
    TXpgChild<TCT_PictureLocking> PicLocks;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_NonVisualPictureProperties::PreferRelativeResize>("preferRelativeResize"),
        Child<&TCT_NonVisualPictureProperties::PicLocks>("a:picLocks"),
        Child<&TCT_NonVisualPictureProperties::ExtLst>("a:extLst"),
    };
};

/// A connector's locks and ends.
struct TCT_NonVisualConnectorProperties {
    TXpgChild<TCT_ConnectorLocking> CxnSpLocks;
    TXpgChild<TCT_Connection> StCxn;
    TXpgChild<TCT_Connection> EndCxn;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_NonVisualConnectorProperties::CxnSpLocks>("a:cxnSpLocks"),
        Child<&TCT_NonVisualConnectorProperties::StCxn>("a:stCxn"),
        Child<&TCT_NonVisualConnectorProperties::EndCxn>("a:endCxn"),
        Child<&TCT_NonVisualConnectorProperties::ExtLst>("a:extLst"),
    };
};

/// A group's locks.
struct TCT_NonVisualGroupDrawingShapeProps {
    TXpgChild<TCT_GroupLocking> GrpSpLocks;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {Child<&TCT_NonVisualGroupDrawingShapeProps::GrpSpLocks>("a:grpSpLocks"),
                                           Child<&TCT_NonVisualGroupDrawingShapeProps::ExtLst>("a:extLst")};
};

/// A graphic frame's locks.
struct TCT_NonVisualGraphicFrameProperties {
    TXpgChild<TCT_GraphicalObjectFrameLocking> GraphicFrameLocks;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_NonVisualGraphicFrameProperties::GraphicFrameLocks>("a:graphicFrameLocks"),
        Child<&TCT_NonVisualGraphicFrameProperties::ExtLst>("a:extLst")};
};

} // namespace Dml
