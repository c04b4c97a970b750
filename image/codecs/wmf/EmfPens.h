#pragma once

#include "base/Bytes.h"

#include <QByteArray>

/// The enhanced metafile with the widths of its pens turned from logical units into device units, by the mapping
/// mode and the window and viewport extents in force where each pen is made. The drawing library that turns an
/// enhanced metafile into SVG takes an extended pen's width as it stands, so a pen in a window of a few thousand units
/// drew outlines a dozen pixels thick, and draws every logical pen a pixel wide. The bytes are returned unchanged when
/// nothing needs it.
QByteArray WithPensInDeviceUnits(TBytes emf);
