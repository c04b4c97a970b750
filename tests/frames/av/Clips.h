#pragma once

#include "tests/support/Fixtures.h"

constexpr int Patience = 120'000;

/// A clip of 64 by 48 pixels with a tone, blue but for its top left quarter, which is red.
inline QString MakeClip(const QString& path, const QString& seconds, const QStringList& options = {}) {
    const QStringList sources{"-v", "error", "-f", "lavfi", "-i", "color=blue:64x48:r=10,drawbox=0:0:32:24:red:fill",
                              "-f", "lavfi", "-i", "sine",  "-t", seconds};
    RunProgram("ffmpeg", sources + options + QStringList{"file:" + path});
    return path;
}
