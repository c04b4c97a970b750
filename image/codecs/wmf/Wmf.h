#pragma once

#include "base/Bytes.h"

/// Translates a Windows metafile ([MS-WMF]) into an SVG drawing of its size at 96 dots per inch.
QByteArray WmfToSvg(TBytes data);

bool WMFProbe(TBytes data);
