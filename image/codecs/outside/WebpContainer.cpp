#include "image/codecs/outside/WebpContainer.h"

#include "base/ByteReader.h"

std::vector<TWebpChunk> WebpChunks(TBytes data) {
    constexpr size_t HeaderSize = 12;
    if (data.size() < HeaderSize || !StartsWith(data, "RIFF") || !StartsWith(data.subspan(8), "WEBP"))
        return {};
    return WebpChunkSequence(data.subspan(HeaderSize));
}

std::vector<TWebpChunk> WebpChunkSequence(TBytes data) {
    constexpr size_t ChunkHeaderSize = 8;
    std::vector<TWebpChunk> chunks;
    TByteReader in(data);
    while (in.Remaining() >= ChunkHeaderSize) {
        const TBytes name = in.Bytes(4);
        const uint64_t size = std::min<uint64_t>(in.U32(), in.Remaining());
        chunks.push_back({std::string_view(reinterpret_cast<const char*>(name.data()), 4), in.Bytes(size)});
        in.Skip(std::min<uint64_t>(size % 2, in.Remaining()));
    }
    return chunks;
}

TBytes WebpChunk(TBytes data, std::string_view name) {
    for (const TWebpChunk& chunk : WebpChunks(data)) {
        if (chunk.Name == name)
            return chunk.Body;
    }
    return {};
}
