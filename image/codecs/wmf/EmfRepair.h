#pragma once

#include "base/Bytes.h"

#include <QByteArray>

/// The enhanced metafile as the library that turns it into SVG can draw it right:
/// - A comment that holds a Windows metafile shorter than the metafile is left out: the records after the metafile's
///   end are read, where they would stop the library.
/// - Pens are made as wide in device units as their logical width maps to, by the mapping mode and the window and
///   viewport extents in force where each pen is made. The library takes an extended pen's width as it stands, so a
///   pen in a window of a few thousand units drew outlines a dozen pixels thick, and draws every logical pen a pixel
///   wide.
/// - Where the end record is missing, it is added after the last whole record; where that record is not the file's
///   last byte, isIncomplete is set.
QByteArray RepairedEnhancedMetafile(TBytes emf, bool* isIncomplete = nullptr);
