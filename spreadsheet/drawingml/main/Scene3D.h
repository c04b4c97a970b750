#pragma once

#include "spreadsheet/drawingml/main/Colors.h"
#include "spreadsheet/drawingml/main/Extensions.h"

namespace Dml {

XPG_ENUM(TST_PresetCameraType, stpctLegacyObliqueTopLeft, stpctLegacyObliqueTop, stpctLegacyObliqueTopRight,
         stpctLegacyObliqueLeft, stpctLegacyObliqueFront, stpctLegacyObliqueRight, stpctLegacyObliqueBottomLeft,
         stpctLegacyObliqueBottom, stpctLegacyObliqueBottomRight, stpctLegacyPerspectiveTopLeft,
         stpctLegacyPerspectiveTop, stpctLegacyPerspectiveTopRight, stpctLegacyPerspectiveLeft,
         stpctLegacyPerspectiveFront, stpctLegacyPerspectiveRight, stpctLegacyPerspectiveBottomLeft,
         stpctLegacyPerspectiveBottom, stpctLegacyPerspectiveBottomRight, stpctOrthographicFront, stpctIsometricTopUp,
         stpctIsometricTopDown, stpctIsometricBottomUp, stpctIsometricBottomDown, stpctIsometricLeftUp,
         stpctIsometricLeftDown, stpctIsometricRightUp, stpctIsometricRightDown, stpctIsometricOffAxis1Left,
         stpctIsometricOffAxis1Right, stpctIsometricOffAxis1Top, stpctIsometricOffAxis2Left,
         stpctIsometricOffAxis2Right, stpctIsometricOffAxis2Top, stpctIsometricOffAxis3Left,
         stpctIsometricOffAxis3Right, stpctIsometricOffAxis3Bottom, stpctIsometricOffAxis4Left,
         stpctIsometricOffAxis4Right, stpctIsometricOffAxis4Bottom, stpctObliqueTopLeft, stpctObliqueTop,
         stpctObliqueTopRight, stpctObliqueLeft, stpctObliqueRight, stpctObliqueBottomLeft, stpctObliqueBottom,
         stpctObliqueBottomRight, stpctPerspectiveFront, stpctPerspectiveLeft, stpctPerspectiveRight,
         stpctPerspectiveAbove, stpctPerspectiveBelow, stpctPerspectiveAboveLeftFacing,
         stpctPerspectiveAboveRightFacing, stpctPerspectiveContrastingLeftFacing,
         stpctPerspectiveContrastingRightFacing, stpctPerspectiveHeroicLeftFacing, stpctPerspectiveHeroicRightFacing,
         stpctPerspectiveHeroicExtremeLeftFacing, stpctPerspectiveHeroicExtremeRightFacing, stpctPerspectiveRelaxed,
         stpctPerspectiveRelaxedModerately)
XPG_ENUM(TST_LightRigDirection, stlrdTl, stlrdT, stlrdTr, stlrdL, stlrdR, stlrdBl, stlrdB, stlrdBr)
XPG_ENUM(TST_LightRigType, stlrtLegacyFlat1, stlrtLegacyFlat2, stlrtLegacyFlat3, stlrtLegacyFlat4, stlrtLegacyNormal1,
         stlrtLegacyNormal2, stlrtLegacyNormal3, stlrtLegacyNormal4, stlrtLegacyHarsh1, stlrtLegacyHarsh2,
         stlrtLegacyHarsh3, stlrtLegacyHarsh4, stlrtThreePt, stlrtBalanced, stlrtSoft, stlrtHarsh, stlrtFlood,
         stlrtContrasting, stlrtMorning, stlrtSunrise, stlrtSunset, stlrtChilly, stlrtFreezing, stlrtFlat, stlrtTwoPt,
         stlrtGlow, stlrtBrightRoom)
XPG_ENUM(TST_BevelPresetType, stbptRelaxedInset, stbptCircle, stbptSlope, stbptCross, stbptAngle, stbptSoftRound,
         stbptConvex, stbptCoolSlant, stbptDivot, stbptRiblet, stbptHardEdge, stbptArtDeco)
XPG_ENUM(TST_PresetMaterialType, stpmtLegacyMatte, stpmtLegacyPlastic, stpmtLegacyMetal, stpmtLegacyWireframe,
         stpmtMatte, stpmtPlastic, stpmtMetal, stpmtWarmMatte, stpmtTranslucentPowder, stpmtPowder, stpmtDkEdge,
         stpmtSoftEdge, stpmtClear, stpmtFlat, stpmtSoftmetal)

/// A position in space, in EMU.
struct TCT_Point3D {
    int64_t X = 0;
    int64_t Y = 0;
    int64_t Z = 0;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Point3D::X>("x"),
        RequiredAttr<&TCT_Point3D::Y>("y"),
        RequiredAttr<&TCT_Point3D::Z>("z"),
    };
};

