#pragma once

#include "base/Bytes.h"
#include "base/Errors.h"

#include <QSize>
#include <functional>
#include <memory>

class QIODevice;

// Single frames out of video files and into AVI files, by FFmpeg in a module that is loaded on first use.
// Failures throw EError.

/// The bytes of a video file. Nothing else is opened, whatever they refer to.
struct TVideoSource {
    uint64_t Size = 0;
    std::function<QByteArray(uint64_t offset, uint64_t count)> Read;
};

struct TVideoFacts {
    QSize Size;
    int FrameCount = 0;
    double FrameMilliseconds = 0;
    int BitCount = 0; ///< As the file states it; 0 where it does not.
};

/// Pixels that somebody else owns, top row first: blue, green, red and perhaps alpha.
struct TVideoPicture {
    const uint8_t* Rows = nullptr;
    int RowLen = 0;
    QSize Size;
    bool HasAlpha = false;
};

/// The first video stream of a file.
class TVideoDecoder {
public:
    virtual ~TVideoDecoder() = default;

    virtual const TVideoFacts& Facts() const = 0;

    /// Without alpha, and valid until the next call. Ascending order is fastest.
    virtual TVideoPicture Frame(int index) = 0;
};

struct TAviSettings {
    QSize Size;
    int Rate = 1; ///< Frames in `Scale` seconds.
    int Scale = 1;
    QByteArray Codec; ///< Four characters; empty or "DIB " for none.
    bool HasAlpha = false;
};

/// No encoder answers to the codec's four characters.
class ENoCompressor : public EError {
public:
    ENoCompressor() : EError("There is no such video compressor.") {}
};

/// An AVI file in the making, of key frames only.
class TVideoEncoder {
public:
    virtual ~TVideoEncoder() = default;

    /// A picture of another size is stretched.
    virtual void AddFrame(const TVideoPicture& picture) = 0;
    virtual void Finish() = 0;
};

std::unique_ptr<TVideoDecoder> OpenVideo(const TVideoSource& source);

/// `out` can seek, and outlives the encoder.
std::unique_ptr<TVideoEncoder> CreateAvi(QIODevice& out, const TAviSettings& settings);

/// What the module exports. The caller owns the results.
using TOpenVideoFunction = TVideoDecoder*(const TVideoSource&);
using TCreateAviFunction = TVideoEncoder*(QIODevice&, const TAviSettings&);
