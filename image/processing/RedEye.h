#pragma once

#include "image/core/Bitmap.h"

/// Takes the red out of the roundish red patches that lie wholly inside the image. It becomes ie24RGB.
void RemoveRedEyes(TIEBitmap& bitmap);