/// A direction in space.
struct TCT_Vector3D {
    int64_t Dx = 0;
    int64_t Dy = 0;
    int64_t Dz = 0;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Vector3D::Dx>("dx"),
        Attr<&TCT_Vector3D::Dy>("dy"),
        Attr<&TCT_Vector3D::Dz>("dz"),
    };
};

/// A rotation in space, in 60,000ths of a degree.
struct TCT_SphereCoords {
    int Lat = 0;
    int Lon = 0;
    int Rev = 0;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_SphereCoords::Lat>("lat"),
        RequiredAttr<&TCT_SphereCoords::Lon>("lon"),
        RequiredAttr<&TCT_SphereCoords::Rev>("rev"),
    };
};

/// Where a scene is seen from.
struct TCT_Camera {
    std::optional<TST_PresetCameraType> Prst;
    std::optional<int> Fov;
    int Zoom = 100000;
    TXpgChild<TCT_SphereCoords> Rot;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_Camera::Prst>("prst"),
        Attr<&TCT_Camera::Fov>("fov"),
        Attr<&TCT_Camera::Zoom>("zoom"),
        Child<&TCT_Camera::Rot>("a:rot"),
    };
};

/// How a scene is lit.
struct TCT_LightRig {
    std::optional<TST_LightRigType> Rig;
    std::optional<TST_LightRigDirection> Dir;
    TXpgChild<TCT_SphereCoords> Rot;

    static constexpr TXpgField Fields[] = {
        RequiredAttr<&TCT_LightRig::Rig>("rig"),
        RequiredAttr<&TCT_LightRig::Dir>("dir"),
        Child<&TCT_LightRig::Rot>("a:rot"),
    };
};

/// The plane that shadows and glows fall on.
struct TCT_Backdrop {
    TXpgChild<TCT_Point3D> Anchor;
    TXpgChild<TCT_Vector3D> Norm;
    TXpgChild<TCT_Vector3D> Up;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Backdrop::Anchor>("a:anchor"),
        Child<&TCT_Backdrop::Norm>("a:norm"),
        Child<&TCT_Backdrop::Up>("a:up"),
        Child<&TCT_Backdrop::ExtLst>("a:extLst"),
    };
};

/// The surroundings of a three-dimensional shape.
struct TCT_Scene3D {
    TXpgChild<TCT_Camera> Camera;
    TXpgChild<TCT_LightRig> LightRig;
    TXpgChild<TCT_Backdrop> Backdrop;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Scene3D::Camera>("a:camera"),
        Child<&TCT_Scene3D::LightRig>("a:lightRig"),
        Child<&TCT_Scene3D::Backdrop>("a:backdrop"),
        Child<&TCT_Scene3D::ExtLst>("a:extLst"),
    };
};

/// The profile of a shape's edge.
struct TCT_Bevel {
    int64_t W = 76200;
    int64_t H = 76200;
    TST_BevelPresetType Prst = TST_BevelPresetType::stbptCircle;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Bevel::W>("w"),
        Attr<&TCT_Bevel::H>("h"),
        Attr<&TCT_Bevel::Prst>("prst"),
    };
};

/// A shape's depth, edges and material.
struct TCT_Shape3D {
    int64_t Z = 0;
    int64_t ExtrusionH = 0;
    int64_t ContourW = 0;
    TST_PresetMaterialType PrstMaterial = TST_PresetMaterialType::stpmtWarmMatte;
    TXpgChild<TCT_Bevel> BevelT;
    TXpgChild<TCT_Bevel> BevelB;
    TXpgChild<TCT_Color> ExtrusionClr;
    TXpgChild<TCT_Color> ContourClr;
    TXpgChild<TCT_OfficeArtExtensionList> ExtLst;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Shape3D::Z>("z"),
        Attr<&TCT_Shape3D::ExtrusionH>("extrusionH"),
        Attr<&TCT_Shape3D::ContourW>("contourW"),
        Attr<&TCT_Shape3D::PrstMaterial>("prstMaterial"),
        Child<&TCT_Shape3D::BevelT>("a:bevelT"),
        Child<&TCT_Shape3D::BevelB>("a:bevelB"),
        Child<&TCT_Shape3D::ExtrusionClr>("a:extrusionClr"),
        Child<&TCT_Shape3D::ContourClr>("a:contourClr"),
        Child<&TCT_Shape3D::ExtLst>("a:extLst"),
    };
};

/// Text that stays flat inside a scene.
struct TCT_FlatText {
    int64_t Z = 0;

    static constexpr TXpgField Fields[] = {Attr<&TCT_FlatText::Z>("z")};
};

/// Whether text has depth.
struct TEG_Text3D {
    TXpgChild<TCT_Shape3D> Sp3d;
    TXpgChild<TCT_FlatText> FlatTx;

    static constexpr TXpgField Fields[] = {Child<&TEG_Text3D::Sp3d>("a:sp3d"), Child<&TEG_Text3D::FlatTx>("a:flatTx")};
};

} // namespace Dml
