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

/// An object between two cells.
struct TCT_TwoCellAnchor {
    TST_EditAs EditAs = TST_EditAs::steaTwoCell;
    TCT_Marker_Pos From;
    TCT_Marker_Pos To_;
    TEG_ObjectChoices Objects;
    TCT_AnchorClientData ClientData;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_TwoCellAnchor::EditAs>("editAs"),
        Child<&TCT_TwoCellAnchor::From>("xdr:from"),
        Child<&TCT_TwoCellAnchor::To_>("xdr:to"),
        Group<&TCT_TwoCellAnchor::Objects>(),
        Child<&TCT_TwoCellAnchor::ClientData>("xdr:clientData"),
    };
};

/// An object of a fixed size at a cell.
struct TCT_OneCellAnchor {
    TXpgChild<TCT_Marker_Pos> From;
    TXpgChild<Dml::TCT_PositiveSize2D> Ext;
    TEG_ObjectChoices Objects;
    TXpgChild<TCT_AnchorClientData> ClientData;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_OneCellAnchor::From>("xdr:from"),
        Child<&TCT_OneCellAnchor::Ext>("xdr:ext"),
        Group<&TCT_OneCellAnchor::Objects>(),
        Child<&TCT_OneCellAnchor::ClientData>("xdr:clientData"),
    };
};

/// An object of a fixed size at a fixed distance from the sheet's corner.
struct TCT_AbsoluteAnchor {
    TXpgChild<Dml::TCT_Point2D> Pos;
    TXpgChild<Dml::TCT_PositiveSize2D> Ext;
    TEG_ObjectChoices Objects;
    TXpgChild<TCT_AnchorClientData> ClientData;

    static constexpr TXpgField Fields[] = {
        Child<&TCT_AbsoluteAnchor::Pos>("xdr:pos"),
        Child<&TCT_AbsoluteAnchor::Ext>("xdr:ext"),
        Group<&TCT_AbsoluteAnchor::Objects>(),
        Child<&TCT_AbsoluteAnchor::ClientData>("xdr:clientData"),
    };
};

/// One anchor of any kind.
struct TEG_Anchor {
    TXpgChild<TCT_TwoCellAnchor> TwoCellAnchor;
    TXpgChild<TCT_OneCellAnchor> OneCellAnchor;
    TXpgChild<TCT_AbsoluteAnchor> AbsoluteAnchor;

    const TEG_ObjectChoices& Objects() const {
        return TwoCellAnchor   ? TwoCellAnchor->Objects
               : OneCellAnchor ? OneCellAnchor->Objects
                               : AbsoluteAnchor->Objects;
    }

    static constexpr TXpgField Fields[] = {
        Child<&TEG_Anchor::TwoCellAnchor>("xdr:twoCellAnchor"),
        Child<&TEG_Anchor::OneCellAnchor>("xdr:oneCellAnchor"),
        Child<&TEG_Anchor::AbsoluteAnchor>("xdr:absoluteAnchor"),
    };
};

/// Everything that floats over one sheet, from back to front.
struct TCT_Drawing {
    TXpgList<TEG_Anchor> Anchors;

    bool HasData() const { return !Anchors.IsEmpty(); }

    static constexpr TXpgField Fields[] = {Group<&TCT_Drawing::Anchors>()};
};

} // namespace Xdr
