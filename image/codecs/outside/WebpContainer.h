#pragma once

#include "base/Bytes.h"

#include <string_view>
#include <vector>

// The RIFF container of a WebP file: a header, then chunks of a four-letter name, a size and a body padded to even.

struct TWebpChunk {
    std::string_view Name;
    TBytes Body;
};

/// The chunks at the top level, in order. A last chunk that the file cuts short keeps what there is of it; data that
/// is no WebP container gives none.
std::vector<TWebpChunk> WebpChunks(TBytes data);

/// Chunks one after another, as a frame of an animation holds them.
std::vector<TWebpChunk> WebpChunkSequence(TBytes chunks);

/// The body of the first chunk of this name, or nothing.
TBytes WebpChunk(TBytes data, std::string_view name);
