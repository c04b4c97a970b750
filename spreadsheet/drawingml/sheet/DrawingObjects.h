#pragma once

#include "spreadsheet/drawingml/main/Shapes.h"
#include "spreadsheet/drawingml/main/Text.h"

class TXPGDocXLSXChart;

namespace Xdr {

/// A shape's identity and behaviour.
struct TCT_ShapeNonVisual {
    TXpgChild<Dml::TCT_NonVisualDrawingProps> CNvPr;
    TXpgChild<Dml::TCT_NonVisualDrawingShapeProps> CNvSpPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_ShapeNonVisual::CNvPr>("xdr:cNvPr"),
                                           Child<&TCT_ShapeNonVisual::CNvSpPr>("xdr:cNvSpPr")};
};

/// A shape or a text box.
struct TCT_Shape {
    QString Macro;
    QString Textlink;
    bool FLocksText = true;
    bool FPublished = false;
    TXpgChild<TCT_ShapeNonVisual> NvSpPr;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_ShapeStyle> Style;
    TXpgChild<Dml::TCT_TextBody> TxBody;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Shape::Macro>("macro"),           Attr<&TCT_Shape::Textlink>("textlink"),
        Attr<&TCT_Shape::FLocksText>("fLocksText"), Attr<&TCT_Shape::FPublished>("fPublished"),
        Child<&TCT_Shape::NvSpPr>("xdr:nvSpPr"),    Child<&TCT_Shape::SpPr>("xdr:spPr"),
        Child<&TCT_Shape::Style>("xdr:style"),      Child<&TCT_Shape::TxBody>("xdr:txBody"),
    };
};

/// A picture's identity and behaviour.
struct TCT_PictureNonVisual {
    TXpgChild<Dml::TCT_NonVisualDrawingProps> CNvPr;
    TXpgChild<Dml::TCT_NonVisualPictureProperties> CNvPicPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_PictureNonVisual::CNvPr>("xdr:cNvPr"),
                                           Child<&TCT_PictureNonVisual::CNvPicPr>("xdr:cNvPicPr")};
};

/// A picture on a sheet.
struct TCT_Picture {
    QString Macro;
    bool FPublished = false;
    TXpgChild<TCT_PictureNonVisual> NvPicPr;
    TXpgChild<Dml::TCT_BlipFillProperties> BlipFill;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_ShapeStyle> Style;

    int GetImage() const { return BlipFill->Blip->Image; }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Picture::Macro>("macro"),          Attr<&TCT_Picture::FPublished>("fPublished"),
        Child<&TCT_Picture::NvPicPr>("xdr:nvPicPr"), Child<&TCT_Picture::BlipFill>("xdr:blipFill"),
        Child<&TCT_Picture::SpPr>("xdr:spPr"),       Child<&TCT_Picture::Style>("xdr:style"),
    };
};

/// A connector's identity and behaviour.
struct TCT_ConnectorNonVisual {
    TXpgChild<Dml::TCT_NonVisualDrawingProps> CNvPr;
    TXpgChild<Dml::TCT_NonVisualConnectorProperties> CNvCxnSpPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_ConnectorNonVisual::CNvPr>("xdr:cNvPr"),
                                           Child<&TCT_ConnectorNonVisual::CNvCxnSpPr>("xdr:cNvCxnSpPr")};
};

/// A line, which may join two shapes.
struct TCT_Connector {
    QString Macro;
    bool FPublished = false;
    TXpgChild<TCT_ConnectorNonVisual> NvCxnSpPr;
    TXpgChild<Dml::TCT_ShapeProperties> SpPr;
    TXpgChild<Dml::TCT_ShapeStyle> Style;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Connector::Macro>("macro"),
        Attr<&TCT_Connector::FPublished>("fPublished"),
        Child<&TCT_Connector::NvCxnSpPr>("xdr:nvCxnSpPr"),
        Child<&TCT_Connector::SpPr>("xdr:spPr"),
        Child<&TCT_Connector::Style>("xdr:style"),
    };
};

/// What a graphic frame shows. Only charts are read.
struct TCT_GraphicalObjectData {
    QString Uri;
    TXpgChild<TXpgRelId> ChartReference;
    std::shared_ptr<TXPGDocXLSXChart> Chart; ///< What `ChartReference` leads to; null when the part is missing.

    static constexpr TXpgField Fields[] = {RequiredAttr<&TCT_GraphicalObjectData::Uri>("uri"),
                                           Child<&TCT_GraphicalObjectData::ChartReference>("c:chart")};
};

