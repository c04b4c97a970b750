#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

namespace Dml {

/// What a later version of the format adds to an element. It is kept, not interpreted.
struct TCT_OfficeArtExtension {
    QString Uri;
    TXpgList<TXPGAnyElement> AnyElements;

    static constexpr TXpgField Fields[] = {Attr<&TCT_OfficeArtExtension::Uri>("uri"),
                                           AnyChild<&TCT_OfficeArtExtension::AnyElements>()};
};

/// The extensions of one element.
struct TCT_OfficeArtExtensionList {
    TXpgList<TCT_OfficeArtExtension> ExtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_OfficeArtExtensionList::ExtXpgList>("a:ext")};
};

} // namespace Dml
