#pragma once

#include "base/ZipReader.h"

/// A part of an .xlsx package that is carried, still compressed, and not interpreted. Empty when there is none.
struct TXc12PackagePart {
    QString Name;
    TPackedZipEntry Data;
};
