#pragma once

#include "base/Bytes.h"

/// Translates a Windows metafile ([MS-WMF]) into an SVG drawing of its size at 96 dots per inch. Where the records
/// stop short of the end, it draws those before, and says so in `isIncomplete`.
QByteArray WmfToSvg(TBytes data, bool* isIncomplete = nullptr);

bool WMFProbe(TBytes data);