/// The content of a graphic frame.
struct TCT_GraphicalObject {
    TXpgChild<TCT_GraphicalObjectData> GraphicData;

    static constexpr TXpgField Fields[] = {Child<&TCT_GraphicalObject::GraphicData>("a:graphicData")};
};

/// A graphic frame's identity and behaviour.
struct TCT_GraphicalObjectFrameNonVisual {
    TXpgChild<Dml::TCT_NonVisualDrawingProps> CNvPr;
    TXpgChild<Dml::TCT_NonVisualGraphicFrameProperties> CNvGraphicFramePr;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_GraphicalObjectFrameNonVisual::CNvPr>("xdr:cNvPr"),
        Child<&TCT_GraphicalObjectFrameNonVisual::CNvGraphicFramePr>("xdr:cNvGraphicFramePr")};
};

/// The frame around a chart or a diagram.
struct TCT_GraphicalObjectFrame {
    QString Macro;
    bool FPublished = false;
    TXpgChild<TCT_GraphicalObjectFrameNonVisual> NvGraphicFramePr;
    TXpgChild<Dml::TCT_Transform2D> Xfrm;
    TXpgChild<TCT_GraphicalObject> Graphic;

    bool IsChart() const { return Graphic->GraphicData->Chart != nullptr; }

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_GraphicalObjectFrame::Macro>("macro"),
        Attr<&TCT_GraphicalObjectFrame::FPublished>("fPublished"),
        Child<&TCT_GraphicalObjectFrame::NvGraphicFramePr>("xdr:nvGraphicFramePr"),
        Child<&TCT_GraphicalObjectFrame::Xfrm>("xdr:xfrm"),
        Child<&TCT_GraphicalObjectFrame::Graphic>("a:graphic"),
    };
};

/// A group's identity and behaviour.
struct TCT_GroupShapeNonVisual {
    TXpgChild<Dml::TCT_NonVisualDrawingProps> CNvPr;
    TXpgChild<Dml::TCT_NonVisualGroupDrawingShapeProps> CNvGrpSpPr;

    static constexpr TXpgField Fields[] = {Child<&TCT_GroupShapeNonVisual::CNvPr>("xdr:cNvPr"),
                                           Child<&TCT_GroupShapeNonVisual::CNvGrpSpPr>("xdr:cNvGrpSpPr")};
};

/// Objects that move as one.
struct TCT_GroupShape {
    TXpgChild<TCT_GroupShapeNonVisual> NvGrpSpPr;
    TXpgChild<Dml::TCT_GroupShapeProperties> GrpSpPr;
    TXpgList<TCT_Shape> SpXpgList;
    TXpgList<TCT_GroupShape> GrpSpXpgList;
    TXpgList<TCT_GraphicalObjectFrame> GraphicFrameXpgList;
    TXpgList<TCT_Connector> CxnSpXpgList;
    TXpgList<TCT_Picture> PicXpgList;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_GroupShape::NvGrpSpPr>("xdr:nvGrpSpPr"),
        Child<&TCT_GroupShape::GrpSpPr>("xdr:grpSpPr"),
        Child<&TCT_GroupShape::SpXpgList>("xdr:sp"),
        Child<&TCT_GroupShape::GrpSpXpgList>("xdr:grpSp"),
        Child<&TCT_GroupShape::GraphicFrameXpgList>("xdr:graphicFrame"),
        Child<&TCT_GroupShape::CxnSpXpgList>("xdr:cxnSp"),
        Child<&TCT_GroupShape::PicXpgList>("xdr:pic"),
    };
};

/// The object in an anchor.
struct TEG_ObjectChoices {
    TXpgChild<TCT_Shape> Sp;
    TXpgChild<TCT_GroupShape> GrpSp;
    TXpgChild<TCT_GraphicalObjectFrame> GraphicFrame;
    TXpgChild<TCT_Connector> CxnSp;
    TXpgChild<TCT_Picture> Pic;

    bool IsChart() const { return GraphicFrame->IsChart(); }
    bool IsPicture() const { return bool(Pic); }

    static constexpr TXpgField Fields[] = {
        Child<&TEG_ObjectChoices::Sp>("xdr:sp"),
        Child<&TEG_ObjectChoices::GrpSp>("xdr:grpSp"),
        Child<&TEG_ObjectChoices::GraphicFrame>("xdr:graphicFrame"),
        Child<&TEG_ObjectChoices::CxnSp>("xdr:cxnSp"),
        Child<&TEG_ObjectChoices::Pic>("xdr:pic"),
    };
};

} // namespace Xdr
