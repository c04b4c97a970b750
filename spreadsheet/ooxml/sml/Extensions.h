#pragma once

#include "spreadsheet/ooxml/binding/XpgFields.h"

namespace Sml {

/// What a later version of the format adds to an element. Its uri says which addition it is; its content is left
/// unread.
struct TCT_Extension {
    QString Uri;

    static constexpr TXpgField Fields[] = {Attr<&TCT_Extension::Uri>("uri")};
};

/// The extensions of one element. Anything in it but an extension is reported as unknown.
struct TCT_ExtensionList {
    TXpgList<TCT_Extension> ExtXpgList;

    static constexpr TXpgField Fields[] = {Child<&TCT_ExtensionList::ExtXpgList>("ext")};
};

} // namespace Sml
