#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

/// The relationship parts and the content types of a package (ECMA-376 Part 2).
namespace Opc {

XPG_ENUM(TST_TargetMode, sttmExternal, sttmInternal)

/// A link from one part to another, or to something outside the package.
struct TCT_Relationship {
    TST_TargetMode TargetMode = TST_TargetMode::sttmInternal;
    QString Target;
    QString Type;
    QString Id;

    static constexpr TXpgField Fields[] = {
        Attr<&TCT_Relationship::TargetMode>("TargetMode"),
        Attr<&TCT_Relationship::Target>("Target"),
        Attr<&TCT_Relationship::Type>("Type"),
        Attr<&TCT_Relationship::Id>("Id"),
    };
};

/// The root of a relationship part.
struct TCT_Relationships {
    TXpgList<TCT_Relationship> RelationshipXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_Relationships::RelationshipXpgList>("Relationship")};
};

/// The content type of the parts with one extension.
struct TCT_Default {
    QString Extension;
    QString ContentType;

    static constexpr TXpgField Fields[] = {Attr<&TCT_Default::Extension>("Extension"),
                                           Attr<&TCT_Default::ContentType>("ContentType")};
};

/// The content type of one part.
struct TCT_Override {
    QString ContentType;
    QString PartName;

    static constexpr TXpgField Fields[] = {Attr<&TCT_Override::ContentType>("ContentType"),
                                           Attr<&TCT_Override::PartName>("PartName")};
};

/// The root of "[Content_Types].xml".
struct TCT_Types {
    TXpgList<TCT_Default> DefaultXpgList;
    TXpgList<TCT_Override> OverrideXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_Types::DefaultXpgList>("Default"),
                                           Child<&TCT_Types::OverrideXpgList>("Override")};
};

} // namespace Opc
