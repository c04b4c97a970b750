#pragma once

#include "spreadsheet/drawingml/sheet/DrawingObjects.h"

namespace Xdr {

XPG_ENUM(TST_EditAs, steaTwoCell, steaOneCell, steaAbsolute)

/// A cell, counted from 0, and an offset into it in EMU.
struct TCT_Marker_Pos {
    int Col = 0;
    int64_t ColOff = 0;
    int Row = 0;
    int64_t RowOff = 0;

    static constexpr TXpgField Fields[] = {
        ChildText<&TCT_Marker_Pos::Col>("xdr:col"),
        ChildText<&TCT_Marker_Pos::ColOff>("xdr:colOff"),
        ChildText<&TCT_Marker_Pos::Row>("xdr:row"),
        ChildText<&TCT_Marker_Pos::RowOff>("xdr:rowOff"),
    };
};

/// Whether an object is protected and printed with its sheet.
struct TCT_AnchorClientData {
    bool FLocksWithSheet = true;
    bool FPrintsWithSheet = true;

    static constexpr TXpgField Fields[] = {Attr<&TCT_AnchorClientData::FLocksWithSheet>("fLocksWithSheet"),
                                           Attr<&TCT_AnchorClientData::FPrintsWithSheet>("fPrintsWithSheet")};
};

/// An object and its place: between `From` and `To`, or with the size `Ext` at `From` or at `Pos`.
struct TEG_Anchor {
    TST_EditAs EditAs = TST_EditAs::steaTwoCell;
    TXpgChild<TCT_Marker_Pos> From;
    TXpgChild<TCT_Marker_Pos> To;
    TXpgChild<Dml::TCT_Point2D> Pos;
    TXpgChild<Dml::TCT_PositiveSize2D> Ext;
    TEG_ObjectChoices Objects;
    TCT_AnchorClientData ClientData;

    static constexpr TXpgField Fields[] = {
        Attr<&TEG_Anchor::EditAs>("editAs"),
        Child<&TEG_Anchor::From>("xdr:from"),
        Child<&TEG_Anchor::To>("xdr:to"),
        Child<&TEG_Anchor::Pos>("xdr:pos"),
        Child<&TEG_Anchor::Ext>("xdr:ext"),
        Group<&TEG_Anchor::Objects>(),
        Child<&TEG_Anchor::ClientData>("xdr:clientData"),
    };
};

/// Everything that floats over one sheet. The three kinds of anchor share one list, which runs from back to front.
struct TCT_Drawing {
    TXpgList<TEG_Anchor> Anchors;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_Drawing::Anchors>("xdr:twoCellAnchor"),
        Child<&TCT_Drawing::Anchors>("xdr:oneCellAnchor"),
        Child<&TCT_Drawing::Anchors>("xdr:absoluteAnchor"),
    };
};

} // namespace Xdr
