#pragma once

#include "image/io/ImageIO.h"

enum class TIECSSource { iecsScreen, iecsPrimary, iecsForegroundWindow, iecsForegroundWindowClient };
using enum TIECSSource;

/// Makes a part of the desktop the image of `io`. The pointer is drawn as an arrow, whatever shape it has.
/// On the main thread only.
bool CaptureFromScreen(TDavadOvIO& io, TIECSSource source, bool withPointer = false);
