#include "platform/video/VideoFrames.h"

#include "base/Module.h"

std::unique_ptr<TVideoDecoder> OpenVideo(const TVideoSource& source) {
    return std::unique_ptr<TVideoDecoder>(ModuleFunction<TOpenVideoFunction>("videoframes", "VideoOpen")(source));
}

std::unique_ptr<TVideoEncoder> CreateAvi(QIODevice& out, const TAviSettings& settings) {
    return std::unique_ptr<TVideoEncoder>(
        ModuleFunction<TCreateAviFunction>("videoframes", "AviCreate")(out, settings));
}
